// Frames and the document/view pattern: key translation, saved layouts, and a multi-document
// frame opening, activating, arranging and closing documents.
#include "platform/dialogs.h"
#include "test_support/file_permissions.h"
#include "test_support/temp_folder.h"
#include "ui/docview.h"
#include "ui/testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/aui/aui.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

TEST(FrameKeys, VirtualKeysBecomeToolkitKeys) {
  const struct {
    WORD vk;
    int wx;
  } cases[] = {{'A', 'A'},
               {'0', '0'},
               {VK_F1 + 2, WXK_F3},
               {VK_SPACE, WXK_SPACE},
               {VK_OEM_4, '['},
               {VK_OEM_5, '\\'},
               {VK_OEM_PLUS, '='},
               {VK_DELETE, WXK_DELETE},
               {VK_INSERT, WXK_INSERT},
               {VK_BACK, WXK_BACK},
               {0x07, 0}};
  for (const auto& c : cases) EXPECT_EQ(ui::WxKeyFromVirtualKey(c.vk), c.wx) << c.vk;
  EXPECT_EQ(ui::WxModifiersFromAccel(FVIRTKEY | FCONTROL | FSHIFT), wxACCEL_CTRL | wxACCEL_SHIFT);
}

// A menu item shows the key of its command beside its text, and the key runs the command.
TEST(FrameKeys, MenuItemsShowTheirKeys) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateFrame("Keys", CSize(400, 300)));
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  file->Append(ui::WxIdFromCommand(32804), "&Export...");
  file->Append(ui::WxIdFromCommand(32803), "&Options...");
  file->Append(ui::WxIdFromCommand(32805), "File &Info...");
  file->Append(ui::WxIdFromCommand(57643), "&Undo Delete\tCtrl+Z");
  auto* go = new wxMenu;
  go->Append(ui::WxIdFromCommand(32795), "&First Frame");
  file->AppendSubMenu(go, "&Go To");
  file->Append(ui::WxIdFromCommand(32790), "&Delete");
  bar->Append(file, "&File");
  frame.SetMenuBar(bar);
  frame.SetAccelerators({{FVIRTKEY | FCONTROL, 'E', 32804},
                         {FVIRTKEY | FSHIFT, 'O', 32803},
                         {FVIRTKEY | FCONTROL, 'Z', 57643},
                         {FVIRTKEY | FCONTROL, VK_HOME, 32795},
                         {FVIRTKEY, VK_DELETE, 32790},
                         {FVIRTKEY | FCONTROL, 'D', 32790}});
  const struct {
    UINT command;
    const char* label;
  } cases[] = {{32804, "&Export...\tCtrl+E"},      {32803, "&Options...\tShift+O"},
               {32805, "File &Info..."},           {57643, "&Undo Delete\tCtrl+Z"},
               {32795, "&First Frame\tCtrl+Home"}, {32790, "&Delete\tDelete"}};
  for (const auto& c : cases) {
    const wxMenuItem* item = bar->FindItem(ui::WxIdFromCommand(c.command));
    ASSERT_NE(item, nullptr) << c.command;
    EXPECT_EQ(item->GetItemLabel().utf8_string(), c.label);
  }
  // A menu set after the keys shows them too.
  auto* later = new wxMenuBar;
  auto* edit = new wxMenu;
  edit->Append(ui::WxIdFromCommand(32803), "&Options...");
  later->Append(edit, "&Edit");
  frame.SetMenuBar(later);
  EXPECT_EQ(later->FindItem(ui::WxIdFromCommand(32803))->GetItemLabel().utf8_string(),
            "&Options...\tShift+O");
  frame.DestroyWindow();
}

TEST(FrameLayout, PaneNamesIgnoreEscapedSeparators) {
  const std::string layout =
      "layout2|name=Toolbar;caption=Tool\\|bar\\;x;state=1|name=Meters;caption=M|"
      "dock_size(1,0,0)=22|";
  EXPECT_EQ(ui::PaneNamesOfLayout(layout), (std::vector<std::string>{"Toolbar", "Meters"}));
  EXPECT_TRUE(ui::PaneNamesOfLayout("").empty());
}

class TextDoc : public CDocument {
 public:
  BOOL OnOpenDocument(const std::string& path) override {
    if (!CDocument::OnOpenDocument(path)) return FALSE;
    std::ifstream in(path);
    std::getline(in, text);
    return text != "bad";
  }
  std::string text;
};

struct Program {
  Program() {
    frame.CreateFrame("Kit", CSize(500, 300));
    auto* t = new CDocTemplate(
        1, "\nText\nText\nText Files (*.txt)\n.txt\n", [] { return new TextDoc; },
        [] { return new CMDIChildWnd; }, [] { return new CView; });
    t->SetMainFrame(&frame);
    manager.AddDocTemplate(t);
    AfxSetDocManager(&manager);
    frame.ShowWindow(SW_SHOW);
  }
  ~Program() {
    manager.CloseAllDocuments(TRUE);
    frame.DestroyWindow();
    AfxSetDocManager(nullptr);
    ui::testing::Spin(50);
  }
  CMDIFrameWnd frame;
  CDocManager manager;
};

std::string WriteFile(const std::string& name, const std::string& text) {
  static const test_support::TempFolder folder("ui-frame");
  return folder.Write(name, text + "\n");
}

TEST(MdiFrame, OpensActivatesArrangesAndClosesDocuments) {
  Program p;
  const std::string a = WriteFile("kit_a.txt", "alpha");
  const std::string b = WriteFile("kit_b.txt", "beta");
  const std::string bad = WriteFile("kit_bad.txt", "bad");

  auto* docA = dynamic_cast<TextDoc*>(p.manager.OpenDocumentFile(a));
  ASSERT_NE(docA, nullptr);
  EXPECT_EQ(docA->GetTitle(), "kit_a.txt");
  auto* docB = p.manager.OpenDocumentFile(b);
  ASSERT_NE(docB, nullptr);
  EXPECT_EQ(p.frame.GetActiveDocument(), docB);
  // Opening the same file again activates its window instead of a second copy.
  EXPECT_EQ(p.manager.OpenDocumentFile(a), docA);
  EXPECT_EQ(p.frame.GetActiveDocument(), docA);
  // A document that fails to load leaves no window or document behind.
  EXPECT_EQ(p.manager.OpenDocumentFile(bad), nullptr);
  EXPECT_EQ(p.manager.GetOpenDocumentCount(), 2);
  EXPECT_EQ(p.frame.GetChildren().size(), 2u);

  for (UINT id : {ID_WINDOW_TILE_VERT, ID_WINDOW_TILE_HORZ, ID_WINDOW_CASCADE}) {
    EXPECT_TRUE(p.frame.RouteCommand(id));
    EXPECT_EQ(p.frame.GetClient()->GetPageCount(), 2u);
    EXPECT_EQ(p.frame.GetActiveDocument(), docA);
  }
  p.frame.RouteCommand(ID_WINDOW_TILE_VERT);
  ui::testing::Spin(100);
  ui::testing::Screenshot(&p.frame, "kit_mdi_tiled");

  // A second window on one document; closing one keeps the document.
  EXPECT_TRUE(p.frame.RouteCommand(ID_WINDOW_NEW));
  EXPECT_EQ(docA->GetViews().size(), 2u);
  p.frame.MDIGetActive()->OnClose();
  EXPECT_EQ(docA->GetViews().size(), 1u);
  EXPECT_EQ(p.manager.GetOpenDocumentCount(), 2);

  EXPECT_TRUE(p.frame.RouteCommand(ID_FILE_CLOSE));
  EXPECT_TRUE(p.frame.RouteCommand(ID_FILE_CLOSE));
  EXPECT_EQ(p.manager.GetOpenDocumentCount(), 0);
  EXPECT_EQ(p.frame.MDIGetActive(), nullptr);
  EXPECT_EQ(p.frame.GetActiveView(), nullptr);
}

// A file the kit cannot open is named with the system's reason: missing, not readable, a folder.
TEST(MdiFrame, AFileThatCannotBeOpenedIsNamedWithTheReason) {
  Program p;
  const std::string locked = WriteFile("kit_locked.txt", "locked");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const std::string folder = std::filesystem::path(locked).parent_path() / "kit_folder.txt";
  std::filesystem::create_directory(folder);
  const std::string missing = std::filesystem::path(locked).parent_path() / "kit_missing.txt";
  const test_support::FilePermissionsInForce permissions;
  const bool lockedIsUnreadable = ::open(locked.c_str(), O_RDONLY) < 0;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {missing, "No such file or directory"},
      {locked, "Permission denied"},
      {folder, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.path == locked && !lockedIsUnreadable) {
      std::printf("kit_locked.txt left out: a file without permissions stays readable here\n");
      continue;
    }
    platform::ScriptedMessageBoxes boxes;
    EXPECT_EQ(p.manager.OpenDocumentFile(c.path), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "Cannot open the file " + c.path + ": " + c.reason + ".");
  }
  EXPECT_EQ(p.manager.GetOpenDocumentCount(), 0);
}

// A file that does not open has no window, not even while its box says why: the box stands over
// the documents that were open before (none, a file, a new document), and the one in use stays
// in use.
TEST(MdiFrame, AFileThatDoesNotOpenShowsNoWindowWhileItsBoxStands) {
  const struct Case {
    const char* name;
    std::function<CDocument*(CDocManager&)> before;
  } cases[] = {
      {"nothing open", [](CDocManager&) -> CDocument* { return nullptr; }},
      {"a file open",
       [](CDocManager& m) { return m.OpenDocumentFile(WriteFile("kit_open.txt", "open")); }},
      {"a new document open",
       [](CDocManager& m) { return m.GetTemplates().front()->OpenDocumentFile({}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    CDocument* open = c.before(p.manager);
    const size_t windows = open ? 1 : 0;
    ASSERT_EQ(p.frame.GetChildren().size(), windows);
    std::vector<size_t> pagesAtTheBox;
    platform::SetMessageBoxPresenter(
        [&](const platform::MessageBoxRequest&) {
          pagesAtTheBox.push_back(p.frame.GetClient()->GetPageCount());
          return platform::IDOK;
        },
        platform::PresenterThread::Calling);
    const std::string missing = WriteFile("kit_gone.txt", "gone");
    std::filesystem::remove(missing);
    EXPECT_EQ(p.manager.OpenDocumentFile(missing), nullptr);
    platform::SetMessageBoxPresenter({});
    EXPECT_EQ(pagesAtTheBox, std::vector<size_t>{windows});
    EXPECT_EQ(p.frame.GetClient()->GetPageCount(), windows);
    EXPECT_EQ(p.frame.GetActiveDocument(), open);
  }
}

// The windows of one document are told apart by number while there are several; the last one
// left shows the document's name alone, and a new name reaches every window.
TEST(MdiFrame, WindowsOfOneDocumentAreNumbered) {
  Program p;
  CDocument* doc = p.manager.OpenDocumentFile(WriteFile("kit_titles.txt", "gamma"));
  ASSERT_NE(doc, nullptr);
  auto titles = [&] {
    std::vector<std::string> shown;
    for (CMDIChildWnd* child : p.frame.GetChildren()) shown.push_back(child->GetTitle());
    return shown;
  };
  using Titles = std::vector<std::string>;
  EXPECT_EQ(titles(), Titles({"kit_titles.txt"}));
  EXPECT_TRUE(p.frame.RouteCommand(ID_WINDOW_NEW));
  EXPECT_EQ(titles(), Titles({"kit_titles.txt:1", "kit_titles.txt:2"}));
  EXPECT_TRUE(p.frame.RouteCommand(ID_WINDOW_NEW));
  EXPECT_EQ(titles(), Titles({"kit_titles.txt:1", "kit_titles.txt:2", "kit_titles.txt:3"}));
  doc->SetTitle("renamed.txt");
  EXPECT_EQ(titles(), Titles({"renamed.txt:1", "renamed.txt:2", "renamed.txt:3"}));
  // The second window closed: the others are numbered again from one.
  p.frame.GetChildren()[1]->OnClose();
  EXPECT_EQ(titles(), Titles({"renamed.txt:1", "renamed.txt:2"}));
  p.frame.GetChildren()[1]->OnClose();
  EXPECT_EQ(titles(), Titles({"renamed.txt"}));
}

// The frame's caption names the active document after the program's title, and the title alone
// while no document is open.
TEST(MdiFrame, CaptionNamesTheActiveDocument) {
  Program p;
  const std::string a = WriteFile("kit_caption_a.txt", "alpha");
  const std::string b = WriteFile("kit_caption_b.txt", "beta");
  const auto caption = [&] { return p.frame.GetWindowText(); };
  EXPECT_EQ(caption(), "Kit");
  CDocument* docA = p.manager.OpenDocumentFile(a);
  ASSERT_NE(docA, nullptr);
  EXPECT_EQ(caption(), "Kit - kit_caption_a.txt");
  ASSERT_NE(p.manager.OpenDocumentFile(b), nullptr);
  EXPECT_EQ(caption(), "Kit - kit_caption_b.txt");
  p.manager.OpenDocumentFile(a);  // activates its window again
  EXPECT_EQ(caption(), "Kit - kit_caption_a.txt");
  // A second window of the document: the caption names the document, not the window.
  EXPECT_TRUE(p.frame.RouteCommand(ID_WINDOW_NEW));
  EXPECT_EQ(caption(), "Kit - kit_caption_a.txt");
  docA->SetTitle("renamed.txt");
  EXPECT_EQ(caption(), "Kit - renamed.txt");
  EXPECT_TRUE(p.frame.RouteCommand(ID_FILE_CLOSE));
  EXPECT_EQ(caption(), "Kit - kit_caption_b.txt");
  EXPECT_TRUE(p.frame.RouteCommand(ID_FILE_CLOSE));
  EXPECT_EQ(caption(), "Kit");
}

}  // namespace
