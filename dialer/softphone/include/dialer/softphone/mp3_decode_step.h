// A resumable MP3 decoding step over libmad that the caller drives: each call asks for more
// input, decodes one frame into a block of dithered 16-bit PCM, hands a full block over, or
// reports the end. The caller owns the file and every buffer.
#pragma once

#include <mad.h>

#include <cstdint>

namespace dialer::softphone {

constexpr uint32_t kMp3InputChunk = 46080;
constexpr uint32_t kMp3GuardBytes = 8;
constexpr uint32_t kMp3InputBufferSize = kMp3InputChunk + kMp3GuardBytes;
// A block is handed over once fewer than 1152 bytes of its 9216 are free. A stream that switches
// from one to two channels can then need one two-channel frame more than that, so the buffer the
// caller passes holds kMp3OutputBufferSize bytes.
constexpr uint32_t kMp3OutputBlockSize = 9216;
constexpr uint32_t kMp3OutputBufferSize = kMp3OutputBlockSize + 1152 * 2 * 2;

struct Mp3DecodeContext {
  mad_stream stream;
  mad_frame frame;
  mad_synth synth;
  uint32_t frameCount;
  mad_timer_t playTime;
  uint8_t* writePos;
};

struct Mp3StepStatus {
  char message[256];
  int32_t byteCount;  // PCM bytes in the output block after the last decoded frame
  int32_t endOfFile;  // set by the caller when its last read hit the end of the file
  int32_t toRead;     // bytes the caller reads next (after an end-of-file read: the bytes it got)
  int32_t kept;       // bytes kept at the start of the input buffer from the previous buffer
  uint8_t* readAt;    // where to put them; null = the start of the input buffer
};

enum Mp3StepResult : int {
  Mp3StepError = 0,       // message set
  Mp3StepNeedInput = 1,   // read toRead bytes to readAt (or the buffer start), call again
  Mp3StepBlockReady = 2,  // byteCount bytes of PCM are in the output block
  Mp3StepEnd = 3,         // "End of input stream"
  Mp3StepContinue = 4,    // call again
};

// Both structures must be zeroed by the caller before use.
int mp3dec_init(uint8_t* outputBlock, Mp3DecodeContext* context);
int mp3dec_decode_step(uint8_t* inputBuffer, uint8_t* outputBlock, Mp3DecodeContext* context,
                       Mp3StepStatus* status);
void mp3dec_finish(Mp3DecodeContext* context);

}  // namespace dialer::softphone
