// A caption written as a literal is the item's text: it used to be taken for an owner-drawn
// item's record, which left the item blank.
#include <gtest/gtest.h>

#include "ui/menu.h"

namespace {

TEST(MenuItems, ALiteralCaptionIsTheItemsText) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 101, "Exit");
  EXPECT_EQ(menu.GetMenuString(101, MF_BYCOMMAND), "Exit");
}

}  // namespace
