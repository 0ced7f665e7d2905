/*
 * Handles the dial pad: a press is looked up in the key table, added to the display text and then
 * sent out through one of the m_outputs hooks. Hooks that are not set are skipped.
 */
#include "dialer/windows/dial_pad_model.h"

#include <utility>

namespace dialer {

const std::array<DialPadKey, 12>& DialPadKeys() {
  static const std::array<DialPadKey, 12> keys{{
      {'1', 1136, {160, 146, 172}, "dtmf/1.wav"},
      {'2', 1137, {161, 147, 173}, "dtmf/2.wav"},
      {'3', 1138, {162, 148, 174}, "dtmf/3.wav"},
      {'4', 1139, {163, 149, 175}, "dtmf/4.wav"},
      {'5', 1140, {164, 150, 176}, "dtmf/5.wav"},
      {'6', 1141, {165, 151, 177}, "dtmf/6.wav"},
      {'7', 1142, {166, 152, 178}, "dtmf/7.wav"},
      {'8', 1143, {167, 153, 179}, "dtmf/8.wav"},
      {'9', 1144, {168, 154, 180}, "dtmf/9.wav"},
      {'*', 1145, {170, 156, 182}, "dtmf/star.wav"},
      {'0', 1146, {159, 145, 171}, "dtmf/0.wav"},
      {'#', 1147, {169, 155, 181}, "dtmf/hash.wav"},
  }};
  return keys;
}

// Returns a pointer into the static table, valid for the whole run, or null for an id that is not
// a dial pad button.
const DialPadKey* DialPadKeyOfButton(int buttonId) {
  for (const DialPadKey& key : DialPadKeys()) {
    if (key.buttonId == buttonId) return &key;
  }
  return nullptr;
}

DialPadModel::DialPadModel(DialPadOutputs outputs, std::string programFolder)
    : m_outputs(std::move(outputs)), m_programFolder(std::move(programFolder)) {}

void DialPadModel::Press(char key) {
  const DialPadKey* known = nullptr;
  for (const DialPadKey& k : DialPadKeys()) {
    if (k.key == key) known = &k;
  }
  if (!known) return;
  m_display.push_back(key);
  // Without a connectionType hook the type is taken as 2.
  const int connection = m_outputs.connectionType ? m_outputs.connectionType() : 2;
  if (connection == kConnectionSoftphone) {
    if (!m_programFolder.empty() && m_outputs.playTone) {
      // The folder is joined as it stands, so it must end with a separator: "app/" gives
      // "app/dtmf/1.wav".
      m_outputs.playTone(m_programFolder + known->toneFile);
    }
    return;
  }
  if (m_outputs.sendDtmf) m_outputs.sendDtmf(std::string(1, key), m_callKey);
}

}  // namespace dialer
