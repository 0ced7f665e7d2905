// Dialog bars and modeless dialogs without a display: which keys reach the main frame's
// accelerators, how a floating bar may be sized, and the tips of the bars' controls.
#include "sondrix/CommandIds.h"
#include "sondrix/DialogBarEx.h"
#include "sondrix/DlgKeys.h"
#include "sondrix/MainFrame.h"

#include <gtest/gtest.h>

namespace sondrix {
namespace {

// The command the main frame runs for a key pressed in a dialog, 0 when the key stays there.
int CommandOfDialogKey(const DlgKey& key) {
  if (ClassifyDlgKey(key) != DlgKeyAction::kTranslate) return 0;
  return FindAccelerator(MainFrameAccelerators(), key.vk, key.modifiers);
}

TEST(DialogKeys, EditBoxesKeepTypingAndClipboardKeysOtherKeysReachTheFrame) {
  const struct {
    WORD vk;
    BYTE modifiers;
    bool inEdit;
    int command;
  } cases[] = {
      {VK_SPACE, 0, false, ID_TRANSPORT_PLAY},     // Play/Pause from a bar's button
      {VK_SPACE, 0, true, 0},                      // a blank typed into the edit
      {'S', 0, false, ID_TRANSPORT_STOP},          // Stop
      {'S', 0, true, 0},                           // a letter typed into the edit
      {'S', FSHIFT, true, 0},                      // a capital letter too
      {'C', FCONTROL, true, 0},                    // the edit's own copy
      {'X', FCONTROL, true, 0},                    // ... cut
      {'V', FCONTROL, true, 0},                    // ... paste
      {'A', FCONTROL, true, 0},                    // ... select all
      {'C', FCONTROL, false, ID_EDIT_COPY_AUDIO},  // copy of the audio from a button
      {'F', FCONTROL, true, ID_EDIT_FIND},         // Find reaches the frame from the edit
      {'Z', FCONTROL, true, ID_EDIT_UNDO_STEP},    // Undo too
      {VK_F1 + 2, 0, true, ID_EDIT_FIND_NEXT},     // F3, Find Next
      {VK_ESCAPE, 0, true, ID_EDIT_DESELECT},      // Escape deselects
      {VK_DELETE, 0, false, 0},                    // Delete without modifiers stays with the dialog
      {VK_DELETE, FSHIFT, false, ID_EDIT_CUT_AUDIO},  // Shift+Del cuts
      {'0', 0, false, 0},                             // digits stay
      {'0', FSHIFT, false, ID_VIEW_FIT_VERTICALLY},   // Shift+0 fits vertically
      {'Q', 0, false, 0},                             // a letter without an entry is not taken
  };
  for (const auto& c : cases) {
    DlgKey key;
    key.vk = c.vk;
    key.modifiers = c.modifiers;
    key.focusInEdit = c.inEdit;
    EXPECT_EQ(CommandOfDialogKey(key), c.command)
        << "key " << c.vk << " modifiers " << int(c.modifiers) << (c.inEdit ? " in edit" : "");
  }
}

TEST(DialogKeys, AltKeysMoveToTheFrameAndOtherMessagesStay) {
  DlgKey alt;
  alt.message = WM_SYSKEYDOWN;
  alt.vk = 'F';
  alt.modifiers = FALT;
  EXPECT_EQ(ClassifyDlgKey(alt), DlgKeyAction::kFocusFrame);
  alt.focusInEdit = true;
  EXPECT_EQ(ClassifyDlgKey(alt), DlgKeyAction::kFocusFrame);
  DlgKey up;
  up.message = 0x0101;  // a key released
  up.vk = VK_SPACE;
  EXPECT_EQ(ClassifyDlgKey(up), DlgKeyAction::kLeave);
}

TEST(DialogKeys, ToolkitKeysMapToVirtualKeys) {
  EXPECT_EQ(VirtualKeyFromWx('a'), 'A');
  EXPECT_EQ(VirtualKeyFromWx('Z'), 'Z');
  EXPECT_EQ(VirtualKeyFromWx(WXK_F3), VK_F1 + 2);
  EXPECT_EQ(VirtualKeyFromWx(WXK_SPACE), VK_SPACE);
  EXPECT_EQ(VirtualKeyFromWx('['), VK_OEM_4);
  EXPECT_EQ(VirtualKeyFromWx(WXK_RETURN), 0x0D);
  EXPECT_EQ(VirtualKeyFromWx(WXK_NUMPAD_ENTER), 0x0D);
  EXPECT_EQ(VirtualKeyFromWx(WXK_LEFT), 0);
}

TEST(DialogKeys, TablesAreFoundByTheirId) {
  EXPECT_EQ(LoadAccelerators(4711), nullptr);
  RegisterAccelerators(4711, {{FVIRTKEY | FCONTROL, 'P', 1234}});
  ASSERT_NE(LoadAccelerators(4711), nullptr);
  EXPECT_EQ(FindAccelerator(*LoadAccelerators(4711), 'P', FCONTROL), 1234);
  EXPECT_EQ(FindAccelerator(*LoadAccelerators(4711), 'P', FCONTROL | FSHIFT), 0);
}

// A bar whose template is 100 x 20 pixels.
CDialogBarSizing TemplateBar(int directions = CDialogBarSizing::RESIZE_HORZ) {
  CDialogBarSizing bar;
  bar.minSize = bar.size = CSize(100, 20);
  bar.resizeDirections = directions;
  return bar;
}

TEST(DialogBarSizing, AFloatingBarGrowsWiderButNotTallerAndNeverBelowItsTemplate) {
  CDialogBarSizing bar = TemplateBar();
  int mru = CDialogBarSizing::kNoMruWidth;
  EXPECT_EQ(bar.FloatingSize(CSize(180, 60), mru), CSize(180, 20));
  EXPECT_EQ(mru, 180);
  EXPECT_EQ(bar.FloatingSize(CSize(40, 5), mru), CSize(100, 20));
  EXPECT_EQ(mru, 100);

  CDialogBarSizing tall =
      TemplateBar(CDialogBarSizing::RESIZE_HORZ | CDialogBarSizing::RESIZE_VERT);
  EXPECT_EQ(tall.FloatingSize(CSize(150, 45), mru), CSize(150, 45));
  EXPECT_EQ(tall.FloatingSize(CSize(150, 10), mru), CSize(150, 20));
}

TEST(DialogBarSizing, TheLastFloatingWidthIsTakenOnceAndDockedBarsMakeRoomForTheGripper) {
  CDialogBarSizing bar = TemplateBar();
  int mru = 240;
  EXPECT_EQ(bar.CalcDynamicLayout(0, CDialogBarSizing::LM_MRUWIDTH, mru), CSize(240, 20));
  bar.size.cx = 130;
  EXPECT_EQ(bar.CalcDynamicLayout(0, CDialogBarSizing::LM_MRUWIDTH, mru), CSize(130, 20));

  CDialogBarSizing fresh = TemplateBar();
  int none = CDialogBarSizing::kNoMruWidth;
  EXPECT_EQ(fresh.CalcDynamicLayout(0, CDialogBarSizing::LM_STRETCH, none), CSize(100, 20));
  EXPECT_FALSE(fresh.mruWidthTaken);

  EXPECT_EQ(bar.CalcDynamicLayout(0, CDialogBarSizing::LM_HORZDOCK, mru), CSize(136, 20));
  EXPECT_EQ(bar.gripperOffset, CPoint(6, 0));
  EXPECT_EQ(bar.CalcDynamicLayout(0, CDialogBarSizing::LM_VERTDOCK, mru), CSize(130, 26));
  EXPECT_EQ(bar.gripperOffset, CPoint(0, 6));
  bar.CalcDynamicLayout(150, 0, mru);
  EXPECT_EQ(bar.gripperOffset, CPoint(0, 0));
}

TEST(DialogBarTips, TheShortFormOfTheCommandPrompt) {
  EXPECT_EQ(ToolTipFromPrompt("Set the playback pitch\nPitch"), "Pitch");
  EXPECT_EQ(ToolTipFromPrompt("Edit the playback pitch"), "");
  EXPECT_EQ(ToolTipFromPrompt(""), "");
  EXPECT_EQ(ToolTipFromPrompt("a\nb\nc"), "b\nc");
  EXPECT_EQ(ToolTipFromPrompt("x\n" + std::string(100, 'y')), std::string(79, 'y'));
}

}  // namespace
}  // namespace sondrix
