// The voice recorder as a real dialog on the null capture device, and without any device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dialer/windows/DlgRecorder.h"
#include "gui_world.h"
#include "platform/dialogs.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"

namespace dialer {
namespace {

namespace fs = std::filesystem;
namespace audio = platform::audio;

const std::vector<audio::DeviceInfo> kNullMicrophone = {
    {audio::kNullDeviceId, "Silent test microphone", true}};

TEST(RecorderDialog, RecordsFromTheChosenDeviceAndAppliesTheFile) {
  const fs::path path = GuiWorld::root / "greeting.wav";
  platform::ScriptedMessageBoxes boxes;
  CDlgRecorder dialog(path.string(), nullptr, kNullMicrophone);
  bool recordedWhileOpen = false;
  ui::testing::RunSoon([&] {
    ui::testing::Spin(200);
    EXPECT_EQ(dialog.GetDlgItemText(CDlgRecorder::IDC_FILE_PATH), path.string());
    ui::testing::ClickButton(&dialog, IDOK);  // nothing recorded yet
    ui::testing::ClickButton(&dialog, CDlgRecorder::IDC_START_STOP);
    EXPECT_EQ(dialog.GetDlgItemText(CDlgRecorder::IDC_START_STOP), "Stop recording");
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    ui::testing::Spin(1200);
    ui::testing::Screenshot(&dialog, "recorder_recording");
    ui::testing::ClickButton(&dialog, CDlgRecorder::IDC_START_STOP);
    EXPECT_EQ(dialog.GetDlgItemText(CDlgRecorder::IDC_START_STOP), "Start recording");
    recordedWhileOpen = fs::exists(path);
    ui::testing::ClickButton(&dialog, IDOK);
  });
  // The dialog comes up at the person's word (Tools > Record Voice Greeting File in the main
  // window, which this test leaves out).
  ui_test::ActivationCheck::PersonActs();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(recordedWhileOpen);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "Please press 'Start recording' button to record the voice message file!");
  // A second of the null device at least, whole periods, and a header that says so.
  ASSERT_TRUE(fs::exists(path));
  const auto size = fs::file_size(path);
  EXPECT_GE(size, WaveRecorder::kHeaderBytes + 32000u);
  EXPECT_EQ((size - WaveRecorder::kHeaderBytes) % 3200, 0u);
  EXPECT_EQ(dialog.LastError(), "");
}

TEST(RecorderDialog, WithoutACaptureDeviceItSaysSoAndCancels) {
  const fs::path path = GuiWorld::root / "never.wav";
  platform::ScriptedMessageBoxes boxes;
  CDlgRecorder dialog(path.string(), nullptr, std::vector<audio::DeviceInfo>{});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text, "NO Microphone Devices Found..");
  EXPECT_EQ(boxes.Boxes()[0].request.flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace dialer
