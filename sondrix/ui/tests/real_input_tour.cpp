// The editor as a person uses it, on a desktop of its own with openbox, driven only by the
// pointer and the keyboard through the X server: open a file from the File dialog, select with
// the mouse, delete the selection with its key, undo with Ctrl+Z, save under another name, and
// run an effect from the Audio menu by its mnemonic. A screenshot is kept at every step.
#include "platform/audio/audio_device.h"
#include "platform/dialogs.h"
#include "sondrix/DocManagerEx.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/testing.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace sondrix {
namespace {

using namespace engine;

const auto* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new ui_test::DesktopEnvironment(1280, 1024));

class RealInputTour : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    ui::SetRunningApp(&app);
    ASSERT_TRUE(app.InitInstance());
    // No sound device on the test machine: the player plays to the null device, so no box
    // stands in the way.
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
    auto* frame = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([frame] { return frame->IsActive(); }));
    ui::testing::Spin(200);
  }
  void TearDown() override {
    if (app.GetDocManager()) app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
    app.ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    unsetenv("XDG_CONFIG_HOME");
  }
  CMainFrame& Frame() { return *app.GetMainFrame(); }
  void Shot(const std::string& name) {
    ui::testing::Spin(150);
    EXPECT_FALSE(ui_test::SaveScreenshot(ui_test::FrameRectOf(Frame().GetWx()), name).empty());
  }
  // Presses `chord`, which opens a file dialog, and answers it with `path` as a person types:
  // the dialog runs its own loop until it closes, so the answer comes from a second keyboard
  // (its own connection to the server) on a thread of its own.
  void AnswerFileDialog(const std::string& chord, const std::string& path, bool open) {
    std::thread person([path, open] {
      ui_test::RealInput keyboard;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      keyboard.Key(open ? "ctrl+l" : "ctrl+a");  // the location field; the name field
      keyboard.Flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      keyboard.Type(path);
      keyboard.Flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      keyboard.Key("Return");
      keyboard.Flush();
    });
    input.Key(chord);
    ui_test::Settle(input);
    person.join();
    ui_test::Settle(input);
  }

  // Opens `path` as the recent-files list does and waits until its view shows it.
  CSondrixView* Open(const std::string& path) {
    if (!app.GetDocManager() || !app.GetDocManager()->OpenDocumentFile(path)) return nullptr;
    if (!ui_test::WaitFor([this] {
          CSondrixView* view = Frame().GetActiveSondrixView();
          return view && !view->IsFitPending();
        }))
      return nullptr;
    return Frame().GetActiveSondrixView();
  }

  test_support::TempFolder folder{"sondrix-tour"};
  CSondrixApp app;
  ui_test::RealInput input;
};

TEST_F(RealInputTour, OpenSelectDeleteUndoSaveAsAndAnEffect) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(16000);
  for (int f = 0; f < 16000; ++f) tone.SetSample(0, f, (f % 80) * 300 - 12000 + f / 4);
  const std::string path = folder.File("tour.wav");
  tone.Write(path);

  // Open: Ctrl+O and the file's path.
  AnswerFileDialog("ctrl+o", path, true);
  ASSERT_TRUE(ui_test::WaitFor([this] {
    CSondrixView* view = Frame().GetActiveSondrixView();
    return view && !view->IsFitPending();
  })) << "the file did not open";
  CSondrixView* view = Frame().GetActiveSondrixView();
  CSondrixDoc* doc = view->GetDocument();
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 16000);
  Shot("sondrix_tour_1_opened");

  // Select a quarter of the wave with the mouse.
  const ui_test::ScreenRect area = ui_test::ScreenRectOf(view);
  ASSERT_FALSE(area.Empty());
  const int y = area.y + area.height / 4;
  // Pressed, moved in steps that the program sees one by one, released.
  input.MoveTo(area.x + area.width / 4, y);
  ui_test::Settle(input);
  input.Button(1, true);
  ui_test::Settle(input);
  for (int step = 1; step <= 8; ++step) {
    input.MoveTo(area.x + area.width / 4 + step * area.width / 32, y);
    ui_test::Settle(input);
  }
  input.Button(1, false);
  ui_test::Settle(input);
  const double start = view->GetModel().GetSelStart();
  const double end = view->GetModel().GetSelEnd();
  EXPECT_NEAR(start, 4000, 400);
  EXPECT_NEAR(end, 8000, 400);
  Shot("sondrix_tour_2_selected");

  // Delete it with its key.
  input.Key("Delete");
  ui_test::Settle(input);
  const int32_t kept = doc->m_Wave.GetFrameCount();
  EXPECT_NEAR(kept, 16000 - (end - start), 1);
  EXPECT_LT(kept, 16000);
  Shot("sondrix_tour_3_deleted");

  // Undo with Ctrl+Z.
  input.Key("ctrl+z");
  ui_test::Settle(input);
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 16000);
  EXPECT_EQ(doc->m_Wave.GetSample(0, 5000), tone.GetSample(0, 5000));
  Shot("sondrix_tour_4_undone");

  // Save As from the File menu by its mnemonics, under another name.
  const std::string copy = folder.File("tour copy.wav");
  input.Key("alt+f");
  ui_test::Settle(input);
  AnswerFileDialog("a", copy, false);
  ASSERT_TRUE(ui_test::WaitFor([&] { return std::filesystem::exists(copy); }))
      << "nothing was saved";
  EXPECT_EQ(doc->GetPathName(), copy);
  CWave saved;
  saved.Read(copy);
  EXPECT_EQ(saved.GetFrameCount(), 16000);
  Shot("sondrix_tour_5_saved_as");

  // Invert from the Audio menu by its mnemonics (Alt+A, I); the whole wave, nothing selected.
  input.Key("Escape");
  ui_test::Settle(input);
  input.Key("alt+a");
  ui_test::Settle(input);
  input.Key("i");
  ui_test::Settle(input);
  ASSERT_TRUE(
      ui_test::WaitFor([&] { return doc->m_Wave.GetSample(0, 100) != tone.GetSample(0, 100); }));
  EXPECT_EQ(doc->m_Wave.GetSample(0, 100), -tone.GetSample(0, 100));
  Shot("sondrix_tour_6_inverted");
}

// The keys the menus show beside Options, Metadata and Export open their dialogs.
TEST_F(RealInputTour, TheMenusKeysOpenTheirDialogs) {
  ASSERT_TRUE(input.Ready());
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  const std::string path = folder.File("keys.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  // The Edit menu, open, shows the keys beside its items (looked at in the screenshot).
  input.Key("alt+e");
  ui_test::Settle(input);
  ui::testing::Spin(200);
  ui_test::SaveScreenshot(ui_test::WorkArea(), "sondrix_keys_edit_menu");
  input.Key("Escape");
  ui_test::Settle(input);
  const struct {
    const char* chord;
    const char* title;
    const char* shot;
  } cases[] = {{"shift+o", "Options", "sondrix_keys_options"},
               {"shift+m", "Metadata", "sondrix_keys_metadata"},
               {"ctrl+e", "Export", "sondrix_keys_export"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chord);
    wxDialog* shown = nullptr;
    std::string title;
    ui_test::WhenReady answer(
        [&] {
          for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
              shown = dialog;
          return shown != nullptr;
        },
        [&] {
          title = shown->GetTitle().utf8_string();
          ui::testing::Spin(150);
          ui_test::SaveScreenshot(ui_test::FrameRectOf(shown), c.shot);
          input.Key("Escape");
          ui_test::Settle(input);
        });
    input.Key(c.chord);
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "no dialog opened";
    EXPECT_NE(title.find(c.title), std::string::npos) << title;
    EXPECT_TRUE(ui_test::WaitFor([&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) return false;
      return true;
    })) << "Escape did not close the dialog";
  }
}

// Save As with each file type: a name typed without an extension, then the type chosen in the
// dialog's list with the pointer and the keys, saves a file of that type under the name with the
// type's extension (the type's choice gives the name in the field its extension).
TEST_F(RealInputTour, SaveAsWithEachTypeGivesTheNameThatTypesExtension) {
  ASSERT_TRUE(input.Ready());
  CSndFileFormatArray types;
  std::string filter;
  ASSERT_TRUE(CDocManagerEx::BuildFilter(filter, false, &types));
  CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  for (int f = 0; f < 8000; ++f) tone.SetSample(0, f, (f % 40) * 600 - 12000);
  const std::string path = folder.File("types.wav");
  tone.Write(path);
  ASSERT_NE(Open(path), nullptr) << "the file did not open";
  CSondrixDoc* doc = Frame().GetActiveSondrixView()->GetDocument();
  platform::ScriptedMessageBoxes boxes;
  CSndFileLib library;
  ASSERT_TRUE(library.Load());

  for (int index = 0; index < types.GetSize(); ++index) {
    const CSndFileFormat& type = types[index];
    SCOPED_TRACE(type.m_Name);
    // Types the library does not write from this wave, whatever the name: SD2 only through a
    // path (the editor writes through a descriptor), WVE and XI only in subtypes the editor does
    // not choose for 16-bit samples.
    if (type.m_Code == SF_FORMAT_SD2 || type.m_Code == SF_FORMAT_WVE || type.m_Code == SF_FORMAT_XI)
      continue;
    const std::string bare = "type " + std::to_string(index);
    ui_test::ScreenRect typeList;
    ui_test::WhenReady answer(
        [&] {
          typeList = ui_test::ScreenRectOfToolkitPart("Save As", "GtkComboBoxText");
          return !typeList.Empty();
        },
        [&] {
          // The name without an extension, in the name field (which has the focus).
          input.Key("ctrl+a");
          input.Type(bare);
          ui_test::Settle(input);
          // The type: its list opened with a click, the entry chosen by the keys.
          input.Click(typeList.CentreX(), typeList.CentreY());
          ui_test::Settle(input);
          ui::testing::Spin(300);
          input.Key("Home");
          for (int step = 0; step < index; ++step) input.Key("Down");
          input.Key("Return");
          ui_test::Settle(input);
          ui::testing::Spin(200);
          if (type.m_Code == CSndFileLib::MP3_FORMAT_CODE)
            ui_test::SaveScreenshot(ui_test::FrameRectOf(ui_test::FindTopLevel("Save As")),
                                    "sondrix_save_as_mp3_chosen");
          input.Key("alt+s");
          input.Flush();
        });
    // A type whose encoder has settings asks for them once the name is chosen: its defaults.
    std::string settingsTitle;
    ui_test::WhenReady encoderSettings(
        [&] {
          for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
              settingsTitle = dialog->GetTitle().utf8_string();
          return !settingsTitle.empty();
        },
        [&] {
          input.Key("Return");
          input.Flush();
        });
    input.Key("alt+f");
    ui_test::Settle(input);
    input.Key("a");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([&] { return answer.Done(); })) << "no Save As dialog";
    const std::string saved = folder.File(bare + "." + type.m_Ext);
    const bool written = ui_test::WaitFor([&] { return std::filesystem::exists(saved); });
    EXPECT_TRUE(written) << "no " << saved << "; " << doc->GetPathName()
                         << (boxes.Boxes().empty()
                                 ? std::string()
                                 : " (" + boxes.Boxes().back().request.text + ")");
    if (!written) continue;
    EXPECT_EQ(doc->GetPathName(), saved);
    EXPECT_FALSE(std::filesystem::exists(folder.File(bare + ".wav")) && type.m_Ext != "wav");
    // What the file holds, as the sound-file library reads it (a raw file has no header).
    if (type.m_Code == SF_FORMAT_RAW) continue;
    SF_INFO info{};
    ASSERT_TRUE(library.Open(saved, SFM_READ, info)) << library.GetErrorString();
    const int expected = type.m_Code == 0                              ? SF_FORMAT_WAV
                         : type.m_Code == CSndFileLib::MP3_FORMAT_CODE ? SF_FORMAT_MPEG
                                                                       : type.m_Code;
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, expected);
    library.Close();
  }
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().request.text;
}

}  // namespace
}  // namespace sondrix
