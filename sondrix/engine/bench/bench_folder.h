// The engine benchmarks' working folder: "<prefix>-<process id>" under $SONDRIX_BENCH_DIR, or
// under the system's temporary folder when that is not set; made on first use.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakeBenchFolder(const std::string& prefix) {
  const char* dir = std::getenv("SONDRIX_BENCH_DIR");
  const std::string base =
      dir && *dir ? std::string(dir) : std::filesystem::temp_directory_path().string();
  const std::string path = base + "/" + prefix + "-" + std::to_string(getpid());
  std::filesystem::create_directories(path);
  return path;
}
