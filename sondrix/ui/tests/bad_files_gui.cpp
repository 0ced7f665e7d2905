// Files that are not what their names promise, or that cannot be opened: every message names
// the file and says what is wrong with it, wherever the person opens it, and a file cut short
// opens with what it holds.
#include "running_app_test.h"

#include "platform/audio/audio_device.h"
#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/WaveEditor.h"
#include "test_support/file_permissions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace sondrix {
namespace {

using namespace engine;

class BadFilesTest : public RunningAppTest {
 protected:
  BadFilesTest() : RunningAppTest("sondrix_bad_files") {}

  void SetUp() override {
    RunningAppTest::SetUp();
    // The only boxes are the files': the player plays to no device.
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (m_dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A tenth of a second of 8 kHz mono 16-bit silence.
  std::string WriteShort(const std::string& name) {
    CWave wave(1, 8000, 16);
    wave.SetFrameCount(800);
    const std::string path = (m_dir / name).string();
    wave.Write(path);
    return path;
  }
  // 60 s of 8 kHz mono 16-bit audio of which only the first 0.85 s made it into the file.
  std::string WriteCutShort(const std::string& name) {
    CWave wave;
    wave.SetFormat(1, 8000, 16);
    wave.SetFrameCount(8000 * 60);
    const std::string path = (m_dir / name).string();
    wave.Write(path);
    const uint64_t header = std::filesystem::file_size(path) - 8000 * 60 * 2;
    std::filesystem::resize_file(path, header + 6800 * 2);
    return path;
  }
  // A WAVE file whose format chunk says 0 channels at 0 Hz.
  static std::string BrokenFormatChunk() {
    std::string fmt("fmt \x10\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\0", 24);
    std::string data("data\x08\0\0\0\0\0\0\0\0\0\0\0", 16);
    const std::string body = "WAVE" + fmt + data;
    std::string riff = "RIFF";
    const uint32_t size = static_cast<uint32_t>(body.size());
    riff.append(reinterpret_cast<const char*>(&size), 4);
    return riff + body;
  }
};

TEST_F(BadFilesTest, EachMessageNamesTheFileAndWhatIsWrong) {
  const struct {
    std::string path;
    std::string name;
    const char* says;
  } cases[] = {
      {Write("notes.wav", "These are notes, not audio.\n"), "notes.wav",
       "is not a sound file this editor can read"},
      {Write("notes.txt", "These are notes, not audio.\n"), "notes.txt",
       "is not a sound file this editor can read"},
      {Write("broken.wav", BrokenFormatChunk()), "broken.wav",
       "is not a sound file this editor can read"},
      {Write("empty.wav", ""), "empty.wav", "is not a sound file this editor can read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedMessageBoxes boxes;
    EXPECT_EQ(m_app.GetDocManager()->OpenDocumentFile(c.path), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string text = boxes.Boxes()[0].request.text;
    EXPECT_EQ(text.find(c.name + " " + c.says), 0u) << text;
  }
  EXPECT_TRUE(m_app.GetDocManager()->GetDocuments().empty());
}

// A file that is missing, one the person may not read and a folder: the one message names the
// file and says why, whether it is opened (File > Open, a dropped file), chosen from the recent
// files, inserted or inserted as channels.
TEST_F(BadFilesTest, AFileThatCannotBeOpenedSaysWhyWhereverItIsOpened) {
  const std::string good = WriteShort("good.wav");
  const std::string locked = WriteShort("locked.wav");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  std::filesystem::create_directories(m_dir / "takes.wav");
  const std::string missing = (m_dir / "missing.wav").string();
  const std::string folder = (m_dir / "takes.wav").string();
  ASSERT_NE(m_app.GetDocManager()->OpenDocumentFile(good), nullptr);  // the place to insert in
  CSondrixView* view = Frame().GetActiveSondrixView();
  ASSERT_NE(view, nullptr);
  const test_support::FilePermissionsInForce permissions;
  const bool lockedIsUnreadable = ::open(locked.c_str(), O_RDONLY) < 0;

  const struct {
    std::string path;
    std::string says;
  } files[] = {
      {missing,
       "missing.wav could not be opened.\n\nNo such file or directory: '" + missing + "'."},
      {locked, "locked.wav could not be opened.\n\nPermission denied: '" + locked + "'."},
      {folder, "takes.wav is a folder, not a sound file."},
  };
  const struct {
    const char* name;
    std::function<bool(const std::string&)> open;
  } places[] = {
      {"opened",
       [&](const std::string& path) {
         return m_app.GetDocManager()->OpenDocumentFile(path) != nullptr;
       }},
      {"a recent file",
       [&](const std::string& path) {
         Frame().AddToRecentFileList(path);
         const size_t before = m_app.GetDocManager()->GetDocuments().size();
         Frame().RouteCommand(ID_FILE_MRU_FILE1);
         return m_app.GetDocManager()->GetDocuments().size() != before;
       }},
      {"inserted", [&](const std::string& path) { return view->GetEditor()->InsertFiles({path}); }},
      {"inserted as channels",
       [&](const std::string& path) { return view->GetEditor()->InsertChannelFiles(1, {path}); }},
  };
  for (const auto& file : files) {
    if (file.path == locked && !lockedIsUnreadable) continue;  // skipped below
    for (const auto& place : places) {
      SCOPED_TRACE(file.path + ", " + place.name);
      platform::ScriptedMessageBoxes boxes;
      EXPECT_FALSE(place.open(file.path));
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].request.text, file.says);
    }
  }
  EXPECT_EQ(m_app.GetDocManager()->GetDocuments().size(), 1u);
  EXPECT_EQ(view->GetDocument()->m_Wave.GetChannels(), 1u);
  EXPECT_FALSE(view->GetDocument()->IsModified());
  if (!lockedIsUnreadable)
    GTEST_SKIP() << "locked.wav left out: a file without permissions stays readable here";
}

TEST_F(BadFilesTest, AFileCutShortOpensWhatItHoldsAndSaysSo) {
  const std::string path = WriteCutShort("cut.wav");
  platform::ScriptedMessageBoxes boxes;
  auto* doc = dynamic_cast<CSondrixDoc*>(m_app.GetDocManager()->OpenDocumentFile(path));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_Wave.GetFrameCount(), 6800);
  EXPECT_FALSE(doc->IsModified());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].request.text,
            "cut.wav is damaged: its header says 60 s but it holds 0.85 s; the 0.85 s were "
            "opened.");
}

}  // namespace
}  // namespace sondrix
