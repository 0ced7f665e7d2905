#include "dialer/foundation/xml_document.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "settings_test_support.h"

using namespace foundation;

namespace {

using settings_test::Exists;
using settings_test::PermissionBits;
using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// A file with one element "v" under "dialer" holding the given text, loaded into `document`.
XmlElement LoadValue(XmlDocument& document, const TempFolder& folder, const std::string& text) {
  std::string path = folder.File("value.xml");
  WriteFile(path, "<?xml version=\"1.0\"?>\n<dialer><v>" + text + "</v></dialer>\n");
  EXPECT_TRUE(document.Load(path));
  return document.GetChild(document.GetRoot(), "v");
}

struct ValueCase {
  const char* inFile;  // the element's text as the file holds it
  bool flag;           // GetBool with the default true
  const char* textAfterFlag;
  int32_t number;  // GetInt with the default 7
  const char* textAfterNumber;
  const char* text;  // GetText with the default "dflt"
};

// The text, flag and number readings of one element, and what each leaves in the element.
TEST(XmlDocumentValues, TextFlagAndNumberTable) {
  const ValueCase cases[] = {
      {"TRUE", true, "TRUE", 0, "TRUE", "TRUE"},
      {"False", false, "False", 0, "False", "False"},
      {"1", true, "true", 1, "1", "1"},
      {"yes", true, "true", 0, "yes", "yes"},
      {"", true, "true", 7, "7", "dflt"},
      {"12abc", true, "true", 12, "12abc", "12abc"},
      {"abc", true, "true", 0, "abc", "abc"},
      {"   ", true, "true", 7, "7", "dflt"},  // blanks only: dropped at load
      {" -42 x", true, "true", -42, " -42 x", " -42 x"},
      {"99999999999", true, "true", INT32_MAX, "99999999999", "99999999999"},
      {"-99999999999", true, "true", INT32_MIN, "-99999999999", "-99999999999"},
  };
  TempFolder folder;
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string("element text \"") + c.inFile + "\"");
    XmlDocument document;
    XmlElement v = LoadValue(document, folder, c.inFile);
    EXPECT_EQ(document.GetBool(v, true), c.flag);
    EXPECT_EQ(document.GetText(v), c.textAfterFlag);

    v = LoadValue(document, folder, c.inFile);
    EXPECT_EQ(document.GetInt(v, 7), c.number);
    EXPECT_EQ(document.GetText(v), c.textAfterNumber);

    v = LoadValue(document, folder, c.inFile);
    EXPECT_EQ(document.GetText(v, "dflt"), c.text);
    EXPECT_EQ(document.GetText(v), c.text);
  }
}

TEST(XmlDocumentValues, DefaultsOnlyFillEmptyElements) {
  TempFolder folder;
  XmlDocument document;
  XmlElement v = LoadValue(document, folder, "");
  EXPECT_EQ(document.GetText(v), "");  // no default: stays empty
  EXPECT_EQ(document.GetText(v, ""), "");
  EXPECT_FALSE(document.GetBool(v, false));
  EXPECT_EQ(document.GetText(v), "false");

  v = LoadValue(document, folder, "");
  EXPECT_EQ(document.GetInt(v, -5), -5);
  EXPECT_EQ(document.GetText(v), "-5");
}

TEST(XmlDocumentValues, TextOfDescendantsAndReplacement) {
  TempFolder folder;
  XmlDocument document;
  XmlElement v = LoadValue(document, folder, "a<b>b<c>c</c></b><![CDATA[<d>]]>");
  EXPECT_EQ(document.GetText(v), "abc<d>");
  EXPECT_TRUE(document.HasElementChildren(v));
  EXPECT_TRUE(document.SetText(v, "x & <y> \xC3\x9C"));
  EXPECT_FALSE(document.HasElementChildren(v));
  EXPECT_TRUE(document.Save());

  XmlDocument again;
  ASSERT_TRUE(again.Load(folder.File("value.xml")));
  EXPECT_EQ(again.GetText(again.GetChild(again.GetRoot(), "v")), "x & <y> \xC3\x9C");
  EXPECT_FALSE(again.SetText(XmlElement(), "x"));
  std::string unused;
  EXPECT_FALSE(again.ReadText(XmlElement(), unused));
}

TEST(XmlDocumentLoad, MissingFileStartsNewDocumentAndWritesNothing) {
  TempFolder folder;
  std::string path = folder.File("new.xml");
  XmlDocument document;
  ASSERT_TRUE(document.Load(path));
  XmlElement root = document.GetRoot();
  EXPECT_EQ(document.GetNodeName(root), "dialer");
  XmlElement conf = document.GetChild(root, "conf");
  document.SetText(document.GetChild(conf, "a"), "1");
  EXPECT_FALSE(Exists(path));

  ASSERT_TRUE(document.Save());
  EXPECT_EQ(PermissionBits(path), 0600u);
  std::string saved = ReadFile(path);
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", 0), 0u)
      << saved;
  EXPECT_NE(saved.find("<a>1</a>"), std::string::npos) << saved;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"new.xml"});  // no temporary file left
}

TEST(XmlDocumentLoad, ForeignRootIsUsedUnchanged) {
  TempFolder folder;
  WriteFile(folder.File("other.xml"), "<campaign><x/></campaign>");
  XmlDocument document;
  ASSERT_TRUE(document.Load(folder.File("other.xml")));
  EXPECT_EQ(document.GetNodeName(document.GetRoot()), "campaign");
}

// Something at the path that cannot be read may be the user's settings: it is reported and never
// replaced by a save of the empty document the owner goes on with.
TEST(XmlDocumentLoad, UnreadableFileIsReportedAndNeverSavedOver) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool needsNonRoot;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }, false},
      {"a link to itself", [](const std::string& p) { symlink(p.c_str(), p.c_str()); }, false},
      {"a file without read permission",
       [](const std::string& p) {
         WriteFile(p, "<dialer><keep/></dialer>");
         chmod(p.c_str(), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && geteuid() == 0) continue;  // the superuser reads every file
    TempFolder folder;
    const std::string path = folder.File("settings.xml");
    c.make(path);
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    XmlDocument document;
    EXPECT_FALSE(document.Load(path));
    EXPECT_EQ(document.GetLoadState(), XmlDocument::LoadState::kUnreadable);
    document.SetText(document.GetChild(document.GetRoot(), "sipuser"), "new");
    EXPECT_FALSE(document.Save());
    EXPECT_FALSE(document.Save(path));

    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"settings.xml"});
    // Another path still saves.
    EXPECT_TRUE(document.Save(folder.File("elsewhere.xml")));
  }
}

// Elements nested past any sane depth (as a hostile file in the shared folder may hold) make the
// file count as broken instead of overflowing the stack.
TEST(XmlDocumentLoad, DeeplyNestedFileCountsAsBroken) {
  TempFolder folder;
  const std::string path = folder.File("deep.xml");
  constexpr int kDepth = 200000;
  std::string deep;
  deep.reserve(kDepth * 7 + 16);
  for (int i = 0; i < kDepth; ++i) deep += "<a>";
  deep += "x";
  for (int i = 0; i < kDepth; ++i) deep += "</a>";
  WriteFile(path, deep);

  XmlDocument document;
  EXPECT_FALSE(document.Load(path));
  EXPECT_EQ(document.GetLoadState(), XmlDocument::LoadState::kCorrupt);
  EXPECT_EQ(document.GetText(document.GetRoot()), "");
  ASSERT_TRUE(document.Save());
  EXPECT_EQ(folder.Entries().size(), 2u);  // the deep file moved aside, a fresh one beside it

  // Nesting an ordinary file could hold still reads, with the text of every level.
  std::string nested;
  for (int i = 0; i < 100; ++i) nested += "<n>" + std::to_string(i % 10);
  for (int i = 0; i < 100; ++i) nested += "</n>";
  WriteFile(path, "<dialer>" + nested + "</dialer>");
  ASSERT_TRUE(document.Load(path));
  EXPECT_EQ(document.GetLoadState(), XmlDocument::LoadState::kRead);
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += std::to_string(i % 10);
  EXPECT_EQ(document.GetText(document.GetRoot()), digits);
}

// Temporary files that a writer killed during a save left behind are removed at the next load or
// save; one a live writer still holds is left alone.
TEST(XmlDocumentSave, StaleTemporariesAreRemoved) {
  TempFolder folder;
  const std::string path = folder.File("confserver.xml");
  WriteFile(path, "<dialer/>");
  WriteFile(folder.File(".confserver.xml.aB3dE9"), "<dialer><sippsd>secret</sippsd>");
  WriteFile(folder.File(".confserver.xml.Zz0Zz0"), "<dialer><sippsd>secret</sippsd>");
  WriteFile(folder.File(".other.xml.aB3dE9"), "not ours");
  WriteFile(folder.File(".confserver.xml.longer-name"), "not a temporary");
  const std::string held = folder.File(".confserver.xml.Hh1Hh1");
  WriteFile(held, "being written");
  const int holder = open(held.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  XmlDocument document;
  ASSERT_TRUE(document.Load(path));
  const std::vector<std::string> afterLoad = {".confserver.xml.Hh1Hh1",
                                              ".confserver.xml.longer-name", ".other.xml.aB3dE9",
                                              "confserver.xml"};
  EXPECT_EQ(folder.Entries(), afterLoad);

  WriteFile(folder.File(".confserver.xml.Kk2Kk2"), "left by a save killed meanwhile");
  ASSERT_TRUE(document.Save());
  EXPECT_EQ(folder.Entries(), afterLoad);
  close(holder);
}

// A save that cannot write the whole file (the disk is full) fails and leaves the old file.
TEST(XmlDocumentSave, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File("confserver.xml");
  const std::string old = "<dialer><sipuser>kept</sipuser></dialer>";
  WriteFile(path, old);
  XmlDocument document;
  ASSERT_TRUE(document.Load(path));
  document.SetText(document.GetChild(document.GetRoot(), "big"), std::string(64 * 1024, 'x'));
  bool saved = true;
  {
    settings_test::FileSizeLimit full(4096);
    saved = document.Save();
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"confserver.xml"});
}

TEST(XmlDocumentLoad, BrokenFileIsKeptAsideAtTheFirstSave) {
  TempFolder folder;
  std::string path = folder.File("broken.xml");
  const std::string broken = "<dialer><conf><sippsd>secret</conf>";
  WriteFile(path, broken);

  XmlDocument document;
  EXPECT_FALSE(document.Load(path));
  XmlElement root = document.GetRoot();  // a fresh "dialer", nothing of the broken tree
  EXPECT_FALSE(document.HasElementChildren(root));
  document.SetText(document.GetChild(root, "fresh"), "yes");
  EXPECT_EQ(ReadFile(path), broken);  // loading never writes

  ASSERT_TRUE(document.Save());
  std::vector<std::string> entries = folder.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "broken.xml");
  EXPECT_EQ(entries[1].rfind("broken.xml.corrupt-", 0), 0u) << entries[1];
  EXPECT_EQ(ReadFile(folder.File(entries[1])), broken);
  EXPECT_NE(ReadFile(path).find("<fresh>yes</fresh>"), std::string::npos);

  // Later saves replace the new file in place; the kept copy stays the only one.
  ASSERT_TRUE(document.Save());
  EXPECT_EQ(folder.Entries().size(), 2u);
}

TEST(XmlDocumentLoad, EmptyFileDoesNotParse) {
  TempFolder folder;
  WriteFile(folder.File("empty.xml"), "");
  XmlDocument document;
  EXPECT_FALSE(document.Load(folder.File("empty.xml")));
}

TEST(XmlDocumentSave, PathRulesAndFailures) {
  TempFolder folder;
  XmlDocument document;
  EXPECT_FALSE(document.Save());  // no document, no path
  ASSERT_TRUE(document.Load(""));
  document.GetRoot();
  EXPECT_FALSE(document.Save());  // empty remembered path: nothing is written
  EXPECT_TRUE(folder.Entries().empty());

  // A save into a missing folder fails and leaves the remembered path as it was.
  EXPECT_FALSE(document.Save(folder.File("missing/x.xml")));
  EXPECT_EQ(document.GetPath(), "");
  ASSERT_TRUE(document.Save(folder.File("x.xml")));
  EXPECT_EQ(document.GetPath(), folder.File("x.xml"));

  // Replacing a file keeps nothing of its old content and tightens its permissions.
  std::string path = folder.File("old.xml");
  WriteFile(path, "<dialer><old/></dialer>");
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(document.Save(path));
  EXPECT_EQ(ReadFile(path).find("old"), std::string::npos);
  EXPECT_EQ(PermissionBits(path), 0600u);

  XmlDocument released;
  ASSERT_TRUE(released.Load(path));
  released.Release();
  EXPECT_FALSE(released.HasDocument());
  EXPECT_EQ(released.GetPath(), path);
  EXPECT_THROW(released.GetRoot(), XmlError);
  EXPECT_FALSE(released.Save());
}

TEST(XmlDocumentElements, GetChildCreatesOnceAndRejectsNonElements) {
  TempFolder folder;
  XmlDocument document;
  ASSERT_TRUE(document.Load(folder.File("a.xml")));
  XmlElement root = document.GetRoot();
  XmlElement first = document.GetChild(root, "conf");
  document.SetText(first, "x");
  EXPECT_EQ(document.GetText(document.GetChild(root, "conf")), "x");
  EXPECT_EQ(document.GetChildNodes(root).GetLength(), 1);
  EXPECT_THROW(document.GetChild(XmlElement(), "conf"), XmlError);
  XmlElement text = document.GetChildNodes(first).GetItem(0);
  EXPECT_FALSE(text.IsElement());
  EXPECT_THROW(document.GetChild(text, "y"), XmlError);
}

TEST(XmlDocumentElements, RemoveChildElementsKeepsOtherNodes) {
  TempFolder folder;
  std::string path = folder.File("list.xml");
  WriteFile(path,
            "<dialer><list>a<item0/>b<item1><x/></item1><!--c--><item2/><item3/>d<item4/></list>"
            "<none>text</none></dialer>");
  XmlDocument document;
  ASSERT_TRUE(document.Load(path));
  XmlElement root = document.GetRoot();
  XmlElement list = document.GetChild(root, "list");
  XmlNodeList nodes = document.GetChildNodes(list);
  EXPECT_EQ(nodes.GetLength(), 9);

  EXPECT_TRUE(document.RemoveChildElements(list));
  EXPECT_EQ(nodes.GetLength(), 4);  // the list follows the document
  EXPECT_FALSE(document.HasElementChildren(list));
  EXPECT_EQ(document.GetText(list), "abd");
  EXPECT_FALSE(document.RemoveChildElements(list));

  XmlElement none = document.GetChild(root, "none");
  EXPECT_FALSE(document.RemoveChildElements(none));
  EXPECT_EQ(document.GetText(none), "text");

  EXPECT_TRUE(document.RemoveFromParent(none));
  EXPECT_EQ(document.GetChildNodes(root).GetLength(), 1);
  EXPECT_FALSE(document.GetChildNodes(root).GetItem(1));
  EXPECT_EQ(XmlNodeList().GetLength(), -1);
}

}  // namespace
