/*
 * Receives the tone decoder's events as a dispatch object and hands digits to m_digitCallback. A
 * source obtains it through QueryInterface, which counts a reference, and then calls Invoke for
 * its events. The Release that brings the count to 0 deletes the object, so it must be created
 * with new.
 */
#include "dialer/audio/tone_decoder.h"

namespace dialer::audio {

using namespace dialer::audio::tonedec;

HRESULT CSink::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == DIID__IPhoneToneDecoderEvents || iid == IID_IUnknown) {
    AddRef();
    *object = this;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t CSink::AddRef() {
  return ++m_references;
}

uint32_t CSink::Release() {
  const uint32_t left = --m_references;
  if (left == 0) delete this;
  return left;
}

HRESULT CSink::GetTypeInfoCount(uint32_t*) {
  return E_NOTIMPL;
}
HRESULT CSink::GetTypeInfo(uint32_t, LCID, void**) {
  return E_NOTIMPL;
}
HRESULT CSink::GetIDsOfNames(const IID&, const char16_t**, uint32_t, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT CSink::Invoke(DISPID id, const IID&, LCID, uint16_t, DISPPARAMS* params, VARIANT*, void*,
                      uint32_t*) {
  if (id == kDispidDigit) {
    if (m_digitCallback && params != nullptr && params->cArgs > 0 && params->rgvarg != nullptr) {
      // The first argument stands last in the array.
      m_digitCallback(params->rgvarg[params->cArgs - 1].lVal);
    }
    return S_OK;
  }
  // Other notifications up to kDispidLastNotification are accepted and dropped; an id outside the
  // range gets E_FAIL.
  if (id > kDispidDigit && id <= kDispidLastNotification) return S_OK;
  return E_FAIL;
}

}  // namespace dialer::audio
