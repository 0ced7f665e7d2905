/*
 * Runs the modeless recording dialog: it watches the input level, records to a file and may open
 * the result as a document. Two captures work side by side: m_Monitor is polled by a timer to feed
 * the level meter and the sound trigger, while m_Capture writes the file and reports to the window
 * by messages. CreateModeless asks for a file name if the activation mode is to prompt; in the
 * other modes StartRecording makes a new file for each recording. The recording state is derived
 * from m_Capture, and UpdateControls brings the buttons, fields and status in line with it. Stop
 * ends a recording and, by its flags, opens the file and closes the dialog.
 */
#include "sondrix/RecordDlg.h"

#include "sondrix/AppHelpers.h"
#include "sondrix/DocIterators.h"
#include "sondrix/MainFrame.h"
#include "sondrix/NumberFormat.h"
#include "sondrix/Persist.h"
#include "sondrix/Resources.h"
#include "sondrix/TimeFormat.h"
#include "platform/text.h"
#include "sondrix/WindowMessages.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/ddx.h"
#include "ui/dialog.h"
#include "ui/docview.h"
#include "ui/gdi.h"
#include "ui/msgbox.h"
#include "ui/resources.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <wx/combobox.h>
#include <wx/valtext.h>
#include <wx/window.h>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace sondrix {

using namespace engine;

namespace {

constexpr UINT kDefaultName = 320;

// Has to run before a string is loaded or the dialog is created from its template. CreateModeless,
// AskOutputPath and the constructor each call it, since the file name is asked for before a dialog
// object exists; call_once makes the repeats harmless.
void RegisterRecordResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    const struct {
      UINT id;
      const char* text;
    } strings[] = {{311, "Can't change device while recording."},
                   {312, "Recording Files (*.wav)|*.wav|All Files (*.*)|*.*||"},
                   {313, "Pause recording?"},
                   {314, "Save Recording As"},
                   {315, "PAUSE"},
                   {316, "RECORD"},
                   {317, "STOP"},
                   {318, "Stop recording?"},
                   {319, "'%1' has unsaved changes."},
                   {kDefaultName, "untitled"}};
    for (const auto& s : strings) r.AddString(s.id, s.text);

    using K = DlgItemKind;
    DialogTemplate t;
    t.caption = "Record";
    t.cx = 200;
    t.cy = 150;
    t.style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    auto item = [&t](K kind, int id, const char* text, int x, int y, int cx, int cy,
                     DWORD style = 0) {
      DlgItem i;
      i.kind = kind;
      i.id = id;
      i.text = text;
      i.x = x;
      i.y = y;
      i.cx = cx;
      i.cy = cy;
      i.style = style;
      t.items.push_back(i);
    };
    // The level meter grows with the dialog, to the right and down (the buttons move down with
    // the bottom edge; every other control keeps its place): so it lies below the fields, which
    // it would otherwise cover as soon as the dialog is taller than this.
    item(K::Static, CRecordDlg::IDC_CHANNELS_LABEL, "&Channels:", 7, 9, 40, 8);
    item(K::Edit, CRecordDlg::IDC_CHANNELS, "", 48, 7, 28, 12, ES_NUMBER);
    item(K::Static, CRecordDlg::IDC_SAMPLE_RATE_LABEL, "Sample &rate:", 82, 9, 54, 8);
    item(K::ComboBox, CRecordDlg::IDC_SAMPLE_RATE, "", 138, 7, 55, 60, CBS_DROPDOWN);
    item(K::Static, CRecordDlg::IDC_SAMPLE_SIZE_LABEL, "Sample si&ze:", 82, 25, 54, 8);
    item(K::ComboBox, CRecordDlg::IDC_SAMPLE_SIZE, "", 138, 23, 55, 60, CBS_DROPDOWNLIST);
    item(K::Static, CRecordDlg::IDC_STATUS, "STOP", 7, 24, 69, 11, SS_CENTER | WS_BORDER);
    item(K::Static, IDC_STATIC, "Time:", 7, 42, 30, 8);
    item(K::Static, CRecordDlg::IDC_ELAPSED, "", 38, 42, 52, 8);
    item(K::Static, IDC_STATIC, "Size:", 90, 42, 30, 8);
    item(K::Static, CRecordDlg::IDC_RECORD_SIZE, "", 122, 42, 71, 8);
    item(K::Static, IDC_STATIC, "Free:", 90, 53, 30, 8);
    item(K::Static, CRecordDlg::IDC_FREE_SPACE, "", 122, 53, 71, 8);
    item(K::CheckBox, CRecordDlg::IDC_SYNC_PLAYBACK, "S&ync playback", 7, 53, 80, 10);
    item(K::CheckBox, CRecordDlg::IDC_OPEN_RECORDING, "&Open recording", 7, 65, 80, 10);
    item(K::Custom, CRecordDlg::IDC_METER, "", 7, 79, 186, 44);
    item(K::Button, IDOK, "Start", 89, 129, 50, 14, BS_DEFPUSHBUTTON);
    // There is no separate Pause button in the template: StartRecording gives this one the ID
    // IDC_PAUSE while a recording exists, and Stop turns it back.
    item(K::Button, IDCANCEL, "Cancel", 143, 129, 50, 14);
    r.AddDialog(CRecordDlg::IDD, t);
  });
}

CMainFrame* Frame() {
  return CMainFrame::Get();
}

// Null without a main frame. The pointer leads to the frame's own options, so callers see the
// current values and not a copy.
const RECORD_OPTIONS* Options() {
  CMainFrame* frame = Frame();
  return frame ? &frame->GetRecordOptions() : nullptr;
}

int Activation() {
  const RECORD_OPTIONS* options = Options();
  // Without a main frame the mode falls back to asking for a file name.
  return options ? options->Activation : RECORD_OPTIONS::ACT_PROMPT;
}

// The lowest byte is red, as in a Windows COLORREF: 0x00C0FF gives red 255, green 192 and blue 0.
wxColour ColourOf(long bgr) {
  return wxColour(static_cast<unsigned char>(bgr & 0xFF),
                  static_cast<unsigned char>((bgr >> 8) & 0xFF),
                  static_cast<unsigned char>((bgr >> 16) & 0xFF));
}

}  // namespace

// --- level bars ------------------------------------------------------------------------------

wxWindow* CRecordLevelCtrl::CreateReplacement(wxWindow* parent, int id, const std::string& text,
                                              CRect rect) {
  return CreateCanvasWindow(parent, id, text, rect, false);
}

void CRecordLevelCtrl::SetLevels(const std::vector<double>& levels) {
  // The timer delivers levels on every tick; equal ones return here, so a steady or silent input
  // causes no repainting.
  if (levels == m_levels) return;
  m_levels = levels;
  Invalidate();
}

void CRecordLevelCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, 0x000000);
  // At least one bar is drawn, which also keeps the division below from dividing by zero while
  // there are no levels yet.
  const int count = std::max<int>(1, static_cast<int>(m_levels.size()));
  const int gap = 3;
  // The bars share what is left after a gap above, between and below them. Two channels in a
  // height of 100 give (100 - 9) / 2 = 45, with the bars starting at 3 and 51.
  const int height = (client.Height() - gap * (count + 1)) / count;
  for (int c = 0; c < count; ++c) {
    const double level = c < static_cast<int>(m_levels.size()) ? m_levels[c] : 0.0;
    const int top = gap + c * (height + gap);
    const int width = client.Width() - 2 * gap;
    const int filled = static_cast<int>(width * level);
    dc.FillSolidRect(CRect(gap, top, gap + width, top + height), 0x303030);
    // Green up to -12 dB, yellow to -3 dB, red above.
    const int green = width * 36 / 48;
    const int yellow = width * 45 / 48;
    dc.FillSolidRect(CRect(gap, top, gap + std::min(filled, green), top + height), 0x00C000);
    if (filled > green)
      dc.FillSolidRect(CRect(gap + green, top, gap + std::min(filled, yellow), top + height),
                       0x00E0E0);
    if (filled > yellow)
      dc.FillSolidRect(CRect(gap + yellow, top, gap + filled, top + height), 0x0000FF);
  }
  // Marks every 6 dB.
  for (int db = 6; db < 48; db += 6) {
    // Uses the same 48 dB scale as the bars, so the mark for 12 dB stands where green turns to
    // yellow.
    const int x = gap + (client.Width() - 2 * gap) * (48 - db) / 48;
    dc.FillSolidRect(CRect(x, 0, x + 1, gap), 0x808080);
  }
}

// --- monitor capture -------------------------------------------------------------------------

CRecordDlg::CWaveDSCapture::~CWaveDSCapture() = default;

// Starts capturing in the given format and sizes m_Wave to hold half of the buffer, the amount
// ReadLatest copies at a time. An earlier buffer is dropped first, so the method also serves to
// change the format. On failure no running buffer remains, and OnTimer then skips the meter.
bool CRecordDlg::CWaveDSCapture::StartMonitor(uint32_t channels, uint32_t sampleRate,
                                              uint32_t sampleBits) {
  m_Wave.SetFormat(channels, sampleRate, sampleBits);
  m_buffer.reset();
  SetBufferDuration(100);
  if (!CreateBuffer(m_Wave)) return false;
  const uint32_t frameSize = m_Wave.GetFrameSize();
  // Turns bytes into frames: a half of 1600 bytes holds 800 frames of 16-bit mono.
  m_Wave.SetFrameCount(static_cast<int32_t>(m_halfSize / frameSize));
  const HRESULT hr = m_buffer->Start();
  if (DS_FAILED(hr)) {
    OnDirectSoundError(hr);
    m_buffer.reset();
    return false;
  }
  return true;
}

// Copies the newest half buffer of audio into m_Wave. Returns false without a buffer or if a
// buffer call fails, upon which OnTimer closes the monitor.
bool CRecordDlg::CWaveDSCapture::ReadLatest() {
  if (!m_buffer || m_halfSize == 0) return false;
  uint32_t capture = 0;
  uint32_t read = 0;
  if (DS_FAILED(m_buffer->GetCurrentPosition(&capture, &read))) return false;
  // The half that ended last: the one before the read cursor.
  const uint32_t start = read < m_halfSize ? read + m_halfSize : read - m_halfSize;
  uint8_t* part1 = nullptr;
  uint8_t* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  if (DS_FAILED(m_buffer->Lock(start, m_halfSize, &part1, &bytes1, &part2, &bytes2))) return false;
  uint8_t* data = m_Wave.GetData().GetData();
  const uint64_t room = static_cast<uint64_t>(m_Wave.GetData().GetSize());
  // Both copies are limited to the room in m_Wave, so the locked sizes can't write past its data.
  const uint32_t first = static_cast<uint32_t>(std::min<uint64_t>(bytes1, room));
  if (part1 && first) std::memcpy(data, part1, first);
  const uint32_t second = static_cast<uint32_t>(std::min<uint64_t>(bytes2, room - first));
  if (part2 && second) std::memcpy(data + first, part2, second);
  return !DS_FAILED(m_buffer->Unlock());
}

// --- the dialog ------------------------------------------------------------------------------

CRecordDlg::CRecordDlg(const std::string& outputPath)
    : CPersistDlg(IDD, 101, "RecordDlg"), m_OutputPath(outputPath) {
  RegisterRecordResources();
  LoadSettings();
  MapMessage(engine::UWM_CAPTURE_HALF_WRITTEN, &CRecordDlg::OnHalfWritten);
  MapMessage(engine::UWM_CAPTURE_ERROR, &CRecordDlg::OnCaptureError);
  MapCommand(IDC_PAUSE, &CRecordDlg::OnPauseButton);
  MapNotifyCode(IDC_SAMPLE_RATE, CBN_SELCHANGE, &CRecordDlg::OnFormatChange);
  MapNotifyCode(IDC_SAMPLE_SIZE, CBN_SELCHANGE, &CRecordDlg::OnFormatChange);
}

CRecordDlg::~CRecordDlg() {
  // OnDestroy has already done this if the window was destroyed; here it covers a dialog deleted
  // without ever having had one.
  m_Capture.Destroy();
  m_Monitor.Destroy();
}

void CRecordDlg::LoadSettings() {
  m_Channels = 1;
  m_SampleRate = 16000;
  m_SampleSize = 16;
  if (CWinApp* app = AfxGetApp()) {
    m_SyncPlayback = app->GetProfileInt(kRecordSection, "SyncPlayback", 0) ? 1 : 0;
    m_OpenRecording = app->GetProfileInt(kRecordSection, "OpenRecording", 1) ? 1 : 0;
  }
}

void CRecordDlg::SaveSettings() {
  if (CMainFrame* frame = Frame()) {
    RECORD_OPTIONS& options = frame->GetRecordOptions();
    options.Channels = 1;
    options.SampleRate = 16000;
    options.SampleSize = 16;
  }
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kRecordSection, "SyncPlayback", m_SyncPlayback);
    app->WriteProfileInt(kRecordSection, "OpenRecording", m_OpenRecording);
  }
}

// Returns null if the user gives no usable file name or if the dialog can't be set up. Otherwise
// the dialog is shown and the caller gets the pointer.
CRecordDlg* CRecordDlg::CreateModeless() {
  RegisterRecordResources();
  std::string path;
  if (Activation() == RECORD_OPTIONS::ACT_PROMPT && !AskOutputPath(path)) return nullptr;
  auto* dialog = new CRecordDlg(path);
  if (!dialog->Create(IDD, nullptr) || dialog->m_bCreateFailed) {
    // Both flags are set before the window goes, so that OnDestroy neither saves settings nor
    // posts the dialog's pointer to the frame: the object is deleted right here.
    dialog->m_bClosing = true;
    dialog->m_bCreateFailed = true;
    if (dialog->GetWx()) dialog->DestroyWindow();
    delete dialog;
    return nullptr;
  }
  dialog->ShowWindow(SW_SHOW);
  return dialog;
}

// Leaves path unchanged unless a name was chosen and no document with unsaved changes stands in
// the way.
bool CRecordDlg::AskOutputPath(std::string& path) {
  RegisterRecordResources();
  CFileDialog dialog(FALSE, ".wav", LoadString(kDefaultName),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadString(312));
  dialog.m_ofn.lpstrTitle = LoadString(314);
  if (dialog.DoModal() != IDOK) return false;
  const std::string chosen = dialog.GetPathName();
  if (!CheckNotOpen(chosen)) return false;
  path = chosen;
  return true;
}

// Makes sure that the file about to be overwritten is not open as a document. An unmodified
// document is closed, a modified one is reported and refused. Names are compared without regard to
// case.
bool CRecordDlg::CheckNotOpen(const std::string& path) {
  CDocIterator docs;
  while (CDocument* doc = docs.GetNextDoc()) {
    if (!platform::EqualsNoCase(doc->GetPathName(), path)) continue;
    if (doc->IsModified()) {
      AfxMessageBox(FormatString(319, std::filesystem::path(path).filename().string()),
                    MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    // Returns right after closing, so the iterator is not used again once the document list has
    // changed.
    doc->OnCloseDocument();
    return true;
  }
  return true;
}

int CRecordDlg::GetSampleSize(CComboBox& combo) {
  // Relies on the order of InitSampleSizeCombo's entries, 8 bits apart: index 1 is 16 bits. With
  // nothing selected, the index -1 gives 0.
  return (combo.GetCurSel() + 1) * 8;
}

void CRecordDlg::InitSampleRateCombo(CComboBox& combo, int rate) {
  combo.ResetContent();
  combo.AddString("16000");
  if (rate == 16000)
    combo.SetCurSel(0);
  else
    combo.SetWindowText(std::to_string(rate));
  // The edit part takes digits only.
  if (auto* box = dynamic_cast<wxComboBox*>(combo.GetWx()))
    box->SetValidator(wxTextValidator(wxFILTER_DIGITS));
}

void CRecordDlg::InitSampleSizeCombo(CComboBox& combo, int bits) {
  combo.ResetContent();
  for (const char* size : {"8", "16", "24", "32"}) combo.AddString(size);
  // 16 bits give index 1; sizes outside the list go to its nearest end, so 64 would select "32".
  combo.SetCurSel(std::clamp(bits / 8 - 1, 0, 3));
}

// Moves values between the members and the controls, in the direction set by m_bSaveAndValidate.
// The sample rate and size are handled here by hand, and only for saving: OnInitDialog fills those
// combos itself.
void CRecordDlg::DoDataExchange(CDataExchange* pDX) {
  CPersistDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SAMPLE_SIZE, m_SampleSizeCombo);
  DDX_Control(pDX, IDC_SAMPLE_RATE, m_SampleRateCombo);
  DDX_Control(pDX, IDC_STATUS, m_Status);
  DDX_Control(pDX, IDC_FREE_SPACE, m_FreeSpace);
  DDX_Control(pDX, IDC_RECORD_SIZE, m_RecordSize);
  DDX_Control(pDX, IDC_ELAPSED, m_Elapsed);
  DDX_Control(pDX, IDC_METER, m_Meter);
  DDX_Text(pDX, IDC_CHANNELS, m_Channels);
  // Has to follow the exchange of the same field, which it then names and focuses if the value is
  // out of range.
  DDV_MinMaxInt(pDX, m_Channels, 1, 100);
  DDX_Check(pDX, IDC_SYNC_PLAYBACK, m_SyncPlayback);
  DDX_Check(pDX, IDC_OPEN_RECORDING, m_OpenRecording);
  if (pDX->m_bSaveAndValidate) {
    // The rate is typed or chosen; a rate of 0 records nothing.
    std::string text = m_SampleRateCombo.GetWindowText();
    long long rate = 0;
    // Tells the exchange which control gets the focus back if Fail is called.
    pDX->PrepareEditCtrl(IDC_SAMPLE_RATE);
    if (!ui::ParseInteger(text, false, &rate) || rate < 1 || rate > 1000000) {
      AfxMessageBox("Enter a sample rate between 1 and 1000000 Hz.", MB_OK | MB_ICONEXCLAMATION);
      // Leaves the exchange by an exception, as in MFC, so m_SampleRate keeps its last valid value
      // and UpdateData returns false.
      pDX->Fail();
    }
    m_SampleRate = static_cast<int>(rate);
    m_SampleSize = GetSampleSize(m_SampleSizeCombo);
  }
}

bool CRecordDlg::CreateCaptures() {
  CMainFrame* frame = Frame();
  const std::string device = frame ? frame->GetOptions().RecordDevice : std::string();
  // The recorder gets this window for its messages. The monitor gets none, as OnTimer polls it.
  if (!m_Capture.Create(GetSafeHwnd(), device) || !m_Monitor.Create(0, device)) return false;
  if (frame)
    m_Capture.SetBufferDuration(static_cast<uint32_t>(frame->GetOptions().RecordBufferSize));
  return true;
}

BOOL CRecordDlg::OnInitDialog() {
  CPersistDlg::OnInitDialog();
  if (!CreateCaptures()) {
    // CreateModeless checks this flag after Create and then deletes the dialog, so returning FALSE
    // alone would not be enough.
    m_bCreateFailed = true;
    return FALSE;
  }
  // The smallest size is the template's. Taken inside the frame: before the window is shown the
  // toolkit may not know its frame yet, and a window size taken now could leave it out.
  CRect client;
  GetClientRect(&client);
  m_MinSize = CSize(client.Width(), client.Height());
  GetWx()->SetMinClientSize(wxSize(m_MinSize.cx, m_MinSize.cy));
  // Kept before the file name is added, as UpdateCaption builds the caption from this text each
  // time and would otherwise pile up names.
  m_InitialCaption = GetWindowText();
  InitDialogCaption(*this);
  UpdateCaption();

  static const CCtrlResize::CTRL_LIST anchors[] = {{IDC_METER, CCtrlResize::BIND_ALL},
                                                   {IDOK, CCtrlResize::BIND_BOTTOM},
                                                   {IDCANCEL, CCtrlResize::BIND_BOTTOM},
                                                   {0, 0}};
  m_Resize.AddControlList(this, anchors);
  InitSampleRateCombo(m_SampleRateCombo, m_SampleRate);
  InitSampleSizeCombo(m_SampleSizeCombo, m_SampleSize);
  // Leaving the channels edit or the rate's edit part may change the monitored format.
  for (const int id : {IDC_CHANNELS, IDC_SAMPLE_RATE})
    if (CWnd* control = GetDlgItem(id))
      control->GetWx()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Lets the toolkit do its own focus handling as well.
        event.Skip();
        CallAfterFormatChange();
      });

  SetTimer(kTimerId, 100);
  UpdateFreeSpace();
  UpdateControls();
  // The result is not checked: the dialog still opens if the input can't be monitored, just with
  // an empty meter.
  RestartMonitoring();

  if (Activation() == RECORD_OPTIONS::ACT_ONE_TOUCH && !StartRecording()) {
    // Nothing to show without a recording: the window goes at once.
    m_bCreateFailed = true;
    return FALSE;
  }
  m_SampleRateCombo.EnableWindow(FALSE);
  m_SampleSizeCombo.EnableWindow(FALSE);
  return TRUE;
}

void CRecordDlg::CallAfterFormatChange() {
  // After the focus has moved: the change may show a message box. Closing the dialog moves the
  // focus too, and the dialog is deleted before its window, which still takes the call; the
  // call then finds no dialog on the window. While the window is being destroyed (the editor
  // closing with the dialog open) it has left the dialog already: nothing to change then.
  wxWindow* window = GetWx();
  if (!window) return;
  window->CallAfter([window] {
    if (auto* dialog = dynamic_cast<CRecordDlg*>(CWnd::FromWx(window))) dialog->OnFormatChange();
  });
}

// Also keeps the folder of the output file, which UpdateFreeSpace uses to pick the disk it
// measures.
void CRecordDlg::UpdateCaption() {
  std::string caption = m_InitialCaption;
  if (!m_OutputPath.empty()) {
    const std::filesystem::path path(m_OutputPath);
    caption += " - " + path.filename().string();
    m_OutputFolder = path.parent_path().string();
  }
  SetWindowText(caption);
}

bool CRecordDlg::RestartMonitoring() {
  const bool ok =
      m_Monitor.StartMonitor(static_cast<uint32_t>(m_Channels), static_cast<uint32_t>(m_SampleRate),
                             static_cast<uint32_t>(m_SampleSize));
  // Done whether or not the monitor started, so the meter shows the new number of bars at once and
  // no levels of the old format remain.
  m_Meter.SetLevels(std::vector<double>(static_cast<size_t>(m_Channels), 0.0));
  return ok;
}

// Restarts the monitor if the fields now differ from the format it runs in. Does nothing while the
// dialog closes or a recording exists, as the format is then fixed.
void CRecordDlg::OnFormatChange() {
  if (m_bClosing || !GetWx() || HasRecording()) return;
  // Invalid input has been reported to the user by now, and the monitor goes on in its old format.
  if (!UpdateData(TRUE)) return;
  const engine::CWave& wave = m_Monitor.GetWave();
  if (wave.GetChannels() != static_cast<uint32_t>(m_Channels) ||
      wave.GetSampleRate() != static_cast<uint32_t>(m_SampleRate) ||
      wave.GetSampleBits() != static_cast<uint32_t>(m_SampleSize))
    RestartMonitoring();
}

// Opens the captures again on the device set in the options. Refused while a recording exists,
// even a paused one, because recreating m_Capture would cut it off.
bool CRecordDlg::ResetDevice() {
  if (HasRecording()) {
    AfxMessageBox(LoadString(311), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!CreateCaptures()) return false;
  return RestartMonitoring();
}

RecordState CRecordDlg::GetState() {
  return RecordStateOf(m_Capture.HasBuffer(), m_Capture.IsCapturing());
}

// Starts a new recording and returns true once it runs, also if there was one already. It is
// called by the Start button, by the sound trigger and, in one-touch mode, during OnInitDialog.
bool CRecordDlg::StartRecording() {
  if (HasRecording()) return true;
  if (!UpdateData(TRUE)) return false;
  SaveSettings();
  // Puts the monitor in the format just read from the fields; UpdateDisplays takes the frame size
  // for the elapsed time from it.
  if (!RestartMonitoring()) return false;
  bool madeFile = false;
  if (Activation() != RECORD_OPTIONS::ACT_PROMPT) {
    CMainFrame* frame = Frame();
    std::string folder = frame ? frame->GetOptions().FolderPath : std::string();
    MakeAbsoluteAppDataPath(folder);
    std::error_code error;
    // An error is not handled here: without the folder no file can be made, and the empty path
    // below leads to the message.
    std::filesystem::create_directories(folder, error);
    const std::string path = CreateUniqueRecordingFile(folder, std::time(nullptr));
    if (path.empty()) {
      AfxMessageBox("Can't create a recording file in '" + folder + "'.",
                    MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    m_OutputPath = path;
    madeFile = true;
    UpdateCaption();
  }
  // Record sets up the file and buffer; Pause(false) then starts the capture and, if chosen,
  // playback along with it.
  if (!m_Capture.Record(m_OutputPath, static_cast<uint32_t>(m_Channels),
                        static_cast<uint32_t>(m_SampleRate), static_cast<uint32_t>(m_SampleSize)) ||
      !Pause(false)) {
    // Closed before the count is read, since closing may still write audio from the buffer and the
    // file is then worth keeping.
    m_Capture.Close();
    // A name reserved for this recording is not left behind empty.
    if (madeFile && m_Capture.GetBytesWritten() == 0) ::unlink(m_OutputPath.c_str());
    UpdateControls();
    return false;
  }
  // From here on a click on the second button reaches OnPauseButton instead of OnCancel. Stop
  // gives it back its old ID.
  if (CWnd* second = GetDlgItem(IDCANCEL)) second->GetWx()->SetId(IDC_PAUSE);
  UpdateDisplays();
  UpdateControls();
  if (CWnd* first = GetDlgItem(IDOK)) GotoDlgCtrl(first);
  return true;
}

// Stops or starts the capture without closing the file; Pause(false) also makes the first start of
// a recording. Synchronized playback follows only if the capture call succeeded, so the two don't
// drift apart on a failure.
bool CRecordDlg::Pause(bool pause) {
  const bool ok = pause ? m_Capture.StopBuffer() : m_Capture.Start();
  if (ok && m_SyncPlayback)
    if (CMainFrame* frame = Frame()) frame->Play(!pause);
  UpdateControls();
  return ok;
}

void CRecordDlg::OnPauseButton() {
  if (GetState() == RecordState::Recording) {
    // The dialog's own question, which takes its input too: a box of the main window's would
    // leave it to the person while a modal dialog of the main window is open.
    if (MessageBox(LoadString(313), {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
      Pause(true);
    return;
  }
  Pause(false);
}

// Ends the recording, if there is one, and then acts on the flags: STOP_OPEN opens the file if the
// checkbox is set and audio was written, STOP_CLOSE destroys the window. With neither, the dialog
// stays ready for another recording. Returns false, with the recording still in place, if the
// capture can't be stopped.
bool CRecordDlg::Stop(int flags) {
  if (HasRecording()) {
    if (!Pause(true)) return false;
    m_Capture.Close();
    UpdateControls();
    // Picks up the checkboxes, which stay enabled during a recording, so that a late change to
    // "Open recording" counts.
    UpdateData(TRUE);
    // The count includes the audio the close took from the buffer. A modal dialog of the main
    // window leaves this dialog its input; what it works on (the active document) stays while it
    // is open, so the recording opens once it has gone.
    if ((flags & STOP_OPEN) && m_OpenRecording && m_Capture.GetBytesWritten() > 0)
      ui::AfterModalDialogs([path = m_OutputPath] {
        if (CDocManager* manager = AfxGetDocManager()) manager->OpenDocumentFile(path);
      });
  }
  if (flags & STOP_CLOSE) {
    DestroyWindow();
    return true;
  }
  if (CWnd* second = GetDlgItem(IDC_PAUSE)) second->GetWx()->SetId(IDCANCEL);
  UpdateControls();
  return true;
}

bool CRecordDlg::ConfirmStop() {
  // Asks only in prompt mode and only if there is a recording to lose; otherwise stopping is
  // agreed to at once.
  if (GetState() == RecordState::Idle || Activation() != RECORD_OPTIONS::ACT_PROMPT) return true;
  ShowAndActivate();
  // The dialog's own box: the window manager activates the dialog only later, and a box over the
  // window active now (the main window, where Exit was chosen) would stand behind the dialog.
  return MessageBox(LoadString(318), {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CRecordDlg::ShowAndActivate() {
  if (IsIconic()) ShowWindow(SW_RESTORE);
  ShowWindow(SW_SHOW);
  // Raised and focused; the kit's SetForegroundWindow also asks for attention, which crashes
  // the toolkit on a display without a window manager.
  BringWindowToTop();
  if (GetWx()) GetWx()->SetFocus();
}

void CRecordDlg::OnOK() {
  // The same button starts and stops; UpdateControls changes its text to suit the state.
  if (HasRecording())
    Stop(1 | STOP_OPEN | STOP_CLOSE);
  else
    StartRecording();
}

void CRecordDlg::OnCancel() {
  // Keeps OnFormatChange from validating fields as the focus leaves them, and OnDestroy from
  // saving the settings of a cancelled dialog.
  m_bClosing = true;
  Stop(1 | STOP_OPEN | STOP_CLOSE);
}

LRESULT CRecordDlg::OnHalfWritten(WPARAM, LPARAM) {
  m_Capture.AcknowledgeHalfWritten();
  UpdateDisplays();
  return 0;
}

LRESULT CRecordDlg::OnCaptureError(WPARAM, LPARAM) {
  // Ends the recording like a normal stop, so audio written before the error is kept and can still
  // be opened.
  Stop(STOP_OPEN | STOP_CLOSE);
  return 0;
}

// Each tick reads the monitor once, updates the meter and, in sound mode, lets the trigger start
// or stop a recording.
void CRecordDlg::OnTimer(UINT_PTR) {
  if (m_Monitor.HasBuffer()) {
    if (!m_Monitor.ReadLatest()) {
      // After this HasBuffer is false, so later ticks don't repeat the failing read; StartMonitor
      // can bring the monitor back.
      m_Monitor.CloseMonitor();
    } else {
      const std::vector<double> levels = PeakMeterLevels(m_Monitor.GetWave());
      m_Meter.SetLevels(levels);
      const RECORD_OPTIONS* options = Options();
      if (options && options->Activation == RECORD_OPTIONS::ACT_SOUND) {
        double maxLevel = 0;
        // The loudest channel decides, so sound on one channel is enough to start a recording.
        for (const double level : levels) maxLevel = std::max(maxLevel, level);
        // Set again on each tick, so changed options take effect while the dialog is open.
        m_Trigger.Configure(options->StartLevel, options->StartDuration, options->StopLevel,
                            options->StopDuration);
        switch (m_Trigger.Tick(CSoundTrigger::LevelFromMeter(maxLevel), HasRecording())) {
          case CSoundTrigger::START: StartRecording(); break;
          // Without flags the dialog stays open and waits for the next sound, which goes to a new
          // file.
          case CSoundTrigger::STOP: Stop(0); break;
          default: break;
        }
      }
    }
  }
  // During a recording OnHalfWritten refreshes the free space through UpdateDisplays, so the timer
  // does it only while idle.
  if (GetWx() && GetState() == RecordState::Idle) UpdateFreeSpace();
}

void CRecordDlg::UpdateDisplays() {
  const uint64_t bytes = m_Capture.GetBytesWritten();
  const engine::CWave& format = m_Monitor.GetWave();
  // The time comes from the bytes written and not from a clock, so pauses don't count: 96000 bytes
  // of 16-bit mono at 16000 Hz are 48000 frames, or 3 seconds.
  m_Elapsed.SetWindowText(
      RecordElapsedText(bytes, format.GetFrameSize(), static_cast<uint32_t>(m_SampleRate)));
  std::string size;
  FormatByteSize(size, static_cast<long long>(bytes));
  m_RecordSize.SetWindowText(size);
  UpdateFreeSpace();
}

void CRecordDlg::UpdateFreeSpace() {
  std::string folder = m_OutputFolder;
  if (folder.empty()) {
    CMainFrame* frame = Frame();
    folder = frame ? frame->GetOptions().FolderPath : std::string();
    MakeAbsoluteAppDataPath(folder);
  }
  // The nearest existing folder on the way: the recordings folder may not exist yet.
  std::filesystem::path path(folder);
  std::error_code error;
  // The root is its own parent, so the last test ends the loop there; a relative path can end up
  // empty, which the check below catches.
  while (!path.empty() && !std::filesystem::exists(path, error) && path != path.parent_path())
    path = path.parent_path();
  struct statvfs info {};
  if (path.empty() || ::statvfs(path.c_str(), &info) != 0) return;
  std::string text;
  // Counts the blocks open to ordinary users, without those reserved for root: 262144 blocks of
  // 4096 bytes are 1 GiB.
  FormatByteSize(text,
                 static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize));
  // This runs on every idle tick, so the control is touched only if the text has changed.
  if (text == m_FreeSpaceText) return;
  m_FreeSpaceText = text;
  m_FreeSpace.SetWindowText(text);
}

// Sets every control that depends on the recording state from that state alone, so it can be
// called at any time and in any order with the actions that change it.
void CRecordDlg::UpdateControls() {
  if (!GetWx()) return;
  const RecordState state = GetState();
  const bool idle = state == RecordState::Idle;
  for (const int id : {IDC_CHANNELS, IDC_SAMPLE_RATE, IDC_SAMPLE_SIZE, IDC_CHANNELS_LABEL,
                       IDC_SAMPLE_RATE_LABEL, IDC_SAMPLE_SIZE_LABEL})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(idle);
  const RecordStateLook& look = LookOf(state);
  m_Status.SetWindowText(look.statusText);
  if (wxWindow* status = m_Status.GetWx()) {
    // A negative colour in the look means the control's default, which the toolkit restores for
    // wxNullColour.
    status->SetBackgroundColour(look.statusColour < 0 ? wxNullColour : ColourOf(look.statusColour));
    status->SetForegroundColour(look.textColour < 0 ? wxNullColour : ColourOf(look.textColour));
    status->Refresh();
  }
  if (CWnd* first = GetDlgItem(IDOK)) first->SetWindowText(look.firstButtonText);
  CWnd* second = GetDlgItem(idle ? IDCANCEL : IDC_PAUSE);
  // The button may still have its other ID: StartRecording and Stop both get here before they
  // change it. Without the second lookup its text would lag behind the state.
  if (!second) second = GetDlgItem(idle ? IDC_PAUSE : IDCANCEL);
  if (second) second->SetWindowText(look.secondButtonText);
}

void CRecordDlg::OnSize(UINT nType, int cx, int cy) {
  CPersistDlg::OnSize(nType, cx, cy);
  // The toolkit keeps the smallest size as a window size, counting the frame it knew when it was
  // set; the frame is known for certain only once the window is on the screen. Set again, the
  // smallest client size stays the template's whatever frame the window got.
  if (m_MinSize.cx > 0 && GetWx()) GetWx()->SetMinClientSize(wxSize(m_MinSize.cx, m_MinSize.cy));
  m_Resize.OnSize();
}

void CRecordDlg::OnDestroy() {
  CPersistDlg::OnDestroy();
  // The timer and captures end before the early return below, so a dialog that failed to open
  // releases them too.
  KillTimer(kTimerId);
  m_Capture.Destroy();
  m_Monitor.Destroy();
  if (m_bCreateFailed) return;
  if (!m_bClosing) SaveSettings();
  // Posted and not sent, so the frame handles it after this method has returned and can still tell
  // by the pointer which dialog closed.
  if (CMainFrame* frame = Frame(); frame && m_bNotifyFrame)
    frame->PostMessage(UWM_RECORD_DLG_CLOSED, reinterpret_cast<WPARAM>(this));
}

}  // namespace sondrix
