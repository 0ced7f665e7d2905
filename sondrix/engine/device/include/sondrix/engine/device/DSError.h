// Result codes of the sound-device buffers, their names and descriptions, and the one error box
// shown for them.
//
// Each code has a fixed value and symbolic name ("DSERR_NODRIVER"...), so that a user's report
// names the same failure on every system and with every sound device.
#pragma once

#include <cstdint>
#include <string>

namespace sondrix::engine {

using HRESULT = int32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000A);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005);

inline bool DS_FAILED(HRESULT hr) {
  return hr < 0;
}

// The code's symbolic name ("DSERR_BADFORMAT"), or its value in hex for an unknown code.
std::string GetDirectSoundErrorName(HRESULT hr);
// A sentence describing the code.
std::string GetDirectSoundErrorDescription(HRESULT hr);

// Texts of the device code, by string-table id.
namespace DeviceString {
enum : unsigned {
  DirectSoundError = 217,    // "DirectSound error %1: %2."
  CaptureOverrun = 223,      // "Capture buffer overrun."
  RecordWaitError = 321,     // "Record wait error."
  RecordWriteTooLong = 322,  // "Record write took too long."
};
}
std::string LoadDeviceString(unsigned id);

// Shows message 217 with the code's name and description through the engine host. Only one box
// is up at a time: errors of any thread that arrive while one is shown are dropped.
void ShowDirectSoundError(HRESULT hr);
// Clears the guard of the error box (players and captures do so when they are made).
void ResetDirectSoundErrorGuard();

}  // namespace sondrix::engine
