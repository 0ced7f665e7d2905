/*
 * Loads the tone-decoder library, connects an event sink to its component and feeds it audio.
 * Initialise acquires module, component, connection point and sink in that order, and on a failed
 * step calls Release to undo what was done. Release copes with a half-built state, since it tests
 * each pointer and clears it afterwards.
 */
#include <dlfcn.h>

#include "dialer/audio/tone_decoder.h"

namespace dialer::audio {

using namespace dialer::audio::tonedec;

bool CToneDecoderClient::Initialise(const std::string& libraryPath, int formatCode) {
  Release();
  m_module = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_module == nullptr) return false;
  auto create = reinterpret_cast<CreateFunction>(dlsym(m_module, kCreateFunctionName));
  void* object = nullptr;
  if (create == nullptr || create(&IID_IPhoneToneDecoder, &object) != S_OK || object == nullptr) {
    Release();
    return false;
  }
  m_component = static_cast<IPhoneToneDecoder*>(object);

  // Cleared so that the null check below cannot be satisfied by the earlier pointer.
  object = nullptr;
  if (m_component->QueryInterface(IID_IConnectionPointContainer, &object) != S_OK ||
      object == nullptr) {
    Release();
    return false;
  }
  m_container = static_cast<IConnectionPointContainer*>(object);
  if (m_container->FindConnectionPoint(DIID__IPhoneToneDecoderEvents, &m_point) != S_OK ||
      m_point == nullptr) {
    m_point = nullptr;
    Release();
    return false;
  }

  m_sink = new CSink;
  m_sink->AddRef();  // held as m_sinkUnknown until Release
  m_sinkUnknown = m_sink;
  if (m_point->Advise(m_sinkUnknown, &m_cookie) != S_OK) {
    // Zero marks the sink as not connected, so Release skips Unadvise.
    m_cookie = 0;
    Release();
    return false;
  }
  // The format must come first, as StartDecoding needs one. An unknown code, such as the 0 from
  // ToneDecoderFormatCode, makes the whole initialisation fail.
  if (m_component->SetFormat(formatCode) != S_OK || m_component->StartDecoding() != S_OK) {
    Release();
    return false;
  }
  m_initialised = true;
  return true;
}

void CToneDecoderClient::SetDigitCallback(CSink::DigitCallback callback) {
  if (m_initialised) m_sink->SetDigitCallback(std::move(callback));
}

bool CToneDecoderClient::FeedAudio(const uint8_t* bytes, size_t length) {
  if (!m_initialised) return false;
  return m_component->Input(bytes, static_cast<int32_t>(length)) == S_OK;
}

// The order matters: decoding stops and the sink is disconnected before the references are given
// up, and the library is unloaded last, because Release calls on its objects run code inside it.
void CToneDecoderClient::Release() {
  if (m_component != nullptr) {
    m_component->StopDecoding();
  }
  if (m_point != nullptr) {
    if (m_cookie != 0) m_point->Unadvise(m_cookie);
    m_point->Release();
    m_point = nullptr;
  }
  m_cookie = 0;
  if (m_container != nullptr) {
    m_container->Release();
    m_container = nullptr;
  }
  if (m_component != nullptr) {
    m_component->Release();
    m_component = nullptr;
  }
  if (m_sinkUnknown != nullptr) {
    m_sinkUnknown->Release();  // the last reference: the sink deletes itself
    m_sinkUnknown = nullptr;
    m_sink = nullptr;
  }
  // Every object of the library is gone now, so its code may be unloaded.
  if (m_module != nullptr) {
    dlclose(m_module);
    m_module = nullptr;
  }
  m_initialised = false;
}

}  // namespace dialer::audio
