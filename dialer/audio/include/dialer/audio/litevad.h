// The voice-activity library (libvad.so) that the dialer's answer detection imports: it
// classifies 16-bit PCM frames of a call as silence or voice and marks where speech begins and
// ends. A C interface, so the library can be replaced without rebuilding the dialer.
#pragma once

#include <stddef.h>

#if defined(LITEVAD_BUILDING)
#define LITEVAD_API __attribute__((visibility("default")))
#else
#define LITEVAD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum litevad_result_t {
  LITEVAD_RESULT_ERROR = -1,  // bad handle or frame
  LITEVAD_RESULT_SILENCE = 0,
  LITEVAD_RESULT_VOICE = 1,
  LITEVAD_RESULT_SPEECH_BEGIN = 2,  // this frame completes the onset of speech
  LITEVAD_RESULT_SPEECH_END = 3,    // the pause after speech has lasted long enough
} litevad_result_t;

typedef struct litevad_handle* litevad_handle_t;

// sample_rate 8000 or 16000, channels 1, bits_per_sample 16; anything else gives NULL.
LITEVAD_API litevad_handle_t vad_create(int sample_rate, int channels, int bits_per_sample);
// Classifies one frame of little-endian 16-bit samples; `length` counts bytes (800 for the
// dialer's 400-sample frames). Audio that does not fill a whole 10 ms analysis piece is kept
// and analysed with the next frame.
LITEVAD_API litevad_result_t vad_process(litevad_handle_t handle, const void* frame, size_t length);
LITEVAD_API void vad_destroy(litevad_handle_t handle);

#ifdef __cplusplus
}
#endif
