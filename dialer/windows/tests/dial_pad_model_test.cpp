// The dial pad without a display: what the display shows and where each key goes.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "dialer/windows/dial_pad_model.h"

namespace dialer {
namespace {

struct Recorded {
  std::vector<std::pair<std::string, foundation::CallKey>> dtmf;
  std::vector<std::string> tones;
  int connection = 2;
};

DialPadModel MakePad(Recorded& out, std::string folder = "/opt/tarvix/") {
  DialPadOutputs outputs;
  outputs.sendDtmf = [&out](const std::string& digit, foundation::CallKey key) {
    out.dtmf.emplace_back(digit, key);
  };
  outputs.playTone = [&out](const std::string& file) {
    out.tones.push_back(file);
    return true;
  };
  outputs.connectionType = [&out] { return out.connection; };
  return DialPadModel(std::move(outputs), std::move(folder));
}

TEST(DialPadModel, KeysOverSipShowInTheDisplayAndGoAsDigitsToThePadsCall) {
  Recorded out;
  DialPadModel pad = MakePad(out);
  // The main window's pad keeps key 0 until a key is set.
  pad.Press('1');
  pad.SetCallKey(0x2a);
  pad.Press('2');
  pad.Press('#');
  EXPECT_EQ(pad.Display(), "12#");
  using Sent = std::vector<std::pair<std::string, foundation::CallKey>>;
  EXPECT_EQ(out.dtmf, (Sent{{"1", 0}, {"2", 0x2a}, {"#", 0x2a}}));
  EXPECT_TRUE(out.tones.empty());

  // Clearing sends nothing; the display grows without limit until cleared.
  pad.Clear();
  EXPECT_EQ(pad.Display(), "");
  for (int i = 0; i < 200; ++i) pad.Press('0');
  EXPECT_EQ(pad.Display().size(), 200u);
  EXPECT_EQ(out.dtmf.size(), 203u);

  // Anything that is not a key of the pad is ignored.
  pad.Clear();
  pad.Press('A');
  EXPECT_EQ(pad.Display(), "");
}

TEST(DialPadModel, WithTheDesktopSoftphoneEachKeyPlaysItsToneFileInstead) {
  Recorded out;
  out.connection = kConnectionSoftphone;
  DialPadModel pad = MakePad(out);
  for (char key : std::string("*0#9")) pad.Press(key);
  EXPECT_EQ(pad.Display(), "*0#9");
  EXPECT_EQ(out.tones,
            (std::vector<std::string>{"/opt/tarvix/dtmf/star.wav", "/opt/tarvix/dtmf/0.wav",
                                      "/opt/tarvix/dtmf/hash.wav", "/opt/tarvix/dtmf/9.wav"}));
  EXPECT_TRUE(out.dtmf.empty());

  // Without a program folder nothing plays, but the display still shows the key.
  Recorded noFolder;
  noFolder.connection = kConnectionSoftphone;
  DialPadModel lost = MakePad(noFolder, "");
  lost.Press('5');
  EXPECT_EQ(lost.Display(), "5");
  EXPECT_TRUE(noFolder.tones.empty());
}

TEST(DialPadModel, EveryButtonHasOneKeyAndItsOwnPictures) {
  std::set<int> buttons;
  std::set<unsigned> pictures;
  for (const DialPadKey& key : DialPadKeys()) {
    EXPECT_EQ(DialPadKeyOfButton(key.buttonId), &key);
    buttons.insert(key.buttonId);
    for (unsigned id : key.bitmaps) pictures.insert(id);
  }
  EXPECT_EQ(buttons.size(), 12u);
  EXPECT_EQ(pictures.size(), 36u);
  EXPECT_EQ(DialPadKeyOfButton(1148), nullptr);  // the display
  EXPECT_EQ(DialPadKeyOfButton(1145)->key, '*');
  EXPECT_EQ(DialPadKeyOfButton(1146)->key, '0');
}

}  // namespace
}  // namespace dialer
