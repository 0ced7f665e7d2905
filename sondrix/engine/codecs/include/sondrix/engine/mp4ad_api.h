/* The AAC and MP4 decoder library "libmp4ad.so": one entry point, mp4ad_decode, that reads an
 * ADTS/ADIF AAC stream or the first AAC track of an MP4 file and hands decoded blocks of
 * interleaved PCM to the caller's callback. Plain C, so that the library and its callers need
 * to agree on nothing but this header. */
#ifndef MP4AD_API_H
#define MP4AD_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the caller learns about each decoded block (32-bit fields at fixed offsets). */
typedef struct MP4AD_FRAME_INFO {
  uint32_t bytesconsumed; /* offset 0 */
  uint32_t samples;       /* offset 4: samples of the block, all channels together */
  uint8_t channels;       /* offset 8 */
  uint8_t error;          /* offset 9 */
  uint8_t reserved[2];
  uint32_t samplerate; /* offset 12 */
} MP4AD_FRAME_INFO;

/* Called once per decoded block; `position` out of `total` is the progress. Samples are
 * interleaved: int16 for format 1, int32 holding a 24-bit value in its low three bytes for
 * format 2, int32 for format 3. A non-zero answer stops decoding. */
typedef int (*MP4AD_OUTPUT_CB)(void* user, int64_t total, int64_t position,
                               const MP4AD_FRAME_INFO* info, const void* samples);
/* Called for each decoding error with a message text. */
typedef void (*MP4AD_ERROR_CB)(void* user, const char* message);

typedef struct MP4AD_PARAMS {
  MP4AD_OUTPUT_CB output;
  MP4AD_ERROR_CB error;
  int32_t outputFormat; /* 1: 16-bit, 2: 24-bit, 3: 32-bit */
  int32_t downmix;      /* 1: mix multichannel audio down to two channels */
  int32_t reserved1;    /* 0 */
  int32_t reserved2;    /* 0 */
  void* userData;       /* handed back as the callbacks' first argument */
} MP4AD_PARAMS;

/* Decodes the file; non-zero when it was decoded to its end, 0 when it could not be read or
 * the output callback asked to stop. */
int mp4ad_decode(const char* path, const MP4AD_PARAMS* params);

#define MP4AD_FUNCTION_NAME "mp4ad_decode"

#ifdef __cplusplus
}
#endif

#endif
