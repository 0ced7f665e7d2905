/*
 * Wraps a wxRichTextCtrl behind the editing calls of a classic rich edit control and converts its
 * contents to and from RtfDocument. Format queries and edits first turn the selection into a
 * [from, to) range, then read or restyle the text pieces or paragraphs it touches; with no
 * selection, character formats go into the style that typing continues with. GetDocument and
 * SetDocument carry the text between the wx buffer and the document model, and the load and save
 * calls put ParseRtf and WriteRtf around them. Formatting edits raise m_formatChanged, which
 * counts as modified alongside the editor's own flag. Methods that need the editor do nothing or
 * return a neutral value until a window is bound.
 */
#include "dialer/controls/RichEditCtrlGS.h"

#include <wx/richtext/richtextctrl.h>

#include "ui/msgbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace dialer::controls {

namespace {

// wx keeps indents in tenths of a millimetre; RTF in twips (1/1440 inch).
// The largest indent (22 inches) and point size a word processor applies; a document made in
// memory may hold any number, and its sums are taken in long.
constexpr long kLargestIndentTwips = 31680;
constexpr int kLargestPointSize = 1638;

// Rounds to the nearest tenth of a millimetre. Integer division drops the fraction toward zero, so
// half the divisor is added with the sign of the value: 360 twips gives (91440 + 720) / 1440 = 64.
// The clamp comes first to keep the product small, at most 31680 * 254 = 8046720.
int TwipsToTenthsMm(long twips) {
  twips = std::clamp(twips, -kLargestIndentTwips, kLargestIndentTwips);
  return static_cast<int>((twips * 254L + (twips >= 0 ? 720 : -720)) / 1440);
}
// Rounds in the same way as TwipsToTenthsMm but without a clamp. The two are not exact inverses,
// because a tenth of a millimetre is coarser than a twip: 360 twips becomes 64, and 64 comes back
// as (92160 + 127) / 254 = 363.
int TenthsMmToTwips(int tenths) {
  return static_cast<int>((tenths * 1440L + (tenths >= 0 ? 127 : -127)) / 254);
}

wxColour ToWx(COLORREF colour) {
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Weights heavier than bold count as bold too.
bool IsBoldAttr(const wxRichTextAttr& a) {
  return a.GetFontWeight() >= wxFONTWEIGHT_BOLD;
}
bool IsItalicAttr(const wxRichTextAttr& a) {
  return a.GetFontStyle() == wxFONTSTYLE_ITALIC;
}
bool IsUnderlineAttr(const wxRichTextAttr& a) {
  return a.GetFontUnderlined();
}
bool IsStrikeAttr(const wxRichTextAttr& a) {
  return a.HasTextEffects() && (a.GetTextEffects() & wxTEXT_ATTR_EFFECT_STRIKETHROUGH);
}

// This and the three builders below set one attribute each, so applying the result leaves the
// other formats of the text alone. Off is stored as an explicit value, since an attribute that is
// merely absent would not remove the effect.
wxRichTextAttr BoldAttr(bool on) {
  wxRichTextAttr a;
  a.SetFontWeight(on ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  return a;
}
wxRichTextAttr ItalicAttr(bool on) {
  wxRichTextAttr a;
  a.SetFontStyle(on ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  return a;
}
wxRichTextAttr UnderlineAttr(bool on) {
  wxRichTextAttr a;
  a.SetFontUnderlined(on);
  return a;
}
wxRichTextAttr StrikeAttr(bool on) {
  wxRichTextAttr a;
  // The effect flags say which effect bits this attribute speaks for, and the effects give their
  // values. Naming strikethrough in the flags is what lets a value of 0 switch it off.
  a.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_STRIKETHROUGH);
  a.SetTextEffects(on ? wxTEXT_ATTR_EFFECT_STRIKETHROUGH : 0);
  return a;
}

wxTextAttrAlignment ToWxAlignment(RtfAlignment alignment) {
  switch (alignment) {
    case RtfAlignment::kRight: return wxTEXT_ALIGNMENT_RIGHT;
    case RtfAlignment::kCenter: return wxTEXT_ALIGNMENT_CENTRE;
    case RtfAlignment::kJustify: return wxTEXT_ALIGNMENT_JUSTIFIED;
    default: return wxTEXT_ALIGNMENT_LEFT;
  }
}

// Unset and unknown alignments come back as left, matching the default of ToWxAlignment.
RtfAlignment FromWxAlignment(wxTextAttrAlignment alignment) {
  switch (alignment) {
    case wxTEXT_ALIGNMENT_RIGHT: return RtfAlignment::kRight;
    case wxTEXT_ALIGNMENT_CENTRE: return RtfAlignment::kCenter;
    case wxTEXT_ALIGNMENT_JUSTIFIED: return RtfAlignment::kJustify;
    default: return RtfAlignment::kLeft;
  }
}

// A style of NONE must count as no bullet, because ToggleBullets removes bullets by writing that
// value and not by clearing the attribute.
bool HasBulletAttr(const wxRichTextAttr& a) {
  return a.HasBulletStyle() && a.GetBulletStyle() != wxTEXT_ATTR_BULLET_STYLE_NONE;
}

// The selection as [from, to); an empty selection gives from == to at the caret.
void SelectionOf(const wxRichTextCtrl& editor, long& from, long& to) {
  editor.GetSelection(&from, &to);
  // A negative start or an empty or reversed range collapses to the caret, so callers only need to
  // compare from with to.
  if (from < 0 || to <= from) from = to = editor.GetInsertionPoint();
}

// The paragraphs the range [from, to) touches (the caret's paragraph for an empty range).
std::vector<wxRichTextParagraph*> ParagraphsOf(wxRichTextCtrl& editor, long from, long to) {
  std::vector<wxRichTextParagraph*> result;
  for (wxRichTextObject* object : editor.GetBuffer().GetChildren()) {
    auto* paragraph = wxDynamicCast(object, wxRichTextParagraph);
    if (!paragraph) continue;
    const wxRichTextRange range = paragraph->GetRange();  // inclusive end (the paragraph mark)
    // The range end is inclusive while to is exclusive, hence the mixed comparisons. With
    // paragraphs at 0..5 and 6..9, the selection [0, 6) touches only the first, and a caret at 6
    // belongs to the second.
    const bool touched = from == to ? (from >= range.GetStart() && from <= range.GetEnd())
                                    : (range.GetStart() < to && range.GetEnd() >= from);
    if (touched) result.push_back(paragraph);
  }
  return result;
}

// The combined character formats of the text pieces the selection covers; for an empty
// selection, the format typing would use.
std::vector<wxRichTextAttr> CharacterFormats(wxRichTextCtrl& editor) {
  long from = 0, to = 0;
  SelectionOf(editor, from, to);
  std::vector<wxRichTextAttr> formats;
  if (from == to) {
    wxRichTextAttr at;
    // The format at a caret is that of the character before it, or of position 0 at the start of
    // the text. The default style is laid over it so that a format just chosen by ApplyCharacters
    // shows up before anything is typed.
    editor.GetStyle(from > 0 ? from - 1 : 0, at);
    at.Apply(editor.GetDefaultStyleEx());
    formats.push_back(at);
    return formats;
  }
  for (wxRichTextParagraph* paragraph : ParagraphsOf(editor, from, to)) {
    for (wxRichTextObject* child : paragraph->GetChildren()) {
      const wxRichTextRange range = child->GetRange();
      // Skips empty pieces and those wholly outside [from, to). A piece ending at from - 1 is out,
      // and one ending at from is in.
      if (range.GetLength() <= 0 || range.GetStart() >= to || range.GetEnd() < from) continue;
      if (!wxDynamicCast(child, wxRichTextPlainText)) continue;
      // Combining with the paragraph brings in formats the piece inherits and does not set itself.
      formats.push_back(paragraph->GetCombinedAttributes(child->GetAttributes()));
    }
  }
  // Happens when the selection covers no text piece, for instance only an image. One entry is
  // added so that the result is never empty; GetFontSize and GetFontName rely on this when they
  // call front().
  if (formats.empty()) {
    wxRichTextAttr at;
    editor.GetStyle(from, at);
    formats.push_back(at);
  }
  return formats;
}

// Returns 1 when all formats have the property, 0 when none has and -1 when they differ: bold
// followed by plain ends with any true and all false, giving -1. An empty list would give 1, but
// CharacterFormats does not return one.
int Uniform(const std::vector<wxRichTextAttr>& formats,
            const std::function<bool(const wxRichTextAttr&)>& has) {
  bool any = false, all = true;
  for (const wxRichTextAttr& format : formats) {
    const bool on = has(format);
    any = any || on;
    all = all && on;
  }
  return all ? 1 : any ? -1 : 0;
}

}  // namespace

CRichEditCtrlGS::CRichEditCtrlGS() = default;
CRichEditCtrlGS::~CRichEditCtrlGS() = default;

wxWindow* CRichEditCtrlGS::CreateReplacement(wxWindow* parent, int id, const std::string&,
                                             CRect rect) {
  auto* editor = new wxRichTextCtrl(parent, id, wxEmptyString, wxPoint(rect.left, rect.top),
                                    wxSize(rect.Width(), rect.Height()),
                                    wxRE_MULTILINE | wxBORDER_SIMPLE | wxWANTS_CHARS);
  // The handler captures this, so the object has to live as long as the editor can send text
  // events. Skip lets other handlers see the event as well.
  editor->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    NotifyParentCommand(EN_CHANGE);
    e.Skip();
  });
  return editor;
}

// Refuses a missing parent, a parent without a wx window and a second call on an object that
// already has its window.
BOOL CRichEditCtrlGS::Create(const CRect& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->GetWx() || GetWx()) return FALSE;
  BindWindow(CreateReplacement(parent->GetWx(), static_cast<int>(id), {}, rect), false);
  return TRUE;
}

// Gives null both before a window is bound and when the bound window is of another class, which is
// why callers test the result.
wxRichTextCtrl* CRichEditCtrlGS::Editor() const {
  return wxDynamicCast(GetWx(), wxRichTextCtrl);
}

namespace {

// Applies character formats to the selection, or to what typing continues with when there is
// none.
void ApplyCharacters(wxRichTextCtrl& editor, const wxRichTextAttr& format) {
  long from = 0, to = 0;
  SelectionOf(editor, from, to);
  if (from == to) {
    // The new format is merged into the current typing style, not put in its place: choosing bold
    // and then italic at a caret leaves both on.
    wxRichTextAttr typing = editor.GetDefaultStyleEx();
    typing.Apply(format);
    editor.SetDefaultStyle(typing);
    return;
  }
  // The control's own range functions take [from, to), as its selection does.
  editor.SetStyleEx(wxRichTextRange(from, to), format,
                    wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

// GetRange has an inclusive end and SetStyleEx wants an exclusive one, so FromInternal converts
// it: 0..5 becomes [0, 6). The change is recorded for undo and leaves character formats alone.
void ApplyParagraph(wxRichTextCtrl& editor, wxRichTextParagraph* paragraph,
                    const wxRichTextAttr& format) {
  editor.SetStyleEx(paragraph->GetRange().FromInternal(), format,
                    wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
}

}  // namespace

// Like the three queries after it, returns 1, 0 or -1 for on, off or mixed over the selection, and
// 0 without an editor.
int CRichEditCtrlGS::IsBold() const {
  return Editor() ? Uniform(CharacterFormats(*Editor()), IsBoldAttr) : 0;
}
int CRichEditCtrlGS::IsItalic() const {
  return Editor() ? Uniform(CharacterFormats(*Editor()), IsItalicAttr) : 0;
}
int CRichEditCtrlGS::IsUnderline() const {
  return Editor() ? Uniform(CharacterFormats(*Editor()), IsUnderlineAttr) : 0;
}
int CRichEditCtrlGS::IsStrikeout() const {
  return Editor() ? Uniform(CharacterFormats(*Editor()), IsStrikeAttr) : 0;
}

void CRichEditCtrlGS::ToggleBold() {
  if (!Editor()) return;
  // Only a fully bold selection is switched off. A mixed one gives -1, so the first toggle makes
  // all of it bold and the next makes none of it bold. Italic and underline follow the same rule.
  ApplyCharacters(*Editor(), BoldAttr(IsBold() != 1));
  m_formatChanged = true;
}

void CRichEditCtrlGS::ToggleItalic() {
  if (!Editor()) return;
  ApplyCharacters(*Editor(), ItalicAttr(IsItalic() != 1));
  m_formatChanged = true;
}

void CRichEditCtrlGS::ToggleUnderline() {
  if (!Editor()) return;
  ApplyCharacters(*Editor(), UnderlineAttr(IsUnderline() != 1));
  m_formatChanged = true;
}

// Can only add effects: a false argument leaves that effect as it is in the text and does not
// remove it.
void CRichEditCtrlGS::SwitchOnEffects(bool bold, bool italic, bool underline, bool strikeout) {
  if (!Editor()) return;
  wxRichTextAttr format;
  if (bold) format.Apply(BoldAttr(true));
  if (italic) format.Apply(ItalicAttr(true));
  if (underline) format.Apply(UnderlineAttr(true));
  if (strikeout) format.Apply(StrikeAttr(true));
  // With all arguments false there is nothing to apply, and the text must not be marked as
  // changed.
  if (format.GetFlags() == 0) return;
  ApplyCharacters(*Editor(), format);
  m_formatChanged = true;
}

// Returns 0 when the selection mixes sizes as well as when there is no editor, so 0 means that no
// single size can be shown.
int CRichEditCtrlGS::GetFontSize() const {
  if (!Editor()) return 0;
  const std::vector<wxRichTextAttr> formats = CharacterFormats(*Editor());
  const int size = formats.front().GetFontSize();
  for (const wxRichTextAttr& format : formats)
    if (format.GetFontSize() != size) return 0;
  return size;
}

void CRichEditCtrlGS::SetFontSize(int points) {
  if (!Editor() || points <= 0) return;
  wxRichTextAttr format;
  format.SetFontPointSize(points);
  ApplyCharacters(*Editor(), format);
  m_formatChanged = true;
}

void CRichEditCtrlGS::SetTextColour(COLORREF colour) {
  if (!Editor()) return;
  wxRichTextAttr format;
  format.SetTextColour(ToWx(colour));
  ApplyCharacters(*Editor(), format);
  m_formatChanged = true;
}

// Returns an empty name when the selection mixes faces, in the same way as GetFontSize returns 0.
std::string CRichEditCtrlGS::GetFontName() const {
  if (!Editor()) return {};
  const std::vector<wxRichTextAttr> formats = CharacterFormats(*Editor());
  const wxString face = formats.front().GetFontFaceName();
  for (const wxRichTextAttr& format : formats)
    if (format.GetFontFaceName() != face) return {};
  return face.utf8_string();
}

void CRichEditCtrlGS::SetFontName(const std::string& name) {
  if (!Editor()) return;
  // Cut by characters, not bytes, so that a name is never cut inside a character.
  wxString face = wxString::FromUTF8(name);
  if (face.length() > kMaxFaceName) face = face.Left(kMaxFaceName);
  wxRichTextAttr format;
  format.SetFontFaceName(face);
  ApplyCharacters(*Editor(), format);
  m_formatChanged = true;
}

// Alignment is set outright and not toggled, so repeating the call leaves the paragraphs as they
// are. The other three alignment methods work alike.
void CRichEditCtrlGS::AlignLeft() {
  if (!Editor()) return;
  Editor()->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_LEFT);
  m_formatChanged = true;
}
void CRichEditCtrlGS::AlignCenter() {
  if (!Editor()) return;
  Editor()->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_CENTRE);
  m_formatChanged = true;
}
void CRichEditCtrlGS::AlignRight() {
  if (!Editor()) return;
  Editor()->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_RIGHT);
  m_formatChanged = true;
}
void CRichEditCtrlGS::AlignJustify() {
  if (!Editor()) return;
  Editor()->ApplyAlignmentToSelection(wxTEXT_ALIGNMENT_JUSTIFIED);
  m_formatChanged = true;
}

// Decides once for the whole selection before changing anything: bullets are removed only if every
// touched paragraph has one, otherwise all of them get one. Deciding inside the second loop would
// turn a mixed selection inside out.
void CRichEditCtrlGS::ToggleBullets() {
  wxRichTextCtrl* editor = Editor();
  if (!editor) return;
  long from = 0, to = 0;
  SelectionOf(*editor, from, to);
  const std::vector<wxRichTextParagraph*> paragraphs = ParagraphsOf(*editor, from, to);
  bool allBulleted = !paragraphs.empty();
  for (wxRichTextParagraph* paragraph : paragraphs)
    allBulleted = allBulleted && HasBulletAttr(paragraph->GetAttributes());
  for (wxRichTextParagraph* paragraph : paragraphs) {
    const wxRichTextAttr& current = paragraph->GetAttributes();
    // The indents are copied out before ApplyParagraph restyles the paragraph that current refers
    // to.
    const int left = current.HasLeftIndent() ? current.GetLeftIndent() : 0;
    const int hanging = current.HasLeftIndent() ? current.GetLeftSubIndent() : 0;
    wxRichTextAttr format;
    if (allBulleted) {
      format.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_NONE);
      // Removing the bullet keeps the left indent but drops the hanging part, so wrapped lines
      // start where the first line does.
      format.SetLeftIndent(left, 0);
    } else {
      format.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_STANDARD);
      format.SetBulletName(wxT("standard/circle"));
      // A hanging indent that is already there is kept; the standard one is used only where it is
      // 0.
      format.SetLeftIndent(left, hanging != 0 ? hanging : TwipsToTenthsMm(kBulletHangingTwips));
    }
    ApplyParagraph(*editor, paragraph, format);
  }
  m_formatChanged = true;
}

// Reports the first touched paragraph only, even if later ones differ. The value is an
// RtfAlignment cast to int.
int CRichEditCtrlGS::GetAlignment() const {
  wxRichTextCtrl* editor = Editor();
  if (!editor) return static_cast<int>(RtfAlignment::kLeft);
  long from = 0, to = 0;
  SelectionOf(*editor, from, to);
  const auto paragraphs = ParagraphsOf(*editor, from, to);
  if (paragraphs.empty()) return static_cast<int>(RtfAlignment::kLeft);
  return static_cast<int>(
      FromWxAlignment(paragraphs.front()->GetCombinedAttributes().GetAlignment()));
}

// Tests the first touched paragraph only, whereas ToggleBullets looks at all of them.
bool CRichEditCtrlGS::HasBullets() const {
  wxRichTextCtrl* editor = Editor();
  if (!editor) return false;
  long from = 0, to = 0;
  SelectionOf(*editor, from, to);
  const auto paragraphs = ParagraphsOf(*editor, from, to);
  return !paragraphs.empty() && HasBulletAttr(paragraphs.front()->GetAttributes());
}

// Gives the hanging indent of the first touched paragraph, or 0 if it sets no left indent of its
// own. The value has been through tenths of a millimetre, so it can be a few twips off what was
// set.
int CRichEditCtrlGS::GetHangingTwips() const {
  wxRichTextCtrl* editor = Editor();
  if (!editor) return 0;
  long from = 0, to = 0;
  SelectionOf(*editor, from, to);
  const auto paragraphs = ParagraphsOf(*editor, from, to);
  if (paragraphs.empty() || !paragraphs.front()->GetAttributes().HasLeftIndent()) return 0;
  return TenthsMmToTwips(paragraphs.front()->GetAttributes().GetLeftSubIndent());
}

RtfDocument CRichEditCtrlGS::GetDocument() const {
  RtfDocument document;
  wxRichTextCtrl* editor = Editor();
  if (!editor) return document;
  const wxString defaultFace = editor->GetFont().GetFaceName();
  for (wxRichTextObject* object : editor->GetBuffer().GetChildren()) {
    auto* paragraph = wxDynamicCast(object, wxRichTextParagraph);
    if (!paragraph) continue;
    RtfParagraph out;
    const wxRichTextAttr format = paragraph->GetCombinedAttributes();
    out.alignment = FromWxAlignment(format.GetAlignment());
    out.bullet = HasBulletAttr(paragraph->GetAttributes());
    if (format.HasLeftIndent()) {
      // wx stores the first line's indent and the extra indent of the lines below it; the document
      // stores the left edge of those lower lines and the first line's offset from it. With wx
      // values 0 and 64 the result is firstLineTwips -363 and leftTwips 363.
      out.firstLineTwips = -TenthsMmToTwips(format.GetLeftSubIndent());
      out.leftTwips = TenthsMmToTwips(format.GetLeftIndent() + format.GetLeftSubIndent());
    }
    for (wxRichTextObject* child : paragraph->GetChildren()) {
      auto* text = wxDynamicCast(child, wxRichTextPlainText);
      if (!text || text->GetText().empty()) continue;
      const wxRichTextAttr own = child->GetAttributes();
      const wxRichTextAttr a = paragraph->GetCombinedAttributes(own);
      RtfRun run;
      wxString value = text->GetText();
      // wx keeps a line break within a paragraph as a special character of its own, which the
      // document holds as a newline.
      value.Replace(wxString(wxRichTextLineBreakChar), wxT("\n"));
      run.text = value.utf8_string();
      run.style.bold = IsBoldAttr(a);
      run.style.italic = IsItalicAttr(a);
      run.style.underline = IsUnderlineAttr(a);
      run.style.strikeout = IsStrikeAttr(a);
      // A face equal to the editor's own font is left out, so an empty face in a run stands for
      // the default. SaveRtfFile hands that default to WriteRtf separately.
      if (a.HasFontFaceName() && a.GetFontFaceName() != defaultFace)
        run.style.face = a.GetFontFaceName().utf8_string();
      if (a.HasFontPointSize()) run.style.halfPoints = a.GetFontSize() * 2;
      // Colour is read from the piece's own attributes, not the combined ones, so an inherited
      // colour is not written out as if it had been chosen for this run.
      if (own.HasTextColour() && own.GetTextColour().IsOk()) {
        const wxColour c = own.GetTextColour();
        run.style.colour = RGB(c.Red(), c.Green(), c.Blue());
      }
      out.runs.push_back(std::move(run));
    }
    // A paragraph without runs is stored too, which keeps blank lines between paragraphs.
    document.paragraphs.push_back(std::move(out));
  }
  // The buffer always holds one paragraph; an empty one alone is an empty document.
  if (document.paragraphs.size() == 1 && document.paragraphs[0].runs.empty())
    document.paragraphs.clear();
  return document;
}

void CRichEditCtrlGS::SetDocument(const RtfDocument& document) {
  wxRichTextCtrl* editor = Editor();
  if (!editor) return;
  // Repainting is held back until the Thaw below, so any early return added in between must thaw
  // first.
  editor->Freeze();
  editor->Clear();
  // Drops the typing format left from earlier editing, which could otherwise show through in runs
  // that set no face, size or colour.
  editor->SetDefaultStyle(wxRichTextAttr());
  for (size_t i = 0; i < document.paragraphs.size(); ++i) {
    // Clear leaves one empty paragraph, so a new one is started only between paragraphs and not
    // before the first.
    if (i > 0) editor->Newline();
    for (const RtfRun& run : document.paragraphs[i].runs) {
      wxRichTextAttr a;
      a.Apply(BoldAttr(run.style.bold));
      a.Apply(ItalicAttr(run.style.italic));
      a.Apply(UnderlineAttr(run.style.underline));
      if (run.style.strikeout) a.Apply(StrikeAttr(true));
      if (!run.style.face.empty()) a.SetFontFaceName(wxString::FromUTF8(run.style.face));
      // The editor is given whole points, so an odd half-point count rounds up: 21 gives 10 + 1 =
      // 11. Zero or less leaves the size at the default.
      if (run.style.halfPoints > 0)
        a.SetFontPointSize(
            std::min(run.style.halfPoints / 2 + run.style.halfPoints % 2, kLargestPointSize));
      if (run.style.colour) a.SetTextColour(ToWx(*run.style.colour));
      // Each BeginStyle needs its EndStyle, or the format would carry over into the next run.
      editor->BeginStyle(a);
      editor->WriteText(wxString::FromUTF8(run.text));
      editor->EndStyle();
    }
  }
  // Paragraph formats once all text is in, paragraph by paragraph.
  size_t index = 0;
  for (wxRichTextObject* object : editor->GetBuffer().GetChildren()) {
    auto* paragraph = wxDynamicCast(object, wxRichTextParagraph);
    // Paragraphs beyond the document's count keep their default format; this also covers an empty
    // document, where the buffer still has a paragraph.
    if (!paragraph || index >= document.paragraphs.size()) continue;
    const RtfParagraph& in = document.paragraphs[index++];
    wxRichTextAttr format;
    format.SetAlignment(ToWxAlignment(in.alignment));
    // The reverse of the conversion in GetDocument: a left edge of 720 with a first line offset of
    // -360 gives a first line at 360 twips, or 64, and a hanging part of 360, again 64.
    if (in.leftTwips != 0 || in.firstLineTwips != 0)
      format.SetLeftIndent(TwipsToTenthsMm(long{in.leftTwips} + in.firstLineTwips),
                           TwipsToTenthsMm(-long{in.firstLineTwips}));
    if (in.bullet) {
      format.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_STANDARD);
      format.SetBulletName(wxT("standard/circle"));
    }
    // Unlike ApplyParagraph, this leaves out the undo flag, since filling in a document is not a
    // user's edit.
    editor->SetStyleEx(paragraph->GetRange().FromInternal(), format,
                       wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
  }
  editor->SetInsertionPoint(0);
  editor->Thaw();
  // Has to come last, because writing the text above marks the editor as modified.
  SetModified(false);
}

std::string CRichEditCtrlGS::GetPlainText() const {
  return Editor() ? Editor()->GetValue().utf8_string() : std::string();
}

// As in a rich edit control, -1 for both ends selects everything.
void CRichEditCtrlGS::SetSel(long from, long to) {
  if (wxRichTextCtrl* editor = Editor()) {
    if (from == -1 && to == -1)
      editor->SelectAll();
    else
      editor->SetSelection(from, to);
  }
}

bool CRichEditCtrlGS::IsModified() const {
  return m_formatChanged || (Editor() && Editor()->IsModified());
}

// Sets or clears both flags that IsModified combines; clearing just one could leave the document
// reported as modified.
void CRichEditCtrlGS::SetModified(bool modified) {
  m_formatChanged = modified;
  if (wxRichTextCtrl* editor = Editor()) {
    if (modified)
      editor->MarkDirty();
    else
      editor->DiscardEdits();
  }
}

// Calls nest: m_frozen counts the freezes made here, so two calls with false need two with true
// before painting resumes. A call with true and no matching freeze is ignored, as wx requires Thaw
// to be paired.
void CRichEditCtrlGS::SetRedraw(bool redraw) {
  wxRichTextCtrl* editor = Editor();
  if (!editor) return;
  if (!redraw) {
    editor->Freeze();
    ++m_frozen;
  } else if (m_frozen > 0) {
    --m_frozen;
    editor->Thaw();
    editor->Refresh();
  }
}

void CRichEditCtrlGS::ShowFileError(const char* text) {
  MessageBox(text, {}, MB_OK | MB_ICONEXCLAMATION);
}

bool CRichEditCtrlGS::LoadRtfFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code reports failure without throwing. An empty path, a missing
  // file and a directory all end in the same message.
  const auto status = std::filesystem::status(path, error);
  if (path.empty() || error || !std::filesystem::exists(status) ||
      std::filesystem::is_directory(status)) {
    ShowFileError(kIncorrectFilename);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    ShowFileError(kFailedToOpen);
    return false;
  }
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    ShowFileError(kFailedToOpen);
    return false;
  }
  // Reached only after the file has been opened and read, so the failures above leave the current
  // text in place.
  SetDocument(ParseRtf(content));
  return true;
}

bool CRichEditCtrlGS::SaveRtfFile(const std::string& path, bool asRtf) {
  std::string content;
  if (asRtf) {
    // Without an editor the document is empty, and this face merely gives WriteRtf a default font.
    const wxString face = Editor() ? Editor()->GetFont().GetFaceName() : wxString("Arial");
    content = WriteRtf(GetDocument(), face.utf8_string());
  } else {
    content = GetDocument().PlainText();
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush is part of the test because data may still be buffered after write, and an error
  // while the destructor closes the file would go unnoticed.
  if (!out || !out.write(content.data(), static_cast<std::streamsize>(content.size())) ||
      !out.flush()) {
    ShowFileError(kFailedToSave);
    return false;
  }
  return true;
}

}  // namespace dialer::controls
