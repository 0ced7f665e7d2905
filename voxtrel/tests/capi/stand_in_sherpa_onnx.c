/*
 * A stand-in for the sherpa-onnx C library, built under its file name into the C test
 * program's folder (where the speech library looks first). No model weights exist on the
 * build machines, so this recogniser "transcribes" every stream as the text given in the
 * environment variable VOXTREL_TEST_TRANSCRIPT (default "Hello, John speaking.").
 * Only the entry points the library binds are provided.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef struct SherpaOnnxOfflineRecognizer {
  char* text;
} SherpaOnnxOfflineRecognizer;

typedef struct SherpaOnnxOfflineStream {
  int32_t samples;
  const SherpaOnnxOfflineRecognizer* recognizer;
} SherpaOnnxOfflineStream;

/* The library reads only the first member of the result record. */
typedef struct SherpaOnnxOfflineRecognizerResult {
  const char* text;
} SherpaOnnxOfflineRecognizerResult;

#define EXPORT __attribute__((visibility("default")))

EXPORT const SherpaOnnxOfflineRecognizer* SherpaOnnxCreateOfflineRecognizer(const void* config) {
  (void)config;
  SherpaOnnxOfflineRecognizer* r = calloc(1, sizeof *r);
  const char* text = getenv("VOXTREL_TEST_TRANSCRIPT");
  r->text = strdup(text != NULL ? text : "Hello, John speaking.");
  return r;
}

EXPORT void SherpaOnnxDestroyOfflineRecognizer(const SherpaOnnxOfflineRecognizer* r) {
  if (r == NULL) return;
  free(r->text);
  free((void*)r);
}

EXPORT const SherpaOnnxOfflineStream* SherpaOnnxCreateOfflineStream(
    const SherpaOnnxOfflineRecognizer* r) {
  SherpaOnnxOfflineStream* s = calloc(1, sizeof *s);
  s->recognizer = r;
  return s;
}

EXPORT void SherpaOnnxDestroyOfflineStream(const SherpaOnnxOfflineStream* s) {
  free((void*)s);
}

EXPORT void SherpaOnnxAcceptWaveformOffline(const SherpaOnnxOfflineStream* s, int32_t rate,
                                            const float* samples, int32_t n) {
  (void)rate;
  (void)samples;
  ((SherpaOnnxOfflineStream*)s)->samples += n;
}

EXPORT void SherpaOnnxDecodeOfflineStream(const SherpaOnnxOfflineRecognizer* r,
                                          const SherpaOnnxOfflineStream* s) {
  (void)r;
  (void)s;
}

EXPORT const SherpaOnnxOfflineRecognizerResult* SherpaOnnxGetOfflineStreamResult(
    const SherpaOnnxOfflineStream* s) {
  SherpaOnnxOfflineRecognizerResult* result = calloc(1, sizeof *result);
  result->text = strdup(s->recognizer->text);
  return result;
}

EXPORT void SherpaOnnxDestroyOfflineRecognizerResult(
    const SherpaOnnxOfflineRecognizerResult* result) {
  if (result == NULL) return;
  free((void*)result->text);
  free((void*)result);
}
