// CRichEditCtrlGS: the rich-text editor of the call script (written on the options' call-script
// page, shown to the operator during calls). It formats the current selection (bold, italic,
// underline, strike-out, face, size, colour, alignment, bullets) and loads and saves RTF files.
// Bound to a dialog item with SubclassDlgItem, it stands in for that item.
#pragma once

#include <string>

#include "dialer/controls/rtf_document.h"
#include "ui/gdi.h"
#include "ui/wnd.h"

class wxRichTextCtrl;

namespace dialer::controls {

class CRichEditCtrlGS : public CWnd {
 public:
  // Framework message ids of the file errors, and their texts.
  static constexpr UINT kIncorrectFilenameId = 61696;
  static constexpr UINT kFailedToOpenId = 61697;
  static constexpr UINT kFailedToSaveId = 61698;
  static constexpr const char* kIncorrectFilename = "Incorrect filename.";
  static constexpr const char* kFailedToOpen = "Failed to open document.";
  static constexpr const char* kFailedToSave = "Failed to save document.";
  // Longest face name a character format holds.
  static constexpr size_t kMaxFaceName = 31;
  // Hanging offset given to a paragraph that gets bullets without one.
  static constexpr int kBulletHangingTwips = 160;

  CRichEditCtrlGS();
  ~CRichEditCtrlGS() override;

  // Creates the editor as a child of `parent` (an alternative to binding a dialog item).
  BOOL Create(const CRect& rect, CWnd* parent, UINT id);

  // Character format of the selection: 1 or 0, -1 when the selection mixes the attribute.
  int IsBold() const;
  int IsItalic() const;
  int IsUnderline() const;
  int IsStrikeout() const;
  // A uniform attribute is inverted; a mixed one is switched on.
  void ToggleBold();
  void ToggleItalic();
  void ToggleUnderline();
  // Points (whole), 0 when the selection mixes sizes.
  int GetFontSize() const;
  void SetFontSize(int points);
  void SetTextColour(COLORREF colour);
  // The face name, empty when the selection mixes faces.
  std::string GetFontName() const;
  // Sets the first kMaxFaceName characters of the name.
  void SetFontName(const std::string& name);
  // Switches on, for the selection, each attribute passed true; the others stay as they are.
  void SwitchOnEffects(bool bold, bool italic, bool underline, bool strikeout);

  // Paragraph format of the paragraphs the selection touches.
  void AlignLeft();
  void AlignCenter();
  void AlignRight();
  void AlignJustify();
  // When every touched paragraph has bullets they go (hanging offset 0); otherwise all get them,
  // with a hanging offset of kBulletHangingTwips where they had none.
  void ToggleBullets();
  // The alignment of the paragraph at the start of the selection (RtfAlignment values).
  int GetAlignment() const;
  // Whether the paragraph at the start of the selection has bullets, and its hanging offset.
  bool HasBullets() const;
  int GetHangingTwips() const;

  // Replaces the content with the file's RTF. A missing path, a folder or an unreadable file
  // shows the framework's message and leaves the content as it was; false then.
  bool LoadRtfFile(const std::string& path);
  // Writes the whole content, as RTF when asRtf is set, else as plain text. A file that cannot
  // be written shows "Failed to save document."; false then.
  bool SaveRtfFile(const std::string& path, bool asRtf = true);

  RtfDocument GetDocument() const;
  void SetDocument(const RtfDocument& document);
  std::string GetPlainText() const;
  // Selection in character positions [from, to); -1, -1 selects everything.
  void SetSel(long from, long to);
  // Typed text or a format change since the last load, SetDocument or SetModified(false).
  bool IsModified() const;
  void SetModified(bool modified);
  // Switches repainting off and on around a series of changes.
  void SetRedraw(bool redraw);

  wxWindow* CreateReplacement(wxWindow* parent, int id, const std::string& text,
                              CRect rect) override;

 private:
  wxRichTextCtrl* Editor() const;
  void ShowFileError(const char* text);

  bool m_formatChanged = false;
  int m_frozen = 0;
};

}  // namespace dialer::controls
