/*
 * Decodes MP3 data with libmad one step at a time, so that the caller does all the reading and
 * writing. After mp3dec_init the caller repeats mp3dec_decode_step, supplies toRead bytes when it
 * returns Mp3StepNeedInput, and takes byteCount bytes of 16-bit little-endian samples at
 * Mp3StepBlockReady. The context keeps the decoder state and the write position between steps;
 * mp3dec_finish releases the decoder.
 */
#include "dialer/softphone/mp3_decode_step.h"

#include <cstdio>
#include <cstring>

namespace dialer::softphone {

namespace {

constexpr uint32_t kDitherSeed = 0xA8B9FF7Eu;

// One sample: a triangular dither of one 13-bit step, rounding, clamping, and 16 bits.
int16_t DitherSample(mad_fixed_t sample, uint32_t& state) {
  uint32_t next = state * 1664525u + 1013904223u;
  // The difference of two successive generator values gives the triangular shape, and 4096 is half
  // of the 8192 step, for rounding.
  int64_t value = static_cast<int64_t>(sample) + static_cast<int64_t>(next % 8192) -
                  static_cast<int64_t>(state % 8192) + 4096;
  // The limits are -2^28 and 2^28 - 1, so the shift by 13 yields -32768 to 32767.
  if (value < -268435456) value = -268435456;
  if (value > 268435455) value = 268435455;
  state = next;
  return static_cast<int16_t>(value >> 13);
}

void PutSample(uint8_t*& out, int16_t sample) {
  uint16_t bits = static_cast<uint16_t>(sample);
  *out++ = static_cast<uint8_t>(bits & 0xFF);
  *out++ = static_cast<uint8_t>(bits >> 8);
}

}  // namespace

int mp3dec_init(uint8_t* outputBlock, Mp3DecodeContext* context) {
  mad_stream_init(&context->stream);
  mad_frame_init(&context->frame);
  mad_synth_init(&context->synth);
  context->playTime = mad_timer_zero;
  context->writePos = outputBlock;
  return 1;
}

int mp3dec_decode_step(uint8_t* input, uint8_t* output, Mp3DecodeContext* context,
                       Mp3StepStatus* status) {
  status->message[0] = '\0';
  status->readAt = nullptr;
  if (status->endOfFile && status->toRead == 0) {
    std::snprintf(status->message, sizeof status->message, "End of input stream");
    return Mp3StepEnd;
  }
  mad_stream& stream = context->stream;
  // Nothing has been read yet, so a full chunk is requested; it must be placed at the start of
  // input.
  if (status->toRead == 0 && status->kept == 0 && stream.buffer == nullptr) {
    status->toRead = kMp3InputChunk;
    status->kept = 0;
    return Mp3StepNeedInput;
  }
  if (stream.buffer == nullptr || stream.error == MAD_ERROR_BUFLEN) {
    if (status->endOfFile) {
      // libmad needs guard bytes after the last frame to decode it. The input buffer must have
      // room for them beyond the data.
      std::memset(input + status->kept + status->toRead, 0, kMp3GuardBytes);
      status->toRead += kMp3GuardBytes;
    }
    mad_stream_buffer(&stream, input, static_cast<unsigned long>(status->kept + status->toRead));
    stream.error = MAD_ERROR_NONE;
  }

  if (mad_frame_decode(&context->frame, &stream) != 0) {
    // libmad can carry on after such an error, so the next step simply tries again.
    if (MAD_RECOVERABLE(stream.error)) {
      std::snprintf(status->message, sizeof status->message, "Recoverable frame level error (%s)",
                    mad_stream_errorstr(&stream));
      return Mp3StepContinue;
    }
    if (stream.error == MAD_ERROR_BUFLEN) {
      const unsigned char* start = stream.next_frame ? stream.next_frame : stream.this_frame;
      int32_t kept = start ? static_cast<int32_t>(stream.bufend - start) : 0;
      if (kept < 0 || kept > static_cast<int32_t>(kMp3InputChunk)) kept = 0;
      // The unfinished frame moves to the front, and the regions may overlap. With 300 bytes left,
      // the next read goes to input + 300 and is 300 bytes short of a chunk.
      if (kept > 0) std::memmove(input, start, static_cast<size_t>(kept));
      status->kept = kept;
      status->toRead = static_cast<int32_t>(kMp3InputChunk) - kept;
      status->readAt = input + kept;
      return Mp3StepNeedInput;
    }
    std::snprintf(status->message, sizeof status->message, "Unrecoverable frame level error (%s).",
                  mad_stream_errorstr(&stream));
    return Mp3StepError;
  }

  ++context->frameCount;
  mad_timer_add(&context->playTime, context->frame.header.duration);
  mad_synth_frame(&context->synth, &context->frame);
  const mad_pcm& pcm = context->synth.pcm;
  // Dither restarts with each frame and runs on through both channels, so equal input gives equal
  // output.
  uint32_t state = kDitherSeed;
  uint8_t* out = context->writePos;
  for (unsigned i = 0; i < pcm.length; ++i) {
    PutSample(out, DitherSample(pcm.samples[0][i], state));
    if (pcm.channels == 2) PutSample(out, DitherSample(pcm.samples[1][i], state));
  }
  context->writePos = out;
  status->byteCount = static_cast<int32_t>(out - output);
  // A short frame, such as one of 576 samples, also hands over the block. byteCount covers
  // everything since the start of output, and the next step overwrites it from there.
  if (pcm.length < 1152 || status->byteCount > static_cast<int32_t>(kMp3OutputBlockSize - 1152)) {
    context->writePos = output;
    return Mp3StepBlockReady;
  }
  return Mp3StepContinue;
}

void mp3dec_finish(Mp3DecodeContext* context) {
  mad_synth_finish(&context->synth);
  mad_frame_finish(&context->frame);
  mad_stream_finish(&context->stream);
}

}  // namespace dialer::softphone
