#include "foundation/xml_document.h"

#include <gtest/gtest.h>

#include <climits>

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

TEST(XmlDocumentLoad, UnreadableFileCountsAsMissing) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  TempFolder folder;
  std::string path = folder.File("locked.xml");
  WriteFile(path, "<dialer><keep/></dialer>");
  chmod(path.c_str(), 0);
  XmlDocument document;
  EXPECT_TRUE(document.Load(path));
  EXPECT_FALSE(document.HasElementChildren(document.GetRoot()));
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
