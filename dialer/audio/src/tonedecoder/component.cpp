// libtonedecoder.so: the DTMF tone-decoder component. One object answers the control interface
// and the connection-point container; its one connection point serves _IPhoneToneDecoderEvents.
// Calls into one component must not overlap (the dialer serialises them); events are raised on
// the thread that calls Input.
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "dialer/audio/tone_decoder_interface.h"
#include "dtmf_decoder.h"

namespace dialer::audio::tonedec {
namespace {

// Code 19, for example, gives 16000 Hz and two channels; an unknown code leaves both outputs as
// they were.
bool FormatOf(int32_t code, int& rate, int& channels) {
  switch (code) {
    case 6:
      rate = 8000;
      channels = 1;
      return true;
    case 7:
      rate = 8000;
      channels = 2;
      return true;
    case 18:
      rate = 16000;
      channels = 1;
      return true;
    case 19:
      rate = 16000;
      channels = 2;
      return true;
    case 30:
      rate = 32000;
      channels = 1;
      return true;
    case 31:
      rate = 32000;
      channels = 2;
      return true;
    default: return false;
  }
}

// The component and its connection point share one count, m_references, so holding either keeps
// the whole object alive. SetFormat must succeed before StartDecoding, and Input is refused unless
// decoding has been started.
class PhoneToneDecoder final : public IPhoneToneDecoder, public IConnectionPointContainer {
 public:
  // IUnknown (shared by both interfaces and the connection point)
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // IUnknown gets the same pointer whichever of the two interfaces was asked, because COM
    // clients compare IUnknown pointers to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IPhoneToneDecoder) {
      *object = static_cast<IPhoneToneDecoder*>(this);
    } else if (iid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return ++m_references; }
  uint32_t Release() override {
    const uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  // IPhoneToneDecoder
  HRESULT SetFormat(int32_t formatCode) override {
    int rate = 0, channels = 0;
    if (!FormatOf(formatCode, rate, channels) || !m_decoder.Configure(rate, channels))
      return E_INVALIDARG;
    m_configured = true;
    return S_OK;
  }
  HRESULT StartDecoding() override {
    if (!m_configured) return E_FAIL;
    m_decoding = true;
    return S_OK;
  }
  HRESULT StopDecoding() override {
    m_decoding = false;
    // Drops the part-filled block and the held digit, so audio from before the stop can't complete
    // a digit after a restart. The format stays, so StartDecoding may follow directly.
    m_decoder.Reset();
    return S_OK;
  }
  HRESULT Input(const uint8_t* bytes, int32_t length) override {
    if (bytes == nullptr || length < 0) return E_INVALIDARG;
    if (!m_decoding) return E_FAIL;
    // The lambda runs inside this call, so digits are raised before Input returns. The length was
    // checked above because the cast would turn -1 into a huge size.
    m_decoder.Input(bytes, static_cast<size_t>(length), [this](char digit) { RaiseDigit(digit); });
    return S_OK;
  }

  // IConnectionPointContainer
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    if (!(iid == DIID__IPhoneToneDecoderEvents)) return E_NOINTERFACE;
    // The caller must release this reference. It is counted on the component, since m_point is a
    // member and can't be freed by itself.
    m_point.AddRef();
    *point = &m_point;
    return S_OK;
  }

 private:
  ~PhoneToneDecoder() {
    // Sinks still connected give back the reference that Advise took.
    for (auto& sink : m_sinks) sink.events->Release();
  }

  class EventPoint final : public IConnectionPoint {
   public:
    explicit EventPoint(PhoneToneDecoder* owner) : m_owner(owner) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
      if (object == nullptr) return E_POINTER;
      *object = nullptr;
      if (!(iid == IID_IUnknown || iid == IID_IConnectionPoint)) return E_NOINTERFACE;
      AddRef();
      *object = static_cast<IConnectionPoint*>(this);
      return S_OK;
    }
    uint32_t AddRef() override { return m_owner->AddRef(); }
    uint32_t Release() override { return m_owner->Release(); }
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
      return m_owner->Advise(sink, cookie);
    }
    HRESULT Unadvise(uint32_t cookie) override { return m_owner->Unadvise(cookie); }

   private:
    PhoneToneDecoder* m_owner;
  };

  struct Connection {
    uint32_t cookie;
    IDispatch* events;
  };

  HRESULT Advise(IUnknown* sink, uint32_t* cookie) {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    void* events = nullptr;
    // A successful QueryInterface hands over a counted reference, which m_sinks keeps until
    // Unadvise or the destructor releases it, so no further AddRef is needed.
    if (sink->QueryInterface(DIID__IPhoneToneDecoderEvents, &events) != S_OK || events == nullptr) {
      return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = ++m_lastCookie;
    m_sinks.push_back({*cookie, static_cast<IDispatch*>(events)});
    return S_OK;
  }
  HRESULT Unadvise(uint32_t cookie) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
      if (it->cookie == cookie) {
        // Copied out because erase destroys the entry; the sink leaves the list before Release,
        // which may delete it.
        IDispatch* events = it->events;
        m_sinks.erase(it);
        events->Release();
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }

  // Sends the digit as its character code, so '5' arrives as 53. Invoke's result is ignored, so a
  // sink that returns an error doesn't keep the digit from the next one.
  void RaiseDigit(char digit) {
    for (auto& sink : m_sinks) {
      VARIANT argument;
      argument.vt = VT_I4;
      argument.lVal = static_cast<unsigned char>(digit);
      DISPPARAMS params;
      params.rgvarg = &argument;
      params.cArgs = 1;
      sink.events->Invoke(kDispidDigit, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                          nullptr);
    }
  }

  std::atomic<uint32_t> m_references{0};
  // Holds an uncounted pointer back; a counted one would keep m_references from ever reaching 0.
  EventPoint m_point{this};
  DtmfDecoder m_decoder;
  bool m_configured = false;
  bool m_decoding = false;
  std::vector<Connection> m_sinks;
  uint32_t m_lastCookie = 0;
};

}  // namespace
}  // namespace dialer::audio::tonedec

extern "C" __attribute__((visibility("default"))) dialer::audio::tonedec::HRESULT
PhoneToneDecoderCreate(const dialer::audio::tonedec::IID* iid, void** object) {
  using namespace dialer::audio::tonedec;
  if (iid == nullptr || object == nullptr) return E_POINTER;
  *object = nullptr;
  auto* decoder = new (std::nothrow) PhoneToneDecoder;
  if (decoder == nullptr) return E_OUTOFMEMORY;
  // This temporary reference takes the count from 0 to 1. If QueryInterface succeeds it becomes 2
  // and the Release below leaves 1; if it refuses, Release reaches 0 and deletes the object.
  decoder->AddRef();
  const HRESULT result = decoder->QueryInterface(*iid, object);
  decoder->Release();  // the answered interface keeps it alive; a refused one frees it
  return result;
}
