// String-table ids of the codec libraries and the plug-in host (texts in EngineStrings.cpp).
#pragma once

namespace sondrix::engine {

namespace CodecString {
enum : unsigned {
  CantLoadLibrary = 211,  // "Can't load library '%1'.\n%2"
  CantGetFunction = 218,  // "Can't get function %d from '%s'.\n%s"
  Encoding = 219,
  WaveFiles = 233,
  LameCantEncode = 243,
  LameBufferTooSmall = 244,
  LameParamsUninitialized = 245,
  LameNoMemory = 246,
  LamePsychoacoustic = 247,
  LameCantInit = 248,
  LameCantInitParams = 249,
  LameCantSetAvgBitRate = 250,
  LameCantSetBitRate = 251,
  LameCantSetQuality = 252,
  LameCantSetChannels = 253,
  LameCantSetSampleCount = 254,
  LameCantSetSampleRate = 255,
  LameCantSetVbrMode = 256,
  LameCantSetVbrQuality = 257,
  FlacAtMost24Bits = 258,
  DecodingErrors = 280,       // "%d decoding error(s):"
  FirstDecodingErrors = 281,  // "First %d of %d decoding errors:"
  ApplyingPlugin = 304,
  PluginBroken = 305,           // "Plugin '%1' is broken."
  CantInstantiatePlugin = 307,  // "Can't instantiate plugin '%1'."
  PluginNeedsChannels = 309,    // "Plugin '%s' requires %d selected channels."
};
}

}  // namespace sondrix::engine
