// The private folders of the windowed tests (set up by gui_environment.cpp).
#pragma once

#include <filesystem>

struct GuiWorld {
  static std::filesystem::path root;
  static std::filesystem::path Bin() { return root / "bin"; }
  static std::filesystem::path Data() { return root / "data" / "Tarvix"; }
};
