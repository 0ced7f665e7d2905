// Every menu, submenu and tool of the editor's frame in the states a person meets (no document, a
// document, a selection, playing), on a desktop of its own with openbox: each menu is opened with
// its key and each submenu with its letter, as a person reaches them, and every item and tool
// shows the state its command's rule gives. A command its key carries out is never greyed in its
// menu, and a submenu is never greyed; the key of a command its menu shows greyed does nothing.
#include "platform/audio/audio_device.h"
#include "platform/dialogs.h"
#include "sondrix/CommandIds.h"
#include "sondrix/MainFrame.h"
#include "sondrix/SondrixApp.h"
#include "sondrix/SondrixDoc.h"
#include "sondrix/SondrixView.h"
#include "sondrix/engine/Wave.h"
#include "test_support/temp_folder.h"
#include "ui/app.h"
#include "ui/testing.h"
#include "ui_test/activation_check.h"
#include "ui_test/desktop.h"
#include "ui_test/real_input.h"
#include "ui_test/screen.h"
#include "ui_test/waiting.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sondrix {
namespace {

// A window of the editor that takes the keyboard by itself fails the test in which it does.
const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(
    new ui_test::DesktopEnvironment(1280, 1024, ui_test::DesktopEnvironment::Activations::Checked));

// What the frame holds when the menus are looked at.
struct EditorState {
  const char* name;
  bool document;   // a wave with frames is open (mono, so no channel pair)
  bool selection;  // its selection is not empty
  bool playing;
};

// When a command is enabled, as the editor's command rules say.
enum class Rule {
  Always,
  WithDocument,   // the active document's wave: it has a format, the player has it open
  WithSelection,  // the selection is not empty
  Never,          // needs what these states never have: an undo step, a redo step, audio on the
                  // clipboard, two channels
};

bool Allows(Rule rule, const EditorState& s) {
  switch (rule) {
    case Rule::Always: return true;
    case Rule::WithDocument: return s.document;
    case Rule::WithSelection: return s.selection;
    case Rule::Never: return false;
  }
  return false;
}

const std::map<UINT, Rule>& Rules() {
  static const std::map<UINT, Rule> rules = {
      // File
      {ID_FILE_NEW, Rule::Always},
      {ID_FILE_OPEN, Rule::Always},
      {ID_FILE_CLOSE, Rule::Always},
      {ID_FILE_SAVE, Rule::WithDocument},
      {ID_FILE_SAVE_AS, Rule::WithDocument},
      {ID_FILE_INFO, Rule::Always},
      {ID_FILE_EXPORT, Rule::WithDocument},
      {ID_FILE_MRU_FILE1, Rule::Always},
      {ID_APP_EXIT, Rule::Always},
      // Edit
      {ID_EDIT_UNDO_STEP, Rule::Never},
      {ID_EDIT_REDO_STEP, Rule::Never},
      {ID_EDIT_CUT_AUDIO, Rule::WithSelection},
      {ID_EDIT_COPY_AUDIO, Rule::WithSelection},
      {ID_EDIT_PASTE_AUDIO, Rule::Never},
      {ID_EDIT_INSERT_FILES, Rule::Always},
      {ID_EDIT_INSERT_SILENCE, Rule::WithDocument},
      {ID_EDIT_DELETE_AUDIO, Rule::WithSelection},
      {ID_EDIT_BEGIN_SELECTION, Rule::WithDocument},
      {ID_EDIT_END_SELECTION, Rule::WithDocument},
      {ID_EDIT_SELECT_ALL, Rule::WithDocument},
      {ID_EDIT_DESELECT, Rule::WithSelection},
      {ID_GOTO_FIRST, Rule::WithDocument},
      {ID_GOTO_LAST, Rule::WithDocument},
      {ID_GOTO_CURSOR, Rule::WithDocument},
      {ID_GOTO_SEL_START, Rule::WithSelection},
      {ID_GOTO_SEL_END, Rule::WithSelection},
      {ID_EDIT_FIND, Rule::WithDocument},
      {ID_EDIT_FIND_NEXT, Rule::WithDocument},
      {ID_EDIT_FIND_ZERO_CROSSING, Rule::WithDocument},
      {ID_EDIT_OPTIONS, Rule::Always},
      {ID_EDIT_METADATA, Rule::Always},
      // Transport
      {ID_TRANSPORT_PLAY, Rule::WithDocument},
      {ID_TRANSPORT_PAUSE, Rule::WithDocument},
      {ID_TRANSPORT_STOP, Rule::WithDocument},
      {ID_TRANSPORT_REWIND, Rule::WithDocument},
      {ID_TRANSPORT_LOOP, Rule::Always},
      {ID_TRANSPORT_RECORD, Rule::Always},
      // View, More Bars included
      {ID_VIEW_TOOLBAR, Rule::Always},
      {ID_VIEW_STATUS_BAR, Rule::Always},
      {ID_VIEW_TRANSPORT_BAR, Rule::Always},
      {ID_VIEW_NAVIGATION_BAR, Rule::Always},
      {ID_VIEW_VOLUME_BAR, Rule::Always},
      {ID_VIEW_PITCH_BAR, Rule::Always},
      {ID_VIEW_RESULTS_BAR, Rule::Always},
      {ID_VIEW_HISTORY_BAR, Rule::Always},
      {ID_VIEW_METER_BAR, Rule::Always},
      {ID_VIEW_SPECTRUM_BAR, Rule::Always},
      {ID_VIEW_CHANNEL_BAR, Rule::Always},
      {ID_VIEW_ZOOM_IN, Rule::Always},
      {ID_VIEW_ZOOM_OUT, Rule::Always},
      {ID_VIEW_FIT_IN_WINDOW, Rule::Always},
      {ID_VIEW_FIT_VERTICALLY, Rule::Always},
      // Audio
      {ID_AUDIO_AMPLIFY, Rule::WithDocument},
      {ID_AUDIO_EXTRACT, Rule::WithDocument},
      {ID_AUDIO_FADE, Rule::WithDocument},
      {ID_AUDIO_FIND_CLIPPING, Rule::WithDocument},
      {ID_AUDIO_FORMAT, Rule::WithDocument},
      {ID_AUDIO_GENERATE, Rule::Always},
      {ID_AUDIO_INSERT_CHANNEL, Rule::Always},
      {ID_AUDIO_INVERT, Rule::WithDocument},
      {ID_AUDIO_NORMALIZE, Rule::WithDocument},
      {ID_AUDIO_PEAK_STATS, Rule::WithDocument},
      {ID_AUDIO_RESAMPLE, Rule::WithDocument},
      {ID_AUDIO_REVERSE, Rule::WithDocument},
      {ID_AUDIO_RMS_STATISTICS, Rule::WithDocument},
      {ID_AUDIO_SPEAKERS, Rule::WithDocument},
      {ID_AUDIO_SPECTRUM, Rule::WithDocument},
      {ID_AUDIO_SWAP_CHANNELS, Rule::Never},
      // Window
      {ID_WINDOW_NEW, Rule::Always},
      {ID_WINDOW_CASCADE, Rule::Always},
      {ID_WINDOW_TILE_HORZ, Rule::Always},
      {ID_WINDOW_TILE_VERT, Rule::Always},
      {ID_WINDOW_ARRANGE, Rule::Always},
      // Help
      {ID_APP_ABOUT, Rule::Always},
  };
  return rules;
}

// The rule of a command; a plug-in's item needs audio. Null for a command without one.
std::optional<Rule> RuleOf(UINT command) {
  if (command >= ID_PLUGIN_FIRST && command <= ID_PLUGIN_LAST) return Rule::WithDocument;
  const auto it = Rules().find(command);
  if (it == Rules().end()) return std::nullopt;
  return it->second;
}

// The letter a label marks with '&', lower case; 0 when none.
char MnemonicOf(const wxString& label) {
  const std::string text = label.utf8_string();
  const size_t at = text.find('&');
  if (at == std::string::npos || at + 1 >= text.size()) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
}

class MenuStatesTour : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    // No plug-ins: their menu comes when the search ends, which the audit does not wait for.
    if (const char* path = std::getenv("LADSPA_PATH")) m_ladspaPath = path;
    setenv("LADSPA_PATH", folder.File("no-plugins").c_str(), 1);
    ui::SetRunningApp(&app);
    ui_test::ActivationCheck::ProgramStarts();
    ASSERT_TRUE(app.InitInstance());
    // No sound device on the test machine: the player plays to the null device.
    const COptionsInfo previous = Frame().GetOptions();
    Frame().GetOptions().PlayDevice = platform::audio::kNullDeviceId;
    Frame().ApplyOptions(previous);
    auto* frame = static_cast<wxTopLevelWindow*>(Frame().GetWx());
    ASSERT_TRUE(ui_test::WaitFor([frame] { return frame->IsActive(); }));
    frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
      e.Skip();
      m_open.insert(e.GetMenu());
    });
    frame->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
      e.Skip();
      m_open.erase(e.GetMenu());
    });
    ui::testing::Spin(200);
  }
  void TearDown() override {
    if (app.GetMainFrame()) Frame().Stop();
    if (app.GetDocManager()) app.GetDocManager()->CloseAllDocuments(TRUE);
    ui::testing::Spin(50);
    app.ExitInstance();
    ui::SetRunningApp(nullptr);
    ui::testing::Spin(50);
    unsetenv("XDG_CONFIG_HOME");
    if (m_ladspaPath)
      setenv("LADSPA_PATH", m_ladspaPath->c_str(), 1);
    else
      unsetenv("LADSPA_PATH");
  }
  CMainFrame& Frame() { return *app.GetMainFrame(); }

  // Presses a key while a menu is open and waits until `menu` is open (or closed).
  bool KeyUntil(const std::string& chord, wxMenu* menu, bool open) {
    input.Key(chord);
    ui_test::Settle(input);
    return ui_test::WaitFor([&] { return (m_open.count(menu) != 0) == open; }, 5000);
  }

  // The items of `menu` whose state differs from their rule, and items without a rule; each as
  // "path: what".
  std::vector<std::string> Mismatches(wxMenu* menu, const std::string& path,
                                      const EditorState& state) {
    std::vector<std::string> found;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      const std::string where = path + " > " + item->GetItemLabelText().utf8_string();
      if (item->IsSubMenu()) {
        if (!item->IsEnabled()) found.push_back(where + ": the submenu is greyed");
        continue;
      }
      const std::optional<Rule> rule = RuleOf(ui::CommandFromWxId(item->GetId()));
      if (!rule) {
        found.push_back(where + ": no rule for command " +
                        std::to_string(ui::CommandFromWxId(item->GetId())));
      } else if (item->IsEnabled() != Allows(*rule, state)) {
        found.push_back(where + (item->IsEnabled() ? ": enabled" : ": greyed"));
      }
    }
    return found;
  }

  // Every menu of the bar opened with Alt and its letter, every submenu with its letter, as a
  // person reaches them; the items' states are read while their menu is open.
  void AuditMenus(const EditorState& state) {
    wxMenuBar* bar = Frame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      wxMenu* menu = bar->GetMenu(i);
      const std::string title = wxMenuItem::GetLabelText(bar->GetMenuLabel(i)).utf8_string();
      SCOPED_TRACE(title);
      const char letter = MnemonicOf(bar->GetMenuLabel(i));
      ASSERT_NE(letter, 0);
      const auto open = [&] { return KeyUntil(std::string("alt+") + letter, menu, true); };
      ASSERT_TRUE(open()) << "the menu did not open";
      ui_test::WaitFor([&] { return Mismatches(menu, title, state).empty(); }, 3000);
      std::vector<std::string> wrong = Mismatches(menu, title, state);
      for (wxMenuItem* item : menu->GetMenuItems()) {
        if (!item->IsSubMenu()) continue;
        if (m_open.count(menu) == 0) {
          ASSERT_TRUE(open()) << "the menu did not open again";
        }
        const std::string path = title + " > " + item->GetItemLabelText().utf8_string();
        wxMenu* sub = item->GetSubMenu();
        if (!KeyUntil(std::string(1, MnemonicOf(item->GetItemLabel())), sub, true)) {
          wrong.push_back(path + ": cannot be opened from the keyboard");
          continue;
        }
        std::string shot = std::string("sondrix_menu_states_") + state.name + "_" +
                           MnemonicOf(item->GetItemLabel());
        std::replace(shot.begin(), shot.end(), ' ', '_');
        ui_test::SaveScreenshot(ui_test::WorkArea(), shot);
        ui_test::WaitFor([&] { return Mismatches(sub, path, state).empty(); }, 3000);
        for (const std::string& w : Mismatches(sub, path, state)) wrong.push_back(w);
        EXPECT_TRUE(KeyUntil("Escape", sub, false)) << path << " did not close";
      }
      std::ostringstream list;
      for (const std::string& w : wrong) list << "\n  " << w;
      EXPECT_TRUE(wrong.empty()) << "in the state \"" << state.name << "\":" << list.str();
      // Escape in a submenu closes the whole menu: another Escape would reach the frame (and
      // deselect), so it is pressed only while the menu is still open.
      if (m_open.count(menu) != 0) {
        ASSERT_TRUE(KeyUntil("Escape", menu, false)) << "the menu did not close";
      }
    }
  }

  // The tools of every tool bar show the state of their command's rule.
  void AuditTools(const EditorState& state) {
    std::vector<wxAuiToolBar*> bars;
    wxAuiPaneInfoArray& panes = Frame().GetAuiManager().GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
      if (auto* bar = dynamic_cast<wxAuiToolBar*>(panes.Item(i).window)) bars.push_back(bar);
    ASSERT_FALSE(bars.empty());
    const auto wrongTools = [&] {
      std::vector<std::string> found;
      for (wxAuiToolBar* bar : bars) {
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
          wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
          if (!tool || tool->GetKind() == wxITEM_SEPARATOR || tool->GetId() == wxID_ANY) continue;
          const UINT command = ui::CommandFromWxId(tool->GetId());
          const std::optional<Rule> rule = RuleOf(command);
          const std::string name = "tool " + std::to_string(command);
          if (!rule)
            found.push_back(name + ": no rule");
          else if (bar->GetToolEnabled(tool->GetId()) != Allows(*rule, state))
            found.push_back(name + (bar->GetToolEnabled(tool->GetId()) ? ": enabled" : ": greyed"));
        }
      }
      return found;
    };
    ui_test::WaitFor([&] { return wrongTools().empty(); }, 3000);
    std::ostringstream list;
    for (const std::string& w : wrongTools()) list << "\n  " << w;
    EXPECT_TRUE(wrongTools().empty()) << "in the state \"" << state.name << "\":" << list.str();
  }

  void Audit(const EditorState& state) {
    SCOPED_TRACE(state.name);
    AuditMenus(state);
    if (CSondrixView* view = Frame().GetActiveSondrixView()) {
      EXPECT_EQ(view->GetModel().HasSelection(), state.selection)
          << "a key meant for a menu reached the frame";
    }
    AuditTools(state);
  }

  test_support::TempFolder folder{"sondrix-menu-states"};
  std::optional<std::string> m_ladspaPath;
  std::set<wxMenu*> m_open;  // the menus shown now
  CSondrixApp app;
  ui_test::RealInput input;
};

TEST_F(MenuStatesTour, EveryItemAndToolFollowsItsRuleInEachState) {
  ASSERT_TRUE(input.Ready());
  Audit({"no document", false, false, false});

  // A minute of mono audio, so that it still plays while the menus are looked at.
  engine::CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000 * 60);
  const std::string path = folder.File("tone.wav");
  tone.Write(path);
  ASSERT_NE(app.GetDocManager()->OpenDocumentFile(path), nullptr);
  ASSERT_TRUE(ui_test::WaitFor([this] {
    CSondrixView* view = Frame().GetActiveSondrixView();
    return view && !view->IsFitPending();
  }));
  CSondrixView* view = Frame().GetActiveSondrixView();
  Audit({"a document", true, false, false});

  input.Key("ctrl+a");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([view] { return view->GetModel().HasSelection(); }))
      << "Ctrl+A did not select";
  Audit({"a selection", true, true, false});

  // Loop on, so that the playing goes on until it is stopped.
  input.Key("l");
  ui_test::Settle(input);
  input.Key("space");
  ui_test::Settle(input);
  ASSERT_TRUE(ui_test::WaitFor([this] { return Frame().IsPlaying(); })) << "Space did not play";
  Audit({"playing", true, true, true});
  EXPECT_TRUE(Frame().IsPlaying());
}

// With no selection Edit > Delete, Copy and Cut are greyed, and their keys do nothing, as the
// greyed items do: no "Can't delete." box, the wave as it was. Each key is followed by Ctrl+A,
// whose selection shows that the key before it was handled.
TEST_F(MenuStatesTour, TheKeysOfGreyedEditCommandsDoNothing) {
  ASSERT_TRUE(input.Ready());
  platform::ScriptedMessageBoxes boxes;
  engine::CWave tone(1, 8000, 16);
  tone.SetFrameCount(8000);
  const std::string path = folder.File("tone.wav");
  tone.Write(path);
  ASSERT_NE(app.GetDocManager()->OpenDocumentFile(path), nullptr);
  ASSERT_TRUE(ui_test::WaitFor([this] {
    CSondrixView* view = Frame().GetActiveSondrixView();
    return view && !view->IsFitPending();
  }));
  CSondrixView* view = Frame().GetActiveSondrixView();
  const auto frames = view->GetDocument()->m_Wave.GetFrameCount();
  for (const char* key : {"Delete", "ctrl+c", "ctrl+x", "shift+Delete", "ctrl+Insert"}) {
    SCOPED_TRACE(key);
    input.Key("Escape");  // no selection
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([view] { return !view->GetModel().HasSelection(); }));
    input.Key(key);
    input.Key("ctrl+a");
    ui_test::Settle(input);
    ASSERT_TRUE(ui_test::WaitFor([view] { return view->GetModel().HasSelection(); }))
        << "Ctrl+A after the key did not select";
    for (const auto& box : boxes.Boxes()) ADD_FAILURE() << "a box: " << box.request.text;
    EXPECT_EQ(view->GetDocument()->m_Wave.GetFrameCount(), frames) << "the wave changed";
    if (!boxes.Boxes().empty()) break;
  }
}

// The panels and bars that only More Bars shows are reached with the keyboard: View, its letter
// for More Bars, the bar's letter.
TEST_F(MenuStatesTour, MoreBarsTogglesItsPanelsFromTheKeyboard) {
  ASSERT_TRUE(input.Ready());
  wxMenuBar* bar = Frame().GetMenuBar();
  const int view = bar->FindMenu("View");
  ASSERT_NE(view, wxNOT_FOUND);
  wxMenu* viewMenu = bar->GetMenu(static_cast<size_t>(view));
  wxMenu* more = nullptr;
  for (wxMenuItem* item : viewMenu->GetMenuItems())
    if (item->IsSubMenu()) more = item->GetSubMenu();
  ASSERT_NE(more, nullptr);
  ASSERT_FALSE(Frame().IsPaneShown("History"));
  ASSERT_TRUE(KeyUntil("alt+v", viewMenu, true));
  ASSERT_TRUE(KeyUntil("b", more, true)) << "More Bars cannot be opened";
  input.Key("h");
  ui_test::Settle(input);
  EXPECT_TRUE(ui_test::WaitFor([this] { return Frame().IsPaneShown("History"); }))
      << "History Bar did not show the history panel";
  EXPECT_TRUE(ui_test::WaitFor([&] { return m_open.empty(); }));
}

}  // namespace
}  // namespace sondrix
