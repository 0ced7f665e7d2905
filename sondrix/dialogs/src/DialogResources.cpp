/*
 * Lays out six dialogs in code and registers their templates, plus a page template used inside the
 * audio generator. Each Add function fills a local builder through chained calls and passes the
 * finished template to the resource store under its dialog id. The control ids come from the
 * dialog classes, so the layouts and the code that looks controls up share one set of numbers. One
 * registration function runs all of them once per process, and it must be called before any of
 * these dialogs is created.
 */
#include "sondrix/DialogResources.h"

#include "sondrix/ExportDlg.h"
#include "sondrix/FileSearchDlg.h"
#include "sondrix/MP3EncoderDlg.h"
#include "sondrix/MissingLibraryDlg.h"
#include "sondrix/Resources.h"
#include "sondrix/SweepDlg.h"
#include "sondrix/WaveGenDlg.h"

#include "ui/resources.h"

#include <mutex>

namespace sondrix {

namespace {

using K = DlgItemKind;

// Builds a template item by item.
class TemplateBuilder {
 public:
  // Every template starts with the frame of a modal dialog; one that needs another style has to
  // replace it on a copy, as the oscillator page does.
  TemplateBuilder(const char* caption, int cx, int cy) {
    m_t.caption = caption;
    m_t.cx = cx;
    m_t.cy = cy;
    m_t.style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  }
  // Items keep the order in which they are added. By Windows convention that is also the tab
  // order, and a label's & letter moves the focus to the control after it, so a label has to be
  // added directly before its field. Returning the builder itself is what allows the calls to be
  // chained.
  TemplateBuilder& Add(K kind, int id, const char* text, int x, int y, int cx, int cy,
                       DWORD style = 0) {
    DlgItem item;
    item.kind = kind;
    item.id = id;
    item.text = text;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style;
    m_t.items.push_back(item);
    return *this;
  }
  // The reference points into the builder and is valid only while the builder lives.
  const DialogTemplate& Get() const { return m_t; }

 private:
  DialogTemplate m_t;
};

// The heights of 120 and 60 given to the combo boxes include the opened list, as in Windows
// templates, which is why they reach past the rows below. The buttons end at 107 + 50 = 157,
// leaving the same margin of 7 in the width of 164 as on the left.
void AddExport(ui::Resources& r) {
  TemplateBuilder t("Export", 164, 122);
  t.Add(K::Static, IDC_STATIC, "Major format:", 7, 7, 150, 8)
      .Add(K::ComboBox, CExportDlg::IDC_EXPORT_MAJOR, "", 7, 17, 150, 120, CBS_DROPDOWNLIST)
      .Add(K::Static, IDC_STATIC, "Subtype:", 7, 36, 150, 8)
      .Add(K::ComboBox, CExportDlg::IDC_EXPORT_SUBTYPE, "", 7, 46, 150, 120, CBS_DROPDOWNLIST)
      .Add(K::Static, IDC_STATIC, "Endianness:", 7, 65, 150, 8)
      .Add(K::ComboBox, CExportDlg::IDC_EXPORT_ENDIAN, "", 7, 75, 150, 60, CBS_DROPDOWNLIST)
      .Add(K::Button, IDOK, "OK", 53, 101, 50, 14, BS_DEFPUSHBUTTON)
      .Add(K::Button, IDCANCEL, "Cancel", 107, 101, 50, 14);
  r.AddDialog(IDD_EXPORT, t.Get());
}

// The status line starts empty and has its own id so that it can be written while the dialog is
// open. Cancel is the only button.
void AddFileSearch(ui::Resources& r) {
  TemplateBuilder t("File Search", 260, 52);
  t.Add(K::Static, IDC_STATIC, "Searching:", 7, 7, 246, 8)
      .Add(K::Static, CFileSearchDlg::IDC_FILE_SEARCH_STATUS, "", 7, 17, 246, 8)
      .Add(K::Button, IDCANCEL, "Cancel", 105, 31, 50, 14);
  r.AddDialog(IDD_FILE_SEARCH, t.Get());
}

// The four value fields start empty and are told apart from their captions by their ids, while the
// captions share IDC_STATIC. There is no IDOK button: search, browse and download are commands of
// their own, so a successful end has to come from the dialog's code.
void AddMissingLibrary(ui::Resources& r) {
  using D = CMissingLibraryDlg;
  TemplateBuilder t("Missing Library", 240, 122);
  t.Add(K::Static, IDC_STATIC,
        "A library is missing, and must either be located on your computer, or downloaded and "
        "then located.",
        7, 7, 226, 18)
      .Add(K::Static, IDC_STATIC, "Description:", 7, 31, 60, 8)
      .Add(K::Static, D::IDC_MISSING_DESCRIPTION, "", 70, 31, 163, 8)
      .Add(K::Static, IDC_STATIC, "File name:", 7, 43, 60, 8)
      .Add(K::Static, D::IDC_MISSING_FILE_NAME, "", 70, 43, 163, 8)
      .Add(K::Static, IDC_STATIC, "Platform:", 7, 55, 60, 8)
      .Add(K::Static, D::IDC_MISSING_PLATFORM, "", 70, 55, 163, 8)
      .Add(K::Static, IDC_STATIC, "Minimum version:", 7, 67, 60, 8)
      .Add(K::Static, D::IDC_MISSING_MIN_VERSION, "", 70, 67, 163, 8)
      .Add(K::Button, D::IDC_MISSING_SEARCH, "&Search...", 7, 101, 55, 14)
      .Add(K::Button, D::IDC_MISSING_BROWSE, "&Browse...", 67, 101, 55, 14)
      .Add(K::Button, D::IDC_MISSING_DOWNLOAD, "&Download", 127, 101, 55, 14)
      .Add(K::Button, IDCANCEL, "Cancel", 187, 101, 46, 14);
  r.AddDialog(IDD_MISSING_LIBRARY, t.Get());
}

// Only the first radio button carries WS_GROUP, which makes the three one group; they must stay
// adjacent and in this order, because a group is read as an index counted from its first button.
// The labels around the bit rate and quality controls have ids of their own, so code can reach
// them together with the controls they describe.
void AddMP3Encoder(ui::Resources& r) {
  using D = CMP3EncoderDlg;
  TemplateBuilder t("MP3 Encoder Configuration", 222, 150);
  t.Add(K::GroupBox, IDC_STATIC, "Bit rate mode", 7, 7, 100, 50)
      .Add(K::RadioButton, D::IDC_MP3_CONSTANT, "&Constant", 14, 18, 85, 10, WS_GROUP)
      .Add(K::RadioButton, D::IDC_MP3_AVERAGE, "&Average", 14, 30, 85, 10)
      .Add(K::RadioButton, D::IDC_MP3_VARIABLE, "&Variable", 14, 42, 85, 10)
      .Add(K::Static, IDC_STATIC, "Algorithm:", 115, 7, 100, 8)
      .Add(K::ComboBox, D::IDC_MP3_ALGORITHM, "", 115, 17, 100, 60, CBS_DROPDOWNLIST)
      .Add(K::Static, D::IDC_MP3_BITRATE_LABEL, "Bit rate:", 115, 36, 100, 8)
      .Add(K::ComboBox, D::IDC_MP3_BITRATE, "", 115, 46, 60, 60, CBS_DROPDOWNLIST)
      .Add(K::Static, D::IDC_MP3_BITRATE_UNIT, "kbit/s", 179, 48, 36, 8)
      .Add(K::GroupBox, D::IDC_MP3_QUALITY_GROUP, "Variable bit rate quality", 7, 64, 208, 52)
      .Add(K::Slider, D::IDC_MP3_QUALITY, "", 14, 76, 194, 18, TBS_AUTOTICKS)
      .Add(K::Static, D::IDC_MP3_FASTEST, "Fastest", 14, 98, 60, 8)
      .Add(K::Static, D::IDC_MP3_BEST, "Best", 148, 98, 60, 8, SS_RIGHT)
      .Add(K::Button, IDOK, "OK", 111, 129, 50, 14, BS_DEFPUSHBUTTON)
      .Add(K::Button, IDCANCEL, "Cancel", 165, 129, 50, 14);
  r.AddDialog(IDD_MP3_ENCODER, t.Get());
}

// Rows are 18 units apart, and each label sits 2 units lower than its field (9 against 7, 27
// against 25) so that the texts line up.
void AddSweep(ui::Resources& r) {
  using D = CSweepDlg;
  TemplateBuilder t("Sweep", 170, 100);
  t.Add(K::Static, IDC_STATIC, "&Start frequency (Hz):", 7, 9, 90, 8)
      .Add(K::Edit, D::IDC_SWEEP_START, "", 100, 7, 63, 13)
      .Add(K::Static, IDC_STATIC, "&End frequency (Hz):", 7, 27, 90, 8)
      .Add(K::Edit, D::IDC_SWEEP_END, "", 100, 25, 63, 13)
      .Add(K::Static, IDC_STATIC, "&Duration (seconds):", 7, 45, 90, 8)
      .Add(K::Edit, D::IDC_SWEEP_DURATION, "", 100, 43, 63, 13)
      .Add(K::Static, IDC_STATIC, "&Waveform:", 7, 63, 90, 8)
      .Add(K::ComboBox, D::IDC_SWEEP_WAVEFORM, "", 100, 61, 63, 100, CBS_DROPDOWNLIST)
      .Add(K::Button, IDOK, "OK", 59, 79, 50, 14, BS_DEFPUSHBUTTON)
      .Add(K::Button, IDCANCEL, "Cancel", 113, 79, 50, 14);
  r.AddDialog(IDD_SWEEP, t.Get());
}

void AddWaveGen(ui::Resources& r) {
  using D = CWaveGenDlg;
  TemplateBuilder t("Audio Generator", 300, 254);
  t.Add(K::GroupBox, IDC_STATIC, "Format", 7, 7, 139, 82)
      .Add(K::Static, IDC_STATIC, "&Channels:", 14, 21, 74, 8)
      .Add(K::Edit, D::IDC_WG_CHANNELS, "", 90, 19, 50, 13)
      .Add(K::Static, IDC_STATIC, "Sample &rate (Hz):", 14, 37, 74, 8)
      .Add(K::Edit, D::IDC_WG_SAMPLE_RATE, "", 90, 35, 50, 13)
      .Add(K::Static, IDC_STATIC, "Sample si&ze (bits):", 14, 53, 74, 8)
      .Add(K::Edit, D::IDC_WG_SAMPLE_SIZE, "", 90, 51, 50, 13)
      .Add(K::Static, IDC_STATIC, "&Duration (s):", 14, 69, 74, 8)
      .Add(K::Edit, D::IDC_WG_DURATION, "", 90, 67, 50, 13)
      .Add(K::GroupBox, IDC_STATIC, "Envelope", 154, 7, 139, 82)
      .Add(K::Static, IDC_STATIC, "&Volume (%):", 161, 21, 74, 8)
      .Add(K::Edit, D::IDC_WG_VOLUME, "", 237, 19, 50, 13)
      .Add(K::Static, IDC_STATIC, "&Attack (%):", 161, 37, 74, 8)
      .Add(K::Edit, D::IDC_WG_ATTACK, "", 237, 35, 50, 13)
      .Add(K::Static, IDC_STATIC, "D&ecay (%):", 161, 53, 74, 8)
      .Add(K::Edit, D::IDC_WG_DECAY, "", 237, 51, 50, 13)
      .Add(K::CheckBox, D::IDC_WG_LOG_FADE, "&Logarithmic fade", 161, 70, 126, 10)
      .Add(K::GroupBox, IDC_STATIC, "Modulation", 7, 94, 286, 32)
      .Add(K::Static, IDC_STATIC, "&Type:", 14, 108, 30, 8)
      .Add(K::ComboBox, D::IDC_WG_MOD_TYPE, "", 46, 106, 94, 80, CBS_DROPDOWNLIST)
      .Add(K::Static, IDC_STATIC, "De&pth (%):", 161, 108, 74, 8)
      .Add(K::Edit, D::IDC_WG_MOD_DEPTH, "", 237, 106, 50, 13)
      .Add(K::Tab, D::IDC_WG_TABS, "", 7, 132, 286, 96)
      .Add(K::Button, D::IDC_WG_RESET, "Reset", 7, 234, 50, 14)
      .Add(K::Button, D::IDC_WG_SWEEP, "S&weep...", 61, 234, 50, 14)
      .Add(K::Button, IDOK, "OK", 189, 234, 50, 14, BS_DEFPUSHBUTTON)
      .Add(K::Button, IDCANCEL, "Cancel", 243, 234, 50, 14);
  r.AddDialog(IDD_WAVEGEN, t.Get());

  using P = CWaveGenOscDlg;
  // One page template serves both oscillator tabs. At 276 by 70 it fits inside the tab control's
  // 286 by 96, leaving 26 units of height for the tab row and borders.
  TemplateBuilder page("", 276, 70);
  page.Add(K::Static, IDC_STATIC, "&Waveform:", 7, 9, 70, 8)
      .Add(K::ComboBox, P::IDC_OSC_WAVEFORM, "", 80, 7, 90, 100, CBS_DROPDOWNLIST)
      .Add(K::Static, IDC_STATIC, "&Frequency (Hz):", 7, 27, 70, 8)
      .Add(K::Edit, P::IDC_OSC_FREQUENCY, "", 80, 25, 50, 13)
      .Add(K::Static, IDC_STATIC, "P&ulse width (%):", 7, 45, 70, 8)
      .Add(K::Edit, P::IDC_OSC_PULSE_WIDTH, "", 80, 43, 50, 13)
      .Add(K::Static, IDC_STATIC, "P&hase (degrees):", 146, 27, 70, 8)
      .Add(K::Edit, P::IDC_OSC_PHASE, "", 218, 25, 50, 13)
      .Add(K::Static, IDC_STATIC, "DC &bias (%):", 146, 45, 70, 8)
      .Add(K::Edit, P::IDC_OSC_BIAS, "", 218, 43, 50, 13);
  // The builder hands out a const reference, so the style is changed on a copy. WS_CHILD replaces
  // the caption and modal frame because the page lives inside the generator dialog and is not a
  // window of its own.
  DialogTemplate pageTemplate = page.Get();
  pageTemplate.style = WS_CHILD;
  r.AddDialog(IDD_WAVEGEN_OSC, pageTemplate);
}

}  // namespace

// May be called repeatedly: the once flag keeps the templates from being added twice, also when
// two threads arrive together. A new dialog needs its Add function called here, or its id will
// have no template.
void RegisterDialogResources() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    AddExport(r);
    AddFileSearch(r);
    AddMissingLibrary(r);
    AddMP3Encoder(r);
    AddSweep(r);
    AddWaveGen(r);
  });
}

}  // namespace sondrix
