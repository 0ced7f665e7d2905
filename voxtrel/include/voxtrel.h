/*
 * Voxtrel: speech analysis of a telephone call's far-end audio.
 *
 * The host feeds each call's 16-bit mono PCM to a session; the library finds speech,
 * transcribes it, tells a live human from voicemail, a call-screening assistant, an IVR or a
 * transfer prompt, and reports verdicts and the actions to take through the session's
 * callback, on the session's own thread.
 *
 * Calling order: vx_global_init (or vx_global_init_moonshine) once; per call vx_create,
 * vx_feed for every chunk of audio, vx_playback_finished whenever a playback the library
 * asked for ends, vx_destroy; vx_global_shutdown after every session is destroyed.
 * Functions that take an error buffer write at most err_len - 1 bytes of an English
 * message and a terminating NUL into it on failure (nothing when err is null or
 * err_len < 1). No function throws.
 */
#ifndef VOXTREL_H
#define VOXTREL_H

#include <stdint.h>

#if defined(__GNUC__)
#define VX_API __attribute__((visibility("default")))
#else
#define VX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Who or what answered. */
typedef enum vx_label {
  VX_LABEL_NONE = 0,
  VX_LABEL_HUMAN = 1,
  VX_LABEL_VOICEMAIL = 2,
  VX_LABEL_SCREENER = 3,
  VX_LABEL_IVR = 4,
  VX_LABEL_TRANSFER = 5
} vx_label;

/* What the host should do next. */
typedef enum vx_action {
  VX_ACTION_NONE = 0,
  VX_ACTION_PLAY_SCREENING_REPLY = 1,
  VX_ACTION_PLAY_HUMAN_MESSAGE = 2,
  VX_ACTION_LEAVE_VOICEMAIL = 3,
  VX_ACTION_STOP_PLAYBACK = 4,
  VX_ACTION_HANGUP = 5
} vx_action;

/* One result of a session: a verdict (label set, action 0) or an action (label 0).
   Zero-filled before it is filled in; texts are NUL-terminated UTF-8. */
typedef struct vx_event {
  int32_t label;        /* vx_label, in a verdict event */
  float confidence;     /* 0.05..0.99, in a verdict event */
  int32_t asr_ms;       /* recogniser time behind the verdict */
  int32_t action;       /* vx_action, in an action event */
  char disposition[32]; /* why a hang-up action ends the call */
  char message_id[32];  /* which message a play or leave-voicemail action means */
  char text[512];       /* the transcript behind a verdict */
  char reason[256];     /* a short English explanation */
} vx_event;

/* Receives a session's events on the session's thread. The record lives only for the
   duration of the call. Never call vx_stop or vx_destroy for the same session from here. */
typedef void (*vx_event_callback)(void* user, const vx_event* event);

/* Session configuration; the library copies it. Zero or negative values select defaults. */
typedef struct vx_config {
  int32_t sample_rate;           /* 8000 or 16000 */
  int32_t initial_ms;            /* initial listening time, 2000..4000 (default 3000) */
  int32_t vm_silence_ms;         /* silence ending a voicemail greeting, 300..5000 (1000) */
  int32_t vm_wait_ms;            /* longest wait for a greeting to end, 3000..60000 (20000) */
  int32_t vm_leave_on_timeout;   /* non-zero: leave the message when vm_wait_ms runs out */
  int32_t probe_ms;              /* longest wait for usable speech (15000) */
  int32_t transfer_wait_ms;      /* longest wait for a human to be connected (25000) */
  int32_t max_screening_replies; /* screening replies per call (1) */
  float min_human_confidence;    /* lowest confidence a human verdict is acted on (0.52) */
  vx_event_callback callback;    /* may be null */
  void* user;                    /* first argument of the callback */
} vx_config;

/* An analysis session; null means none. */
typedef struct vx_session* vx_handle;

/* Process-wide state. */
VX_API int vx_global_init(const char* model_path, const char* rules_path, int workers, char* err,
                          int err_len);
VX_API int vx_global_init_moonshine(const char* model_dir, const char* rules_path, int workers,
                                    char* err, int err_len);
VX_API void vx_global_shutdown(void);
VX_API int vx_global_ready(void);
VX_API int vx_global_workers(void);
VX_API int vx_global_threads_per_worker(void);
VX_API int vx_global_cores(void);
VX_API void vx_set_default_language(const char* language);

/* Log file "Voxtrel.log". */
VX_API void vx_set_log_enabled(int enabled);
VX_API void vx_log_text(const char* text);

/* Sessions. */
VX_API vx_handle vx_create(const vx_config* config, char* err, int err_len);
VX_API void vx_destroy(vx_handle handle);
VX_API void vx_feed(vx_handle handle, const int16_t* samples, int count);
VX_API void vx_playback_finished(vx_handle handle);
VX_API int vx_set_language(vx_handle handle, const char* language);
VX_API void vx_stop(vx_handle handle);
VX_API void vx_tick(void); /* does nothing: each session's own thread drives its timers */

#ifdef __cplusplus
}
#endif

#endif /* VOXTREL_H */
