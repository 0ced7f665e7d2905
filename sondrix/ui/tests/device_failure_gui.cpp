// Editing without a sound device: the player fails to take the wave at every step that hands it
// the changed audio, and the person is told once, not at every step. Pressing Play tells it
// again; with the null device chosen nothing is told at all. Without a capture device the record
// dialog does not open.
#include "running_app_test.h"

#include "platform/audio/audio_device.h"
#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/EditCommandRules.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"

#include <fstream>

namespace sondrix {
namespace {

using namespace engine;

class DeviceFailureTest : public RunningAppTest {
 protected:
  DeviceFailureTest() : RunningAppTest("sondrix_device") {}

  // The system's default device leads to a sound card that does not exist, on any machine.
  void BeforeStart() override {
    const std::string config = (m_dir / "asound.conf").string();
    std::ofstream(config) << "pcm.!default { type hw card 99 }\n"
                             "ctl.!default { type hw card 99 }\n";
    const char* old = std::getenv("ALSA_CONFIG_PATH");
    m_oldAlsaConfig = old ? old : "";
    m_hadAlsaConfig = old != nullptr;
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  void TearDown() override {
    RunningAppTest::TearDown();
    if (m_hadAlsaConfig)
      setenv("ALSA_CONFIG_PATH", m_oldAlsaConfig.c_str(), 1);
    else
      unsetenv("ALSA_CONFIG_PATH");
  }
  static bool DefaultDeviceOpens() {
    platform::audio::StreamConfig config;
    config.format = {44100, 2, 16};
    return platform::audio::OpenStream(config) != nullptr;
  }
  std::string WriteTone() {
    CWave wave;
    wave.SetFormat(2, 44100, 16);
    wave.SetFrameCount(44100);
    for (int f = 0; f < 44100; ++f) wave.SetSample(0, f, (f % 100) * 200 - 10000);
    const std::string path = (m_dir / "tone.wav").string();
    wave.Write(path);
    return path;
  }
  bool Command(UINT id) { return Frame().RouteCommand(id) != FALSE; }
  // Open, select all, delete, save and undo, as a person edits.
  void EditAsAPersonDoes() {
    ASSERT_NE(m_app.GetDocManager()->OpenDocumentFile(WriteTone()), nullptr);
    CSondrixView* view = Frame().GetActiveSondrixView();
    ASSERT_NE(view, nullptr);
    ui::testing::RunUntil([view] { return !view->IsFitPending(); });
    for (UINT id : {static_cast<UINT>(ID_EDIT_SELECT_ALL), static_cast<UINT>(ID_EDIT_DELETE_AUDIO),
                    ID_FILE_SAVE, static_cast<UINT>(ID_EDIT_UNDO_STEP)}) {
      EXPECT_TRUE(Command(id)) << id;
      ui::testing::Spin(20);
    }
  }
  static size_t DeviceBoxes(const platform::ScriptedMessageBoxes& boxes) {
    size_t count = 0;
    for (const auto& box : boxes.Boxes())
      if (box.request.text.rfind("DirectSound error DSERR_", 0) == 0) ++count;
    return count;
  }

  std::string m_oldAlsaConfig;
  bool m_hadAlsaConfig = false;
};

TEST_F(DeviceFailureTest, TheFailureIsToldOnceUntilPlayIsPressed) {
  if (DefaultDeviceOpens()) GTEST_SKIP() << "the default device opens on this machine";
  platform::ScriptedMessageBoxes boxes;
  EditAsAPersonDoes();
  EXPECT_EQ(DeviceBoxes(boxes), 1u);
  ASSERT_EQ(boxes.Boxes().size(), 1u) << "no other box";
  // The text and the code are the device error's own.
  EXPECT_EQ(boxes.Boxes()[0].request.text.find("DirectSound error DSERR_NODRIVER: "), 0u)
      << boxes.Boxes()[0].request.text;

  // Play stays offered and, pressed, tries the device again and tells again.
  CCmdUI play(ID_TRANSPORT_PLAY);
  Frame().RouteCommandUI(&play);
  EXPECT_TRUE(play.m_enabled);
  Command(ID_TRANSPORT_PLAY);
  EXPECT_EQ(DeviceBoxes(boxes), 2u);
  EXPECT_FALSE(Frame().IsPlaying());
  // Editing on after that tells nothing new.
  Command(ID_EDIT_REDO_STEP);
  Command(ID_EDIT_UNDO_STEP);
  EXPECT_EQ(DeviceBoxes(boxes), 2u);
}

// Without a capture device there is nothing to record from: the Record command tells so, and
// no record dialog opens on nothing.
TEST_F(DeviceFailureTest, TheRecordDialogDoesNotOpenWithoutACaptureDevice) {
  platform::audio::StreamConfig capture;
  capture.direction = platform::audio::Direction::Capture;
  if (platform::audio::OpenStream(capture)) GTEST_SKIP() << "the default device records here";
  // Sound activation asks for no file first.
  Frame().GetOptions().Record.Activation = RECORD_OPTIONS::ACT_SOUND;
  ASSERT_EQ(Frame().GetOptions().RecordDevice, "") << "the system's default device";
  platform::ScriptedMessageBoxes boxes;
  Command(ID_TRANSPORT_RECORD);
  ui::testing::Spin(100);
  EXPECT_EQ(Frame().GetRecordDlg(), nullptr);
  EXPECT_EQ(DeviceBoxes(boxes), 1u);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "no other box";
}

TEST_F(DeviceFailureTest, TheNullDeviceTellsNothing) {
  const COptionsInfo previous = Frame().GetOptions();
  Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
  platform::ScriptedMessageBoxes boxes;
  Frame().ApplyOptions(previous);
  EditAsAPersonDoes();
  Command(ID_TRANSPORT_PLAY);
  EXPECT_TRUE(Frame().IsPlaying());
  Command(ID_TRANSPORT_PLAY);  // pause
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace sondrix
