/*
 * Turns sound result codes into names and descriptions through one constant table, and shows them
 * in a message box of the engine host. An atomic flag lets one box be open at a time across all
 * threads; an error that comes meanwhile is dropped, not queued.
 */
#include "sondrix/engine/device/DSError.h"

#include <atomic>
#include <cstdio>

#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

namespace {

struct ErrorText {
  HRESULT code;
  const char* name;
  const char* description;
};

const ErrorText kErrors[] = {
    {DS_OK, "DS_OK", "The operation succeeded"},
    {DSERR_ALLOCATED, "DSERR_ALLOCATED",
     "The request failed because the sound device is already in use by another caller"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL",
     "This function is not valid for the current state of this object"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT", "The specified wave format is not supported"},
    {DSERR_NODRIVER, "DSERR_NODRIVER",
     "No sound driver is available for use, or the given device is not a valid sound device"},
    {DSERR_BUFFERLOST, "DSERR_BUFFERLOST", "The buffer memory has been lost and must be restored"},
    {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM",
     "An invalid parameter was passed to the returning function"},
    {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY",
     "Not enough free memory is available to complete the operation"},
    {DSERR_GENERIC, "DSERR_GENERIC", "An undetermined error occurred inside the sound subsystem"},
};

// The pointer leads into the constant table and so stays valid; an unlisted code gives null, for
// which both callers have a fallback text.
const ErrorText* FindError(HRESULT hr) {
  for (const ErrorText& e : kErrors) {
    if (e.code == hr) return &e;
  }
  return nullptr;
}

// The guard of the error box: a box from one thread suppresses those of every other thread.
std::atomic<bool> g_errorBoxShown{false};

}  // namespace

std::string GetDirectSoundErrorName(HRESULT hr) {
  if (const ErrorText* e = FindError(hr)) return e->name;
  // Ten characters and the terminator fit: an unlisted code comes out as 0x and eight hex digits.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

std::string GetDirectSoundErrorDescription(HRESULT hr) {
  if (const ErrorText* e = FindError(hr)) return e->description;
  return "Unknown error";
}

// The %1 and %2 of the first text take the error's name and description; an unknown id gives an
// empty string.
std::string LoadDeviceString(unsigned id) {
  switch (id) {
    case DeviceString::DirectSoundError: return "DirectSound error %1: %2.";
    case DeviceString::CaptureOverrun: return "Capture buffer overrun.";
    case DeviceString::RecordWaitError: return "Record wait error.";
    case DeviceString::RecordWriteTooLong: return "Record write took too long.";
    default: return {};
  }
}

void ShowDirectSoundError(HRESULT hr) {
  // The exchange tests and sets in one step, so of two threads failing together just one goes on
  // to the box.
  if (g_errorBoxShown.exchange(true)) return;
  GetEngineHost().MessageBox(
      FormatEngineMessage(LoadDeviceString(DeviceString::DirectSoundError),
                          GetDirectSoundErrorName(hr), GetDirectSoundErrorDescription(hr)),
      IEngineHost::MB_OK);
  g_errorBoxShown.store(false);
}

// CDSPlayer's constructor calls this, so a new player starts with the guard open.
void ResetDirectSoundErrorGuard() {
  g_errorBoxShown.store(false);
}

}  // namespace sondrix::engine
