// A path typed into an Open dialog's location field and one Return open that file, as a person
// expects, whether or not the dialog's file type shows it in the list: campaigns and recordings
// are often named from another program's window, and a dialog that stays open after the Return
// looks as if it had taken the path. A save onto an existing file asks once before it replaces
// it, and No brings the chooser back for another name.
#include "input_windows.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/frame.h"
#include "ui_test/modal_dialogs.h"
#include "test_support/scoped_variable.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class FileDialogKeys : public input_test::MainFrameTest {
 protected:
  // The program names its boxes otherwise than itself, as the dialer does.
  FileDialogKeys() : MainFrameTest("File dialog keys", kBoxCaption) {}
  static constexpr const char* kBoxCaption = "Files and Keys";
  void SetUp() override {
    MainFrameTest::SetUp();
    std::filesystem::create_directories(shown);
    std::filesystem::create_directories(other);
  }
  // The dialog makes the folder of the file it answered the current one.
  void TearDown() override {
    std::filesystem::current_path(startedIn);
    MainFrameTest::TearDown();
  }
  // Opens the dialog in `shown`, and once it has the keyboard, types `typed` into its location
  // field and presses Return once. A dialog still open seconds later is cancelled, so that the
  // test fails instead of waiting for a second Return.
  std::intptr_t TypeAndReturn(CFileDialog& dialog, const std::string& typed) {
    std::chrono::steady_clock::time_point returned;
    ui_test::WhenReady type(
        [&] {
          return modals.Newest() && ui_test::ActiveWindow() != 0 &&
                 ui_test::ActiveWindow() == ui_test::FindTopLevel("Open");
        },
        [&] {
          input.Key("ctrl+l");
          input.Type(typed);
          input.Key("Return");
          input.Flush();
          returned = std::chrono::steady_clock::now();
        });
    ui_test::WhenReady giveUp(
        [&] {
          return type.Done() && modals.Newest() &&
                 std::chrono::steady_clock::now() - returned > std::chrono::seconds(8);
        },
        [&] { modals.Newest()->EndModal(wxID_CANCEL); });
    const std::intptr_t answer = dialog.DoModal();
    EXPECT_TRUE(type.Done()) << "the dialog never had the keyboard";
    EXPECT_FALSE(giveUp.Done()) << "\"" << typed << "\" and Return left the dialog open";
    return answer;
  }

  std::string File(const std::filesystem::path& folder, const std::string& name) {
    const std::string path = (folder / name).string();
    std::ofstream(path) << "<campaign/>\n";
    return path;
  }

  // The chooser keeps its settings: in memory here, not in the person's own store.
  const test_support::ScopedVariable settings{"GSETTINGS_BACKEND", "memory"};
  ui_test::ModalDialogs modals;
  const std::filesystem::path startedIn = std::filesystem::current_path();
  const test_support::TempFolder folder{"file-dialog-keys"};
  const std::filesystem::path root = folder.Path();
  const std::filesystem::path shown = root / "start";
  const std::filesystem::path other = root / "elsewhere";
};

TEST_F(FileDialogKeys, ATypedPathAndOneReturnOpenThatFile) {
  struct Case {
    const char* what;
    std::filesystem::path folder;
    const char* name;
    bool relative;  // typed as the name alone, in the folder the dialog shows
    bool named;     // the dialog starts with a file of the folder shown chosen
  };
  const Case cases[] = {
      {"a file of the type, in another folder", other, "north.xml", false, true},
      {"a file of another type, in another folder", other, "south.tvc", false, true},
      {"a file of another type, in the folder shown", shown, "east.tvc", true, true},
      {"a file of the type, in the folder shown", shown, "west.xml", true, true},
      {"a file of the type, no file chosen at the start", other, "up.xml", false, false},
      {"a file of another type, no file chosen at the start", other, "down.tvc", false, false},
      {"a file of another type, no file chosen at the start", root / "a", "down.tvc", false, false},
      {"a file of another type, no file chosen at the start", root / "b", "down.tvc", false, false},
      {"a file of another type, no file chosen at the start", root / "c", "down.tvc", false, false},
  };
  // The rows run in turn, and a dialog with no file chosen starts in the folder of the file the
  // row before opened: the last two start in a folder that lists no file of the type, where the
  // toolkit's chooser took no notice of the first Return.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File(shown, "campaign.xml");  // the folder shown is not empty
    std::filesystem::create_directories(c.folder);
    const std::string path = File(c.folder, c.name);
    // A name that begins as the typed one does, so that the field offers to complete it.
    File(c.folder, std::filesystem::path(c.name).stem().string() + "-old" +
                       std::filesystem::path(c.name).extension().string());
    CFileDialog dialog(TRUE, "xml", c.named ? (shown / "campaign.xml").string() : "",
                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, "XML Campaign Files|*.xml||", &main);
    const std::intptr_t answer = TypeAndReturn(dialog, c.relative ? std::string(c.name) : path);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(dialog.GetPathName(), path);
    ui_test::Settle(input);
  }
}

// The folder the program is in (that of the file last opened) removed under it, by another
// program: the dialog opens as usual, with no error box before it, and takes a typed path.
TEST_F(FileDialogKeys, AFolderRemovedUnderTheProgramShowsNoErrorBox) {
  const std::filesystem::path gone = root / "gone";
  std::filesystem::create_directories(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  const std::string path = File(other, "north.xml");
  // A box shown instead of the dialog is answered as a person would, with Return.
  bool boxShown = false;
  ui_test::WhenReady answerBox(
      [&] {
        wxDialog* shownNow = modals.Newest();
        const unsigned long active = ui_test::ActiveWindow();
        return shownNow && !dynamic_cast<wxFileDialog*>(shownNow) && active != 0 &&
               active != ui_test::FindTopLevel("Main frame");
      },
      [&] {
        boxShown = true;
        input.Key("Return");
        input.Flush();
      });
  CFileDialog dialog(TRUE, "xml", "", OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     "XML Campaign Files|*.xml||", &main);
  EXPECT_EQ(TypeAndReturn(dialog, path), IDOK);
  EXPECT_EQ(dialog.GetPathName(), path);
  EXPECT_FALSE(boxShown) << "an error box came before the dialog";
}

// A save dialog that asks before replacing (OFN_OVERWRITEPROMPT) asks once about the file it
// would write, the extension added to a typed name included, whether the name was typed or the
// one it started with, in a box captioned as the program's boxes are; No brings the chooser back
// with that name, Yes answers the file. Return answers No: a person who presses Return once more
// than the chooser took (its completion popup asks for one now and then) keeps the file.
TEST_F(FileDialogKeys, ASaveOntoAnExistingFileAsksOnceBeforeReplacingIt) {
  struct Case {
    const char* what;
    std::vector<const char*> existing;  // files of the folder shown
    const char* start;                  // the name the dialog starts with
    const char* typed;                  // typed over the name field; null: Return alone
    const char* asked;                  // the file asked about; null: no question
  };
  const Case cases[] = {
      {"a typed name with its extension", {"take.wav"}, "new.wav", "take.wav", "take.wav"},
      {"a typed name its extension is added to", {"take.wav"}, "new.wav", "take", "take.wav"},
      {"a typed name its extension is added to, both files there",
       {"take.wav", "take"},
       "new.wav",
       "take",
       "take.wav"},
      {"the name the dialog starts with", {"own.wav"}, "own.wav", nullptr, "own.wav"},
      {"a new name", {"take.wav"}, "new.wav", "fresh", nullptr},
  };
  for (const Case& c : cases) {
    enum class Reply { ClickNo, ClickYes, Return };
    for (const Reply how : {Reply::ClickNo, Reply::ClickYes, Reply::Return}) {
      const int reply = how == Reply::ClickYes ? IDYES : IDNO;
      SCOPED_TRACE(std::string(c.what) + (how == Reply::ClickYes  ? ", Yes"
                                          : how == Reply::ClickNo ? ", No"
                                                                  : ", Return"));
      const std::filesystem::path folder =
          root / (std::string("save-") + std::to_string(static_cast<int>(how)));
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      for (const char* name : c.existing) File(folder, name);
      auto chooserActive = [&] {
        return dynamic_cast<wxFileDialog*>(modals.Newest()) && ui_test::ActiveWindow() != 0 &&
               ui_test::ActiveWindow() == ui_test::FindTopLevel("Save As");
      };
      auto boxActive = [&] {
        wxDialog* box = modals.Newest();
        return box && !dynamic_cast<wxFileDialog*>(box) && box->IsActive();
      };
      CFileDialog dialog(FALSE, ".wav", (folder / c.start).string(),
                         OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Wave Files|*.wav||", &main);
      std::vector<std::string> questions;
      std::string caption;
      int choosers = 0;
      std::string nameShownAgain;
      ui_test::WhenReady type(chooserActive, [&] {
        ++choosers;
        if (c.typed) {
          input.Key("ctrl+a");
          input.Type(c.typed);
        }
        input.Key("Return");
        input.Flush();
      });
      ui_test::WhenReady answer(boxActive, [&] {
        wxDialog* box = modals.Newest();
        caption = box->GetTitle().utf8_string();
        for (wxWindow* child : box->GetChildren())
          if (auto* text = dynamic_cast<wxStaticText*>(child))
            questions.push_back(text->GetLabel().utf8_string());
        if (how == Reply::Return) {
          input.Key("Return");
        } else {
          const ui_test::ScreenRect r =
              ui_test::ScreenRectOf(box->FindWindow(reply == IDYES ? wxID_YES : wxID_NO));
          input.Click(r.CentreX(), r.CentreY());
        }
        input.Flush();
      });
      // After No: the chooser again, left with Escape.
      ui_test::WhenReady leave([&] { return answer.Done() && chooserActive(); },
                               [&] {
                                 ++choosers;
                                 nameShownAgain = dialog.GetFileName();
                                 input.Key("Escape");
                                 input.Flush();
                               });
      const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
      ui_test::WhenReady giveUp(
          [&] {
            return modals.Newest() &&
                   std::chrono::steady_clock::now() - started > std::chrono::seconds(20);
          },
          [&] { modals.Newest()->EndModal(wxID_CANCEL); });
      const std::intptr_t result = dialog.DoModal();
      EXPECT_FALSE(giveUp.Done()) << "the dialog or a question stayed open";
      if (!c.asked) {
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_EQ(dialog.GetPathName(), (folder / c.typed).string() + ".wav");
        ui_test::Settle(input);
        continue;
      }
      ASSERT_EQ(questions.size(), 1u) << "a save onto an existing file asked no question";
      EXPECT_NE(questions.front().find(std::string(c.asked) + " already exists"), std::string::npos)
          << questions.front();
      EXPECT_EQ(caption, kBoxCaption);
      if (reply == IDYES) {
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.GetPathName(), (folder / c.asked).string());
        EXPECT_EQ(choosers, 1);
      } else {
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(choosers, 2) << "No did not bring the chooser back";
        EXPECT_EQ(nameShownAgain, c.asked);
      }
      ui_test::Settle(input);
    }
  }
}

}  // namespace
