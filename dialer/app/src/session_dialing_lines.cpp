/*
 * Lets dialing work with contact keys where the controller mostly wants call ids. The line table
 * turns a key into an id, and 0 means that the key has no call.
 */
#include "dialer/app/session_dialing_lines.h"

#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;
using namespace sip;

bool SessionDialingLines::MakeCall(CallKey key, const std::string& dialString) {
  return controller_.MakeCall(key, dialString);
}
int SessionDialingLines::GetLineCount() {
  return lines_.GetCount();
}
int SessionDialingLines::GetActiveCallCount() {
  return controller_.GetActiveCallCount();
}
bool SessionDialingLines::IsIdle() {
  return controller_.IsIdle();
}
bool SessionDialingLines::HasLiveLine(CallKey key) {
  return lines_.GetCall(key) != 0;
}

void SessionDialingLines::EndCall(CallKey key) {
  CallId call = lines_.GetCall(key);
  if (call != 0) controller_.EndCall(call);
}

void SessionDialingLines::ReleaseLine(CallKey key) {
  // The id is read before the line is removed, since the table is what links it to the key. The
  // line goes even when it has no call.
  CallId call = lines_.GetCall(key);
  if (call != 0) controller_.EndCall(call);
  lines_.RemoveLine(key);
}

void SessionDialingLines::EndAllCalls() {
  // Here 0 stands for all calls, so the checks in EndCall and ReleaseLine also keep a key without
  // a call from ending the others.
  controller_.EndCall(0);
}
bool SessionDialingLines::HasSoundDevices() {
  return controller_.HasSoundDevices();
}
void SessionDialingLines::SetMessagePlayed(CallKey key, int value) {
  lines_.SetMessagePlayed(key, value);
}

void SessionDialingLines::SetHangUpAfterPlayback(CallKey key) {
  CallId call = lines_.GetCall(key);
  if (call != 0) lines_.SetHangUpAfterPlayback(call, 1);
}

}  // namespace dialer
