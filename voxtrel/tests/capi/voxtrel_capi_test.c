/*
 * The speech library seen from a C host: only the public header, only the shared library.
 * Checks the records, every error text, the error-buffer rule, the clamping of the
 * configuration (through the library's log), a second initialisation, and one call from
 * generated speech to its verdict and action.
 *
 * The recogniser is the stand-in sherpa-onnx library next to this program; the model
 * folder holds empty files with the expected names.
 */
#define _XOPEN_SOURCE 700
#define _DEFAULT_SOURCE
#include <errno.h>
#include <ftw.h>
#include <math.h>
#include <pthread.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "voxtrel.h"

/* Runs as one ordered sequence from main, because the library's state belongs to the whole
   process: first the errors possible before initialisation, then one successful initialisation,
   then the configuration and call checks, then shutdown. A failed check is counted in `failures`
   and the run goes on; the exit code tells the outcome. Clamped settings are read back from the
   log, so logging is switched on before the library is first initialised. The assertions below pin
   the record layout at compile time: text at 80 and reason at 592 leave 512 bytes for the text. */
_Static_assert(sizeof(vx_event) == 848, "vx_event is 848 bytes");
_Static_assert(offsetof(vx_event, disposition) == 16, "disposition at 16");
_Static_assert(offsetof(vx_event, message_id) == 48, "message_id at 48");
_Static_assert(offsetof(vx_event, text) == 80, "text at 80");
_Static_assert(offsetof(vx_event, reason) == 592, "reason at 592");
/* Nine four-byte numbers take 36 bytes. The test is >= because a pointer aligned to eight bytes
   moves to offset 40. */
_Static_assert(offsetof(vx_config, callback) >= 36, "callback after the nine numbers");

/* A plain int is enough: checks run only on the main thread, and on_event records what it sees
   instead of checking it. */
static int failures = 0;

/* Does not leave the function on failure, so code that needs the condition must test it again, as
   check_one_call does for a NULL handle. */
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

#define CHECK_STR(actual, expected)                                                         \
  do {                                                                                      \
    if (strcmp((actual), (expected)) != 0) {                                                \
      fprintf(stderr, "%s:%d: got \"%s\", expected \"%s\"\n", __FILE__, __LINE__, (actual), \
              (expected));                                                                  \
      ++failures;                                                                           \
    }                                                                                       \
  } while (0)

/* Must be a writable array, since mkdtemp replaces the X characters in place. */
static char folder[256];

static int remove_entry(const char* path, const struct stat* st, int flag, struct FTW* ftw) {
  (void)st;
  (void)flag;
  (void)ftw;
  /* Removes files and empty directories alike. A non-zero result makes nftw stop the walk. */
  return remove(path);
}

/* Empty content still creates the file, which is what the model folders need. A failed open goes
   unreported here. */
static void write_file(const char* dir, const char* name, const char* content) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  FILE* f = fopen(path, "wb");
  if (f != NULL) {
    fputs(content, f);
    fclose(f);
  }
}

/* The library's log: "Voxtrel.log" in this program's folder. */
static char log_path[512];

static void find_log(void) {
  char exe[400];
  /* readlink adds no terminator, so one byte is kept back for it. On failure the path becomes
     empty and the log name is relative to the working directory. */
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) n = 0;
  exe[n] = '\0';
  char* slash = strrchr(exe, '/');
  /* Cuts after the slash, not at it: "/b/test" becomes "/b/", giving "/b/Voxtrel.log". */
  if (slash != NULL) slash[1] = '\0';
  snprintf(log_path, sizeof log_path, "%sVoxtrel.log", exe);
}

/* The newest log line holding `needle`, copied into `line`; 0 when none. */
static int last_log_line(const char* needle, char* line, size_t size) {
  FILE* f = fopen(log_path, "r");
  if (f == NULL) return 0;
  char buffer[1024];
  int found = 0;
  /* Reads to the end instead of stopping at the first hit, so a later match overwrites an earlier
     one. `line` stays as the caller left it when nothing matches. */
  while (fgets(buffer, sizeof buffer, f) != NULL) {
    if (strstr(buffer, needle) != NULL) {
      size_t n = strlen(buffer);
      if (n >= size) n = size - 1;
      memcpy(line, buffer, n);
      line[n] = '\0';
      found = 1;
    }
  }
  fclose(f);
  return found;
}

/* Must run before the successful initialisation: once the library is ready, the init calls return
   1 whatever their arguments. */
static void check_errors_before_init(const char* rules) {
  char err[128];
  vx_config config;
  memset(&config, 0, sizeof config);
  config.sample_rate = 8000;

  CHECK(vx_global_ready() == 0);
  CHECK(vx_global_workers() == 0 && vx_global_threads_per_worker() == 0 && vx_global_cores() == 0);

  /* The marker text proves that the failing call itself wrote the message. */
  strcpy(err, "untouched");
  CHECK(vx_create(&config, err, sizeof err) == NULL);
  CHECK_STR(err, "vx_global_init was not called");

  CHECK(vx_global_init(NULL, rules, 1, err, sizeof err) == 0);
  CHECK_STR(err, "model_path and rules_path are required");
  CHECK(vx_global_init("model.bin", NULL, 1, err, sizeof err) == 0);
  CHECK_STR(err, "model_path and rules_path are required");
  CHECK(vx_global_init_moonshine(NULL, rules, 1, err, sizeof err) == 0);
  CHECK_STR(err, "model_dir and rules_path are required");

  char missing[512];
  snprintf(missing, sizeof missing, "%s/missing.tsv", folder);
  /* Neither model exists here, yet the rules are reported, which fixes the order: rules are loaded
     before the model. */
  CHECK(vx_global_init("model.bin", missing, 1, err, sizeof err) == 0);
  CHECK_STR(err, "cannot load rules.tsv");
  CHECK(vx_global_init_moonshine(folder, missing, 1, err, sizeof err) == 0);
  CHECK_STR(err, "cannot load rules.tsv");

  char model[512];
  snprintf(model, sizeof model, "%s/ggml-base.en.bin", folder);
  /* The rules are good this time and the model file was never created, so the failure comes from
     the model step. */
  CHECK(vx_global_init(model, rules, 1, err, sizeof err) == 0);
  CHECK_STR(err, "cannot load whisper model");

  /* A Moonshine folder without "tokens.txt". */
  char incomplete[512];
  snprintf(incomplete, sizeof incomplete, "%s/incomplete", folder);
  mkdir(incomplete, 0700);
  write_file(incomplete, "encoder_model.onnx", "");
  write_file(incomplete, "decoder_model_merged.onnx", "");
  CHECK(vx_global_init_moonshine(incomplete, rules, 1, err, sizeof err) == 0);
  CHECK_STR(err, "cannot load sherpa-onnx/moonshine model");

  /* Error buffers: length 1 gets only the NUL, length 6 five bytes, none nothing. */
  char tiny[8];
  /* Filling with 'x' makes bytes written past the given length visible. */
  memset(tiny, 'x', sizeof tiny);
  CHECK(vx_create(&config, tiny, 1) == NULL);
  CHECK(tiny[0] == '\0' && tiny[1] == 'x');
  memset(tiny, 'x', sizeof tiny);
  CHECK(vx_global_init(NULL, NULL, 1, tiny, 6) == 0);
  /* "model" is the first five bytes of "model_path and rules_path are required", followed by the
     NUL and two untouched bytes. memcmp is needed because strcmp would stop at the NUL. */
  CHECK(memcmp(tiny, "model\0xx", 8) == 0);
  memset(tiny, 'x', sizeof tiny);
  CHECK(vx_create(&config, tiny, 0) == NULL);
  CHECK(tiny[0] == 'x');
  CHECK(vx_create(&config, NULL, 64) == NULL);
  CHECK(vx_global_ready() == 0);
}

struct clamp_case {
  int32_t initial_ms, vm_silence_ms, vm_wait_ms, vm_leave;
  const char* expected; /* the clamped values as the log writes them */
};

static void check_configuration(void) {
  char err[128];
  vx_config config;
  memset(&config, 0, sizeof config);

  /* Needs an initialised library; otherwise vx_create would report the missing initialisation
     instead of the rate. */
  config.sample_rate = 44100;
  CHECK(vx_create(&config, err, sizeof err) == NULL);
  CHECK_STR(err, "sample_rate must be 8000 or 16000");
  strcpy(err, "");
  CHECK(vx_create(NULL, err, sizeof err) == NULL);
  CHECK_STR(err, "sample_rate must be 8000 or 16000");

  /* Zero or negative numbers select the defaults 3000, 1000 and 20000. Others are held to
     2000..4000, 300..5000 and 3000..60000, so initial 1000 becomes 2000 and 9000 becomes 4000.
     Values on a limit pass unchanged, and a non-zero vm_leave such as 7 is logged as 1. */
  const struct clamp_case cases[] = {
      {0, 0, 0, 0, "initial=3000 vm_silence=1000 vm_wait=20000 vm_leave=0"},
      {-5, -1, -1, 7, "initial=3000 vm_silence=1000 vm_wait=20000 vm_leave=1"},
      {1000, 100, 120000, 0, "initial=2000 vm_silence=300 vm_wait=60000 vm_leave=0"},
      {9000, 9000, 1000, 1, "initial=4000 vm_silence=5000 vm_wait=3000 vm_leave=1"},
      {4500, 300, 60000, 0, "initial=4000 vm_silence=300 vm_wait=60000 vm_leave=0"},
      {2000, 5000, 3000, 0, "initial=2000 vm_silence=5000 vm_wait=3000 vm_leave=0"},
      {3500, 700, 45000, 0, "initial=3500 vm_silence=700 vm_wait=45000 vm_leave=0"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    memset(&config, 0, sizeof config);
    config.sample_rate = i % 2 ? 16000 : 8000;
    config.initial_ms = cases[i].initial_ms;
    config.vm_silence_ms = cases[i].vm_silence_ms;
    config.vm_wait_ms = cases[i].vm_wait_ms;
    config.vm_leave_on_timeout = cases[i].vm_leave;
    vx_handle h = vx_create(&config, err, sizeof err);
    CHECK(h != NULL);
    char needle[64], line[512] = "", expected[256];
    /* The trailing space keeps one handle from matching a longer one that starts with the same
       digits. An address can be reused after vx_destroy, so the newest matching line is the one
       that counts. */
    snprintf(needle, sizeof needle, "create handle=%p ", (void*)h);
    snprintf(expected, sizeof expected, "rate=%d %s lang=en", config.sample_rate,
             cases[i].expected);
    CHECK(last_log_line(needle, line, sizeof line));
    if (strstr(line, expected) == NULL) {
      fprintf(stderr, "case %zu: log line \"%s\" lacks \"%s\"\n", i, line, expected);
      ++failures;
    }
    vx_destroy(h);
  }
}

/* One call: events collected by the callback on the session's thread. */
struct call_events {
  /* Guards the events, the count and on_feeder. `feeder` is written before the session exists and
     only read afterwards. */
  pthread_mutex_t lock;
  pthread_cond_t arrived;
  vx_event events[8];
  int count;
  pthread_t feeder;
  int on_feeder;
};

/* Copies the whole record, so the test can examine it after the callback has returned. Events
   beyond the eighth are dropped. */
static void on_event(void* user, const vx_event* event) {
  struct call_events* c = user;
  pthread_mutex_lock(&c->lock);
  if (pthread_equal(pthread_self(), c->feeder)) c->on_feeder = 1;
  if (c->count < 8) c->events[c->count++] = *event;
  pthread_cond_broadcast(&c->arrived);
  pthread_mutex_unlock(&c->lock);
}

/* Voice-like bursts (a gliding fundamental with harmonics) on a faint noise floor. */
static void make_speech(int16_t* out, int n, int rate, int from_ms, int to_ms) {
  /* The fixed seed gives the same noise on each run, within about 10 of zero; unsigned arithmetic
     wraps without undefined behaviour. */
  unsigned seed = 7;
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    double t = (double)i / rate;
    seed = seed * 1103515245u + 12345u;
    double x = ((double)((seed >> 16) & 0x7fff) / 32768.0 - 0.5) * 20.0;
    double f0 = 120.0 + 20.0 * sin(2.0 * M_PI * 3.0 * t);
    /* The phase is summed sample by sample because the pitch glides between 100 and 140 Hz;
       computing it from t and the current pitch alone would distort the glide. */
    phase += 2.0 * M_PI * f0 / rate;
    if (t * 1000.0 >= from_ms && t * 1000.0 < to_ms) {
      double voice = 0.0;
      /* Keeps harmonics more than 200 Hz below half the sample rate to avoid aliasing: at 8000 Hz
         and a pitch of 100 Hz the last one is h = 37, at 3700 Hz. */
      for (int h = 1; h * f0 < rate / 2.0 - 200.0; ++h)
        voice += (h >= 3 && h <= 6 ? 3.0 : 1.0) / h * sin(h * phase);
      x += voice * 3000.0 * (0.6 + 0.4 * sin(2.0 * M_PI * 4.0 * t));
    }
    /* At 8000 Hz the harmonic weights add up to about 6.1 at most, so the peak stays near 18300
       and fits in 16 bits. */
    out[i] = (int16_t)x;
  }
}

static void check_one_call(void) {
  struct call_events c;
  memset(&c, 0, sizeof c);
  pthread_mutex_init(&c.lock, NULL);
  pthread_cond_init(&c.arrived, NULL);
  /* Set before vx_create, so a callback can compare against it from the start. */
  c.feeder = pthread_self();

  vx_config config;
  memset(&config, 0, sizeof config);
  config.sample_rate = 8000;
  config.callback = on_event;
  config.user = &c;
  char err[128] = "";
  vx_handle h = vx_create(&config, err, sizeof err);
  CHECK(h != NULL);
  if (h == NULL) return;
  CHECK(vx_set_language(h, "en") == 1);

  enum { kSamples = 8000 * 4 };
  static int16_t audio[kSamples];
  make_speech(audio, kSamples, 8000, 500, 1500);
  /* Feeds 80 blocks of 50 ms without pausing: half a second of noise, one second of speech, then
     2.5 seconds of noise. */
  for (int at = 0; at < kSamples; at += 400) vx_feed(h, audio + at, 400);

  struct timespec until;
  /* pthread_cond_timedwait measures against this clock by default. The deadline is absolute, so
     early wake-ups do not lengthen the 30 seconds. */
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += 30;
  pthread_mutex_lock(&c.lock);
  while (c.count < 2 && pthread_cond_timedwait(&c.arrived, &c.lock, &until) != ETIMEDOUT) {
  }
  /* Released before vx_destroy, because on_event needs the lock to finish. The reads below take no
     lock and rely on no callback running after vx_destroy returns. */
  pthread_mutex_unlock(&c.lock);
  vx_destroy(h);

  CHECK(c.count == 2);
  CHECK(!c.on_feeder);
  if (c.count >= 1) {
    CHECK(c.events[0].label == VX_LABEL_HUMAN && c.events[0].action == VX_ACTION_NONE);
    CHECK(fabsf(c.events[0].confidence - 0.95f) < 1e-5f);
    CHECK_STR(c.events[0].text, "Hello, John speaking.");
    CHECK_STR(c.events[0].reason, "H:hello +2, H:speaking +2, H:short greeting +1");
  }
  if (c.count >= 2) {
    /* The verdict and the action arrive as separate events: the first has a label and no action,
       the second an action and no label. */
    CHECK(c.events[1].label == VX_LABEL_NONE && c.events[1].action == VX_ACTION_PLAY_HUMAN_MESSAGE);
    CHECK_STR(c.events[1].message_id, "human_message");
    CHECK_STR(c.events[1].reason, "live human confirmed");
    CHECK_STR(c.events[1].disposition, "");
  }
}

int main(void) {
  snprintf(folder, sizeof folder, "/tmp/voxtrel-capi-XXXXXX");
  /* Exit code 2 marks a failed setup, as distinct from 1 for failed checks. */
  if (mkdtemp(folder) == NULL) return 2;
  find_log();
  /* Removes an earlier run's log, whose lines could otherwise satisfy a search. */
  unlink(log_path);
  vx_set_log_enabled(1);
  setenv("VOXTREL_TEST_TRANSCRIPT", "Hello, John speaking.", 1);

  const char* rules = TEST_RULES_FILE;
  check_errors_before_init(rules);

  char model[512];
  snprintf(model, sizeof model, "%s/moonshine", folder);
  mkdir(model, 0700);
  write_file(model, "encoder_model.onnx", "");
  write_file(model, "decoder_model_merged.onnx", "");
  write_file(model, "tokens.txt", "");
  char err[128] = "";
  CHECK(vx_global_init_moonshine(model, rules, 2, err, sizeof err) == 1);
  /* The remaining checks all need a ready library, so the run ends here. */
  if (!vx_global_ready()) {
    fprintf(stderr, "initialisation failed: %s\n", err);
    return 1;
  }
  CHECK(vx_global_workers() == 2);
  CHECK(vx_global_threads_per_worker() >= 1 && vx_global_threads_per_worker() <= 4);
  CHECK(vx_global_cores() >= 1);

  /* A second initialisation, of either kind and with other paths, changes nothing. */
  CHECK(vx_global_init("/nowhere/ggml.bin", "/nowhere/rules.tsv", 1, err, sizeof err) == 1);
  CHECK(vx_global_init_moonshine("/nowhere", "/nowhere/rules.tsv", 6, err, sizeof err) == 1);
  /* Still two workers, although the calls above asked for one and six. */
  CHECK(vx_global_workers() == 2);

  vx_log_text("capi: host line");
  vx_log_text(NULL);
  char line[512];
  CHECK(last_log_line("capi: host line", line, sizeof line));
  vx_tick();

  check_configuration();
  check_one_call();

  vx_global_shutdown();
  /* The repeated shutdown must be harmless with nothing left to clear. */
  vx_global_shutdown();
  CHECK(vx_global_ready() == 0 && vx_global_workers() == 0);
  vx_config config;
  memset(&config, 0, sizeof config);
  config.sample_rate = 8000;
  CHECK(vx_create(&config, err, sizeof err) == NULL);
  CHECK_STR(err, "vx_global_init was not called");

  /* FTW_DEPTH visits a folder's contents before the folder, so it is empty when removed; FTW_PHYS
     does not follow symbolic links. */
  nftw(folder, remove_entry, 8, FTW_DEPTH | FTW_PHYS);

  if (failures != 0) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
