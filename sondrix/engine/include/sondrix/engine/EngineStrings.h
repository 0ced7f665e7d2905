// The engine's texts by string-table id. Texts are 8-bit and shown as they are.
#pragma once

#include <string>

namespace sondrix::engine {

namespace EngineString {
enum : unsigned {
  TempFolderNotFound = 208,    // "Temporary folder '%1' not found."
  AlreadyExistsReplace = 215,  // "%1 already exists.\nDo you want to replace it?"
  Reading = 221,
  Writing = 222,
  TooManyFrames = 332,
  SpeakerBackCenter = 334,  // 334..356: speaker and channel names (GetSpeakerName)
  Left = 343,
  Mono = 345,
  Right = 346,
  Stereo = 349,
  UndoAmplify = 360,  // 360..377: titles of the undo codes
  UnsupportedBitCount = 385,
  InvalidBlockAlign = 386,
  InvalidChannelCount = 387,
  InvalidFormatSize = 388,
  InvalidSampleRate = 389,
  UnexpectedEof = 390,
  NotRiff = 391,
  NotWave = 392,
  MissingDataChunk = 393,
  MissingFormatChunk = 394,
  UnknownAudioFormat = 395,
  ChannelCountFormat = 396,  // "%d ch"
  SampleSizeFormat = 397,    // "%d-bit"
  SampleRateFormat = 398,    // "%d Hz"
  FormatsDontMatch = 399,
  IncompatibleFormats = 400,
  InvalidWave = 401,
  WaveNotInMemory = 402,
  CantGetTempFileName = 403,
  RangeError = 404,
  SampleRatesDontMatch = 405,
  SampleSizesDontMatch = 406,
  WindowBartlett = 409,  // 409..415: window function names
  Amplifying = 416,
  ChannelOutOfRange = 417,
  ChangingFormat = 418,
  CopyingChannel = 419,
  DeletingChannel = 420,
  ExtractingChannels = 421,
  Fading = 422,
  FindingClipping = 423,
  Finding = 424,
  ComputingSpectrum = 425,
  InsertingChannel = 426,
  InvalidWaveFormat = 427,
  Inverting = 428,
  Normalizing = 429,
  ComputingPeakStats = 430,
  Resampling = 431,
  Reversing = 432,
  BadPaneSize = 433,
  ComputingRmsStats = 434,
  SwappingChannels = 435,
  NotEnoughChannels = 436,
  NotEnoughFrames = 437,
  NotASoundFile = 438,  // "%1 is not a sound file this editor can read."
  TruncatedFile = 439,  // "%1 is damaged: its header says %2 but it holds %3; ..."
  CannotSave = 440,     // "%1 could not be saved."
  CannotOpen = 441,     // "%1 could not be opened."
  FolderNotFile = 442,  // "%1 is a folder, not a sound file."
};
}

// The text of an engine string id; the empty text for an unknown id.
std::string LoadEngineString(unsigned id);

// Replaces "%1", "%2", "%3" in `format` by the arguments, as message texts with numbered
// insertions expect.
std::string FormatEngineMessage(const std::string& format, const std::string& arg1,
                                const std::string& arg2 = {}, const std::string& arg3 = {});
// printf-style formatting of a text that holds "%s"/"%d" conversions.
std::string FormatEngineText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sondrix::engine
