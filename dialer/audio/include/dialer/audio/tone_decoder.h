// In-band DTMF detection of a call: the dialer's holder of the tone-decoder component
// (CToneDecoder), the client that loads the component at run time and connects to its events
// (CToneDecoderClient), and the event sink (CSink) through which digits come back.
//
// Every SIP call owns one CToneDecoder. It is started when the call's media becomes active,
// fed with the call's captured frames, and posts each decoded digit as WM_DTMF_DIGIT to the
// controller's window ("WND001") with the call in lParam. A holder reports digits for its own
// call, so with several lines up every digit is attributed to the call whose audio carried it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "dialer/audio/tone_decoder_interface.h"
#include "platform/messages.h"

namespace dialer::sip {
class MyCall;  // the SIP call object; only its address travels in the message
}  // namespace dialer::sip

namespace dialer::audio {

// The component's format code for a call port's PCM format: 16-bit samples, 1 or 2 channels at
// 8000, 16000 or 32000 Hz (6/7, 18/19, 30/31); 0 when the component cannot take the format.
int ToneDecoderFormatCode(uint32_t clockRate, uint32_t channels, uint32_t bitsPerSample);

// The event sink: answers _IPhoneToneDecoderEvents and hands event 1's digit to its callback.
class CSink : public tonedec::IDispatch {
 public:
  using DigitCallback = std::function<void(int digit)>;

  CSink() = default;
  tonedec::HRESULT QueryInterface(const tonedec::IID& iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;  // deletes the sink when the count falls to 0
  tonedec::HRESULT GetTypeInfoCount(uint32_t* count) override;
  tonedec::HRESULT GetTypeInfo(uint32_t index, tonedec::LCID locale, void** typeInfo) override;
  tonedec::HRESULT GetIDsOfNames(const tonedec::IID& iid, const char16_t** names, uint32_t count,
                                 tonedec::LCID locale, tonedec::DISPID* ids) override;
  // Id 1: the digit callback (when set) with the first argument's 32-bit value; ids 2 to 13:
  // S_OK and nothing done; any other id: E_FAIL.
  tonedec::HRESULT Invoke(tonedec::DISPID id, const tonedec::IID& iid, tonedec::LCID locale,
                          uint16_t flags, tonedec::DISPPARAMS* params, tonedec::VARIANT* result,
                          void* exceptionInfo, uint32_t* argumentError) override;
  virtual ~CSink() = default;

  void SetDigitCallback(DigitCallback callback) { m_digitCallback = std::move(callback); }

 private:
  std::atomic<uint32_t> m_references{0};
  DigitCallback m_digitCallback;
};

// Loads the component library, creates the component, connects a new CSink to its events and
// sets it up for one audio format. Not thread-safe: CToneDecoder serialises its use.
class CToneDecoderClient {
 public:
  CToneDecoderClient() = default;
  ~CToneDecoderClient() { Release(); }
  CToneDecoderClient(const CToneDecoderClient&) = delete;
  CToneDecoderClient& operator=(const CToneDecoderClient&) = delete;

  // True when the library at `libraryPath` is loaded, the component created, its events
  // connected, the format code accepted and decoding started. A failure releases what was done.
  bool Initialise(const std::string& libraryPath, int formatCode);
  bool IsInitialised() const { return m_initialised; }
  // Only when initialised: stored in the sink.
  void SetDigitCallback(CSink::DigitCallback callback);
  // False when not initialised; else the component's audio input.
  bool FeedAudio(const uint8_t* bytes, size_t length);
  // Stops and drops the component, disconnects and releases the sink, unloads the library.
  void Release();

 private:
  bool m_initialised = false;
  tonedec::IPhoneToneDecoder* m_component = nullptr;
  tonedec::IConnectionPointContainer* m_container = nullptr;
  tonedec::IConnectionPoint* m_point = nullptr;
  tonedec::IUnknown* m_sinkUnknown = nullptr;
  CSink* m_sink = nullptr;
  uint32_t m_cookie = 0;
  void* m_module = nullptr;
};

// What a CToneDecoder needs from the rest of the dialer.
struct ToneDecoderServices {
  // The window registered as "WND001" (the controller's window); 0 when none.
  std::function<platform::HWND()> findControllerWindow;
  // The component library; empty means libtonedecoder.so in the program folder.
  std::string libraryPath;
};

class CToneDecoder {
 public:
  explicit CToneDecoder(ToneDecoderServices services);
  ~CToneDecoder();
  CToneDecoder(const CToneDecoder&) = delete;
  CToneDecoder& operator=(const CToneDecoder&) = delete;

  // Called at every media activation of the call with the port's format code (see
  // tone_decoder_interface.h). On failure shows the message box "Interface initialize failed,
  // please reinstall Tarvix!" (caption "Error", OK button; platform::ShowMessageBox) and returns
  // false; the call then runs without in-band DTMF.
  bool Start(dialer::sip::MyCall* call, int formatCode);
  // Hands a captured frame to the component: only non-null bytes, 0 < length <= 1500, and only
  // once started. Runs on the media thread.
  void Feed(const uint8_t* bytes, size_t length);
  // Posts WM_DTMF_DIGIT (wParam = the digit's low 8 bits, lParam = this holder's call).
  void OnDigit(int digit);

  static constexpr size_t kMaxFeedBytes = 1500;

 private:
  ToneDecoderServices m_services;
  std::mutex m_lock;  // the client is used from the SIP worker and the media thread
  std::unique_ptr<CToneDecoderClient> m_client;
  std::atomic<dialer::sip::MyCall*> m_call{nullptr};
};

}  // namespace dialer::audio
