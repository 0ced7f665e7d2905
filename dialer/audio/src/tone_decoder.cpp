/*
 * Feeds call audio to the tone-decoder component and posts each digit to the controller window.
 * Start loads the component and sets the digit callback, Feed passes audio in, and digits come
 * back through OnDigit during that same call. m_lock keeps Start, Feed and destruction from using
 * the client at the same time.
 */
#include "dialer/audio/tone_decoder.h"

#include "dialer/foundation/window_messages.h"
#include "platform/dialogs.h"
#include "platform/folders.h"

namespace dialer::audio {

namespace {

constexpr const char* kInitialiseFailed = "Interface initialize failed, please reinstall Tarvix!";
constexpr const char* kErrorCaption = "Error";

}  // namespace

// Gives 0 for a layout the component has no code for; 16000 Hz stereo gives 18 + 1 = 19.
int ToneDecoderFormatCode(uint32_t clockRate, uint32_t channels, uint32_t bitsPerSample) {
  if (bitsPerSample != 16 || (channels != 1 && channels != 2)) return 0;
  const int stereo = channels == 2 ? 1 : 0;
  switch (clockRate) {
    case 8000: return 6 + stereo;
    case 16000: return 18 + stereo;
    case 32000: return 30 + stereo;
    default: return 0;
  }
}

CToneDecoder::CToneDecoder(ToneDecoderServices services)
    : m_services(std::move(services)), m_client(std::make_unique<CToneDecoderClient>()) {
  if (m_services.libraryPath.empty()) {
    m_services.libraryPath = platform::GetExeFolder() + tonedec::kToneDecoderLibrary;
  }
}

CToneDecoder::~CToneDecoder() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_client->Release();
}

bool CToneDecoder::Start(dialer::sip::MyCall* call, int formatCode) {
  m_call = call;
  bool started;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    started = m_client->Initialise(m_services.libraryPath, formatCode);
    // Set after Initialise, because the client ignores a callback until it is initialised.
    if (started) m_client->SetDigitCallback([this](int digit) { OnDigit(digit); });
  }
  // Posted, not waited for: this runs on the SIP thread, which the user-interface thread may be
  // waiting for at this moment.
  if (!started) platform::PostMessageBox(kErrorCaption, kInitialiseFailed, platform::MB_OK);
  return started;
}

void CToneDecoder::Feed(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr || length == 0 || length > kMaxFeedBytes) return;
  std::lock_guard<std::mutex> hold(m_lock);
  m_client->FeedAudio(bytes, length);
}

// Runs inside Feed with m_lock held, so it must not take that lock again. Posting the message lets
// the audio thread go on without waiting for the window.
void CToneDecoder::OnDigit(int digit) {
  const platform::HWND window =
      m_services.findControllerWindow ? m_services.findControllerWindow() : 0;
  if (window == 0) return;
  platform::PostMessage(window, foundation::WM_DTMF_DIGIT,
                        static_cast<platform::WPARAM>(digit & 0xFF),
                        reinterpret_cast<platform::LPARAM>(m_call.load()));
}

}  // namespace dialer::audio
