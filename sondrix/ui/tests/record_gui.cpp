// Recording and the transport bars on the real frame under the X display: a start in record
// mode records the greeting format from the clocked null device; the record dialog's states; the
// navigation, pitch and volume bars.
#include "sondrix/engine/WaveProcess.h"
#include "sondrix/engine/device/CaptureHeader.h"
#include "sondrix/HotKeys.h"
#include "sondrix/MainFrame.h"
#include "sondrix/RecordDlg.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/docview.h"
#include "ui/msgbox.h"
#include "ui/testing.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/aui/aui.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sondrix {
namespace {

namespace fs = std::filesystem;

// The fields of a WAVE file's format chunk and the size of its data chunk.
struct WaveHeader {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint32_t dataBytes = 0;
  bool ok = false;
};

WaveHeader ReadWaveHeader(const fs::path& path) {
  WaveHeader header;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return header;
  bool fmt = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
      std::memcpy(&header.channels, &bytes[at + 10], 2);
      std::memcpy(&header.rate, &bytes[at + 12], 4);
      std::memcpy(&header.bits, &bytes[at + 22], 2);
      fmt = true;
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      header.dataBytes = size;
      header.ok = fmt && at + 8 + size <= bytes.size();
      return header;
    }
    at += 8 + size + (size & 1);
  }
  return header;
}

class RecordGuiTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args, int activation) {
    m_scratch.emplace("sondrix-record");
    m_dir = m_scratch->Path();
    fs::create_directories(m_dir / "config");
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    m_app = std::make_unique<CSondrixApp>(std::move(args));
    ui::SetRunningApp(m_app.get());
    ASSERT_TRUE(m_app->InitInstance());
    // The capture device and the recordings folder, as chosen in the options.
    COptionsInfo& options = Frame().GetOptions();
    options.RecordDevice = "none";
    options.FolderPath = (m_dir / "recordings").string();
    options.Record.Activation = activation;
    // Playback on the null device too.
    const COptionsInfo previous = options;
    options.PlayDevice = "none";
    Frame().ApplyOptions(previous);
  }
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    m_app.reset();
    unsetenv("XDG_CONFIG_HOME");
    m_scratch.reset();
  }
  CMainFrame& Frame() { return *m_app->GetMainFrame(); }
  std::vector<fs::path> Recordings() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(m_dir / "recordings", error))
      files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  std::unique_ptr<CSondrixApp> m_app;
  std::optional<test_support::TempFolder> m_scratch;
  fs::path m_dir;
};

TEST_F(RecordGuiTest, RecordModeRecordsTheGreetingFormatFromTheNullDevice) {
  // Prompt would ask for a file: record mode turns it into One touch, which records at once.
  Start({"-r"}, RECORD_OPTIONS::ACT_PROMPT);
  ASSERT_TRUE(ui::testing::RunUntil([&] {
    return Frame().GetRecordDlg() && Frame().GetRecordDlg()->GetState() == RecordState::Recording;
  }));
  EXPECT_EQ(Frame().GetOptions().Record.Activation, RECORD_OPTIONS::ACT_ONE_TOUCH);
  CRecordDlg* dialog = Frame().GetRecordDlg();
  ui::testing::Spin(1300);
  EXPECT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_STATUS), "RECORD");
  EXPECT_EQ(dialog->GetDlgItemText(IDOK), "&Stop");
  EXPECT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_PAUSE), "&Pause");
  EXPECT_FALSE(dialog->GetDlgItem(CRecordDlg::IDC_CHANNELS)->IsWindowEnabled());
  EXPECT_NE(dialog->GetDlgItemText(CRecordDlg::IDC_ELAPSED), "");
  ui::testing::Spin(200);
  ui::testing::Screenshot(dialog, "sondrix_record_dialog_recording");

  // Paused, then stopped by the stop hot key: the dialog closes without opening the file.
  ASSERT_TRUE(dialog->Pause(true));
  EXPECT_EQ(dialog->GetState(), RecordState::Paused);
  EXPECT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_STATUS), "PAUSE");
  EXPECT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_PAUSE), "&Resume");
  const std::string path = dialog->GetOutputPath();
  Frame().OnHotKey(RECORD_OPTIONS::HK_STOP);
  ASSERT_TRUE(ui::testing::RunUntil([&] { return Frame().GetRecordDlg() == nullptr; }));
  EXPECT_EQ(AfxGetDocManager()->GetOpenDocumentCount(), 0);

  const std::vector<fs::path> files = Recordings();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].string(), path);
  // "YYYY-MM-DD_HH-MM-SS.wav"
  EXPECT_EQ(files[0].filename().string().size(), 23u);
  const WaveHeader header = ReadWaveHeader(files[0]);
  ASSERT_TRUE(header.ok);
  EXPECT_EQ(header.channels, 1);
  EXPECT_EQ(header.rate, 16000u);
  EXPECT_EQ(header.bits, 16);
  // About a second of audio at 32000 bytes a second.
  EXPECT_GT(header.dataBytes, 16000u);
  EXPECT_EQ(header.dataBytes % 2, 0u);
}

TEST_F(RecordGuiTest, SoundActivationWaitsAndTheDialogShowsIdle) {
  // The null device is silent: a Sound-activated dialog waits for the start level.
  Start({}, RECORD_OPTIONS::ACT_SOUND);
  ASSERT_TRUE(Frame().ShowRecordDlg(true));
  CRecordDlg* dialog = Frame().GetRecordDlg();
  ASSERT_NE(dialog, nullptr);
  ui::testing::Spin(500);
  EXPECT_EQ(dialog->GetState(), RecordState::Idle);
  EXPECT_EQ(dialog->GetDlgItemText(CRecordDlg::IDC_STATUS), "STOP");
  EXPECT_EQ(dialog->GetDlgItemText(IDOK), "Start");
  EXPECT_EQ(dialog->GetDlgItemText(IDCANCEL), "Cancel");
  EXPECT_NE(dialog->GetDlgItemText(CRecordDlg::IDC_FREE_SPACE), "");
  ui::testing::Screenshot(dialog, "sondrix_record_dialog_idle");
  // Channels out of range: nothing starts.
  ui::testing::SetText(dialog, CRecordDlg::IDC_CHANNELS, "101");
  {
    platform::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(dialog->StartRecording());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
  }
  EXPECT_TRUE(Recordings().empty());
  ui::testing::SetText(dialog, CRecordDlg::IDC_CHANNELS, "1");
  // The stop hot key without a recording does nothing; the Record command closes nothing.
  Frame().OnHotKey(RECORD_OPTIONS::HK_STOP);
  EXPECT_EQ(Frame().GetRecordDlg(), dialog);
  // The desktop takes a start key (Ctrl+Alt+F11) and gives it back.
  {
    CHotKeys keys;
    EXPECT_TRUE(keys.Register(RECORD_OPTIONS::HK_START, (3u << 16) | 0x7A));
    EXPECT_TRUE(keys.Register(RECORD_OPTIONS::HK_START, 0));
  }
  // Cancel closes the dialog.
  ui::testing::ClickButton(dialog, IDCANCEL);
  ASSERT_TRUE(ui::testing::RunUntil([&] { return Frame().GetRecordDlg() == nullptr; }));
}

TEST_F(RecordGuiTest, ClosingWhileRecordingAsksOnlyWithPrompt) {
  Start({}, RECORD_OPTIONS::ACT_PROMPT);
  CRecordDlg* dialog = nullptr;
  {
    // Opened recording (One touch), then closed as a Prompt recording would be.
    Frame().GetOptions().Record.Activation = RECORD_OPTIONS::ACT_ONE_TOUCH;
    ASSERT_TRUE(Frame().ShowRecordDlg(true));
    Frame().GetOptions().Record.Activation = RECORD_OPTIONS::ACT_PROMPT;
    dialog = Frame().GetRecordDlg();
    ASSERT_NE(dialog, nullptr);
  }
  ASSERT_EQ(dialog->GetState(), RecordState::Recording);
  {
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    Frame().SendMessage(WM_CLOSE);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Stop recording?");
  }
  EXPECT_NE(Frame().GetWx(), nullptr);
  EXPECT_EQ(Frame().GetRecordDlg(), dialog) << "No keeps everything open";
  // With One touch the frame closes without asking; the recording's file is finished.
  Frame().GetOptions().Record.Activation = RECORD_OPTIONS::ACT_ONE_TOUCH;
  EXPECT_TRUE(Frame().CanCloseWhileRecording());
}

TEST_F(RecordGuiTest, TransportBarsFollowTheActiveView) {
  Start({}, RECORD_OPTIONS::ACT_PROMPT);
  // A 44.1 kHz document of five seconds.
  engine::CWave wave;
  wave.SetFormat(1, 44100, 16);
  wave.SetFrameCount(44100 * 5);
  for (int f = 0; f < wave.GetFrameCount(); ++f)
    wave.SetSample(0, f, static_cast<int32_t>(9000 * std::sin(f / 20.0)));
  const std::string path = (m_dir / "tone.wav").string();
  wave.Write(path);
  wave.Empty();
  CDocument* doc = AfxGetDocManager()->OpenDocumentFile(path);
  ASSERT_NE(doc, nullptr);
  ui::testing::Spin(300);
  CNavBar& nav = Frame().GetNavBar();
  CSondrixView* view = Frame().GetActiveSondrixView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(nav.GetDlgItem(CNavBar::IDC_NAV_POSITION)->IsWindowEnabled());
  EXPECT_EQ(nav.GetDlgItemText(CNavBar::IDC_NAV_POSITION), "0:00:00");

  // Typing a time and pressing Enter moves the cursor.
  ui::testing::SetText(&nav, CNavBar::IDC_NAV_POSITION, "0:0:1.25");
  nav.GetDlgItem(CNavBar::IDC_NAV_POSITION)->SetFocus();
  DlgKey enter;
  enter.vk = 0x0D;
  enter.focusInEdit = true;
  nav.PreTranslateKey(enter);
  EXPECT_EQ(view->GetModel().GetCursor(), 44100 * 1.25);
  EXPECT_EQ(nav.GetDlgItemText(CNavBar::IDC_NAV_POSITION), "0:00:01.25");

  // A start past the end collapses the selection; with the length shown, a length follows.
  ui::testing::SetText(&nav, CNavBar::IDC_NAV_START, "0:0:2");
  view->SetSelection(0, 44100);
  nav.AcceptField(CNavFieldTexts::START);
  EXPECT_EQ(view->GetModel().GetSelStart(), 88200);
  EXPECT_EQ(view->GetModel().GetSelEnd(), 88200);
  nav.ToggleShowLength();
  ui::testing::SetText(&nav, CNavBar::IDC_NAV_END, "0:0:1");
  nav.AcceptField(CNavFieldTexts::END);
  EXPECT_EQ(view->GetModel().GetSelEnd(), 88200 + 44100);
  EXPECT_EQ(nav.GetDlgItemText(CNavBar::IDC_NAV_END), "0:00:01");
  nav.ToggleShowLength();
  EXPECT_EQ(nav.GetDlgItemText(CNavBar::IDC_NAV_END), "0:00:03");

  // The pitch edit and the mute button reach the frame (the player takes them).
  EXPECT_EQ(Frame().GetPitchBar().GetPitch(), 0);
  CVolumeBar& volume = Frame().GetVolumeBar();
  const double before = volume.GetEffectiveVolume();
  volume.ToggleMute();
  EXPECT_EQ(volume.GetEffectiveVolume(), 0);
  // Wide enough for the tool bars and the dialog bars side by side.
  Frame().GetWx()->SetSize(0, 0, 1100, 420);
  Frame().GetAuiManager().Update();
  Frame().GetWx()->Refresh();
  ui::testing::Spin(600);
  ui::testing::Screenshot(&Frame(), "sondrix_frame_transport_bars");
  volume.ToggleMute();
  EXPECT_EQ(volume.GetEffectiveVolume(), before);

  // Play at the end of the wave starts from the beginning; Stop returns to 0.
  Frame().SetNow(1e12);
  EXPECT_EQ(view->GetModel().GetCursor(), 44100.0 * 5);
  ASSERT_TRUE(Frame().Play(true));
  ui::testing::Spin(300);
  int32_t heard = -1;
  ASSERT_TRUE(Frame().GetPlayer().GetPosition(heard));
  EXPECT_LT(heard, 44100);
  ASSERT_TRUE(Frame().Stop());
  EXPECT_EQ(view->GetModel().GetCursor(), 0);
  EXPECT_EQ(nav.GetDlgItemText(CNavBar::IDC_NAV_POSITION), "0:00:00");
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  ui::testing::Spin(100);
  EXPECT_FALSE(nav.GetDlgItem(CNavBar::IDC_NAV_POSITION)->IsWindowEnabled());
  EXPECT_EQ(nav.GetDlgItemText(CNavBar::IDC_NAV_POSITION), "");
}

// The seconds a clock text of the record dialog shows ("0:00:02", "0:00:01.5"), -1 when it is
// not one.
double ClockSeconds(const std::string& text) {
  unsigned hours = 0, minutes = 0;
  double seconds = 0;
  return std::sscanf(text.c_str(), "%u:%u:%lf", &hours, &minutes, &seconds) == 3
             ? hours * 3600.0 + minutes * 60.0 + seconds
             : -1;
}

// Holds the window's thread in the question the main window's close box asks while recording,
// the toolkit's own box, for `ms` milliseconds after the box shows, and answers No.
void AskToStopAndAnswerNoAfter(CMainFrame& frame, int ms) {
  struct Question {
    wxTimer answer;
    wxDialog* box = nullptr;
    std::string text;
    bool over = false;
  };
  auto question = std::make_shared<Question>();
  question->answer.Bind(wxEVT_TIMER, [question](wxTimerEvent&) {
    if (!question->over) question->box->EndModal(wxID_NO);
  });
  // Looks for the box from the loop that runs while it is up.
  auto whenShown = std::make_shared<std::function<void()>>();
  *whenShown = [question, weak = std::weak_ptr(whenShown), ms] {
    if (question->over) return;
    for (wxWindow* window : wxTopLevelWindows) {
      if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
        question->box = dialog;
    }
    if (!question->box) {
      if (auto again = weak.lock()) ui::testing::RunSoon(*again);
      return;
    }
    for (wxWindow* child : question->box->GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child))
        question->text += text->GetLabel().utf8_string();
    }
    question->answer.StartOnce(ms);
  };
  ui::testing::RunSoon(*whenShown);
  ui::InstallDialogPresenters();
  frame.SendMessage(WM_CLOSE);
  ui::UninstallDialogPresenters();
  question->over = true;
  question->answer.Stop();
  EXPECT_EQ(question->text, "Stop recording?");
}

// Keeps the window's thread busy drawing the dialog for `ms` milliseconds, handling nothing else.
void RedrawWithoutPause(CWnd* dialog, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    dialog->GetWx()->Refresh();
    dialog->GetWx()->Update();
  }
}

// Recordings from devices that do not block (ALSA's null PCM, our own null device) while the
// window's thread is held up: in the question the main window's close box asks, or busy drawing;
// at the start, in the middle, and for longer than the second of audio the recording writes to
// its file at a time. Each file holds the time between Start and Stop, within 2 %, and the
// dialog's clock is never ahead of the file nor of the time since Start.
TEST_F(RecordGuiTest, RecordingsHoldTheTimeRecordedWhateverTheWindowsThreadDoes) {
  using Clock = std::chrono::steady_clock;
  Start({}, RECORD_OPTIONS::ACT_SOUND);
  ASSERT_EQ(Frame().GetOptions().RecordBufferSize, 1000);
  const struct {
    const char* device;
    bool question;  // else busy drawing
    int atMs, forMs;
  } cases[] = {
      {"null", true, 0, 500},  {"null", false, 700, 500}, {"null", true, 300, 1200},
      {"none", false, 0, 500}, {"none", true, 700, 500},  {"none", false, 300, 1200},
  };
  constexpr int kRecordingMs = 2000;
  constexpr double kBytesPerSecond = 32000;  // 16 kHz 16-bit mono
  constexpr double kPeriod = 0.01;           // what a device hands over at a time
  CRecordDlg* dialog = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.device << (c.question ? ", question" : ", drawing")
                                    << " at " << c.atMs << " ms for " << c.forMs << " ms");
    COptionsInfo& options = Frame().GetOptions();
    if (options.RecordDevice != c.device) {
      // A new device: the dialog opens on it, idle (the null devices are silent).
      if (dialog) {
        ASSERT_TRUE(dialog->Stop(CRecordDlg::STOP_CLOSE));
      }
      ASSERT_TRUE(ui::testing::RunUntil([&] { return Frame().GetRecordDlg() == nullptr; }));
      const COptionsInfo previous = options;
      options.RecordDevice = c.device;
      Frame().ApplyOptions(previous);
      options.Record.Activation = RECORD_OPTIONS::ACT_SOUND;
      ASSERT_TRUE(Frame().ShowRecordDlg(true));
      dialog = Frame().GetRecordDlg();
      ASSERT_NE(dialog, nullptr);
      ui::testing::Spin(200);
    }
    // One touch names the file; Prompt makes the close box ask.
    options.Record.Activation = RECORD_OPTIONS::ACT_ONE_TOUCH;
    const Clock::time_point beforeStart = Clock::now();
    ASSERT_TRUE(dialog->StartRecording());
    const Clock::time_point afterStart = Clock::now();
    options.Record.Activation = RECORD_OPTIONS::ACT_PROMPT;
    const std::string path = dialog->GetOutputPath();
    // The most the clock was ever ahead of the file, and of the time since Start.
    double lastClock = 0, aheadOfFile = -1e9, aheadOfTime = -1e9;
    const auto watchUntil = [&](int ms) {
      ASSERT_TRUE(ui::testing::RunUntil([&] {
        const double clock = ClockSeconds(dialog->GetDlgItemText(CRecordDlg::IDC_ELAPSED));
        std::error_code error;
        const double file =
            (static_cast<double>(fs::file_size(path, error)) - engine::kCaptureHeaderSize) /
            kBytesPerSecond;
        const double since = std::chrono::duration<double>(Clock::now() - beforeStart).count();
        EXPECT_GE(clock, 0);
        aheadOfFile = std::max(aheadOfFile, clock - file);
        aheadOfTime = std::max(aheadOfTime, clock - since);
        lastClock = clock;
        return Clock::now() >= afterStart + std::chrono::milliseconds(ms);
      }));
    };
    watchUntil(c.atMs);
    if (c.question)
      AskToStopAndAnswerNoAfter(Frame(), c.forMs);
    else
      RedrawWithoutPause(dialog, c.forMs);
    ASSERT_EQ(dialog->GetState(), RecordState::Recording);
    watchUntil(kRecordingMs);
    const Clock::time_point beforeStop = Clock::now();
    ASSERT_TRUE(dialog->Stop(0));
    const Clock::time_point afterStop = Clock::now();

    const WaveHeader header = ReadWaveHeader(path);
    ASSERT_TRUE(header.ok);
    const double seconds = header.dataBytes / kBytesPerSecond;
    const double longest = std::chrono::duration<double>(afterStop - beforeStart).count();
    const double shortest = std::chrono::duration<double>(beforeStop - afterStart).count();
    EXPECT_LE(seconds, longest * 1.02) << "recorded in " << longest << " s";
    EXPECT_GE(seconds, shortest * 0.98) << "recorded in " << shortest << " s";
    EXPECT_LE(aheadOfFile, 0) << "the clock was ahead of the file";
    EXPECT_LE(aheadOfTime, kPeriod) << "the clock was ahead of the time since Start";
    EXPECT_LE(lastClock, seconds);
  }
  ASSERT_NE(dialog, nullptr);
  ui::testing::Spin(300);
  ui::testing::Screenshot(dialog, "sondrix_record_dialog_after_held_recordings");
  dialog->Stop(CRecordDlg::STOP_CLOSE);
}

}  // namespace
}  // namespace sondrix
