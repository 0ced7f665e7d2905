// The interface between the dialer and the DTMF tone-decoder component (libtonedecoder.so), in
// the shape of a COM component: reference-counted objects found by interface id, a connection
// point through which the component raises its events on a dispatch interface, and one exported
// factory function. The dialer loads the library at run time; the component never sees a call,
// it only decodes the audio it is given and raises event 1 with each digit.
#pragma once

#include <cstdint>

namespace dialer::audio::tonedec {

using HRESULT = int32_t;
using DISPID = int32_t;
using LCID = uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
  friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// The component's own control interface.
inline constexpr IID IID_IPhoneToneDecoder = {
    0x5611AE4D, 0xAFF5, 0x4C67, {0xB1, 0x65, 0x3C, 0x10, 0x31, 0xF5, 0xE1, 0xEA}};
// The event (dispatch) interface _IPhoneToneDecoderEvents.
inline constexpr IID DIID__IPhoneToneDecoderEvents = {
    0xD2ED31A6, 0xE080, 0x43F3, {0x80, 0xDF, 0xDE, 0x27, 0xE8, 0xD8, 0xC7, 0x15}};

// Dispatch ids of _IPhoneToneDecoderEvents. Event 1 carries the digit's character code
// ('0'-'9', '*', '#', 'A'-'D') as a VT_I4 first argument; 2 to 13 are the component's other
// notifications, which the dialer accepts and ignores.
inline constexpr DISPID kDispidDigit = 1;
inline constexpr DISPID kDispidLastNotification = 13;

enum VarType : uint16_t {
  VT_EMPTY = 0,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_UI1 = 17,
  VT_UI4 = 19,
  VT_INT = 22
};

struct VARIANT {
  uint16_t vt = VT_EMPTY;
  uint16_t reserved[3] = {};
  union {
    int32_t lVal;
    int16_t iVal;
    uint8_t bVal;
    uint32_t ulVal;
    int64_t llVal;
    double dblVal;
  };
  VARIANT() : llVal(0) {}
};

struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;  // arguments, the last one first
  DISPID* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

inline constexpr uint16_t DISPATCH_METHOD = 1;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, LCID locale, void** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const IID& iid, const char16_t** names, uint32_t count, LCID locale,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, const IID& iid, LCID locale, uint16_t flags, DISPPARAMS* params,
                         VARIANT* result, void* exceptionInfo, uint32_t* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

class IConnectionPoint : public IUnknown {
 public:
  // Connects a sink (which must answer the event interface); gives a cookie for Unadvise.
  virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// Audio format codes: 16-bit PCM, 6/7 = 8000 Hz mono/stereo, 18/19 = 16000 Hz, 30/31 = 32000 Hz.
class IPhoneToneDecoder : public IUnknown {
 public:
  // Chooses the audio format and clears the decoder; E_INVALIDARG for an unknown code.
  virtual HRESULT SetFormat(int32_t formatCode) = 0;
  virtual HRESULT StartDecoding() = 0;  // needs a format
  virtual HRESULT StopDecoding() = 0;
  // Decodes interleaved 16-bit little-endian PCM of the chosen format; digits are raised during
  // this call, on the caller's thread.
  virtual HRESULT Input(const uint8_t* bytes, int32_t length) = 0;

 protected:
  ~IPhoneToneDecoder() = default;
};

// The library's file name and its one exported function, which creates a component and answers
// the interface asked for (with one reference).
inline constexpr const char* kToneDecoderLibrary = "libtonedecoder.so";
inline constexpr const char* kCreateFunctionName = "PhoneToneDecoderCreate";
using CreateFunction = HRESULT (*)(const IID* iid, void** object);

}  // namespace dialer::audio::tonedec
