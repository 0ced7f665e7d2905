// The document manager of the editor: its Open prompt lists every format the editor reads, its
// Save prompt every format it writes, and the type chosen when saving is the format written.
#pragma once

#include "sondrix/engine/SndFileLib.h"
#include "ui/common_dialogs.h"
#include "ui/docview.h"

#include <string>
#include <vector>

namespace sondrix {

constexpr UINT IDS_AUDIO_FILES = 232;  // "Audio Files"
constexpr UINT IDS_ALL_FILES = 61442;  // "All Files (*.*)"
constexpr UINT IDS_INSERT = 366;       // "Insert"
constexpr UINT IDS_INSERT_CHANNEL = 367;

class CDocManagerEx : public CDocManager {
 public:
  // A file dialog whose Save types match a format array entry by entry.
  class CFileDialogEx : public CFileDialog {
   public:
    using CFileDialog::CFileDialog;
    // The chosen type's extension becomes the default one and the name's in the name field.
    void OnTypeChange() override;
    engine::CSndFileFormatArray* m_pFormats = nullptr;
  };

  BOOL DoPromptFileName(std::string& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate) override;

  // The Open or Save filter from the sound-file library; false when it is missing or fails.
  static bool BuildFilter(std::string& filter, bool open,
                          engine::CSndFileFormatArray* formats = nullptr);
  // The filters made from a list of major formats (the library's answer); the Open filter
  // lists each pattern once.
  static std::string MakeOpenFilter(const engine::CSndFileFormatArray& formats);
  static std::string MakeSaveFilter(const engine::CSndFileFormatArray& formats);
  // "*.ext" followed by the format's alternative extensions.
  static std::string GetFormatPattern(int majorFormat, const std::string& ext);
  static std::string GetAllFilesFilter();
  // The name with its extension replaced (added when it has none); ext starts with a dot.
  static std::string RenameExtension(const std::string& name, const std::string& ext);
  // The multi-file Open prompt; the chosen paths come sorted by character code.
  static bool PromptForFiles(std::vector<std::string>& paths, UINT titleId);

  // The format of the next save: set by the document, replaced by the type chosen.
  int m_SaveFormatCode = 0;
};

}  // namespace sondrix
