// Answer detection on a corpus of generated calls, run as the dialer runs it: each call's audio
// goes through the main window's call handling (AnswerCallDriver) with the legacy detector and
// its decision timers (with and without beep detection), and with the speech library's
// per-call engine and the shipped rules file behind a stand-in recogniser that returns the words
// spoken in the stretch it is given (no model weights can be had here).
//
// The corpus holds two lists of calls written apart: the one the rules are tuned on and a
// held-out one they are never tuned on, so the held-out figures say what calls in words nobody
// tuned for would get. Prints per call the verdict, the time to it and the machine message's
// starts relative to the end of the beep, then per path and list the accuracy per kind, a
// person told from everything else, the people who would be dropped (hung up on undecided or
// taken for a machine), the time to a human verdict and the message starts. Run by hand:
// answer_detection_bench [-v] [--listen-ms MS] [CORPUS_FOLDER]; -v adds under each call the speech
// library's verdicts with their transcripts and scoring reasons, --listen-ms sets the initial
// listening time (setting "vxlistenms", 2000 to 4000 ms). Without a folder the corpus is generated
// into the build folder by make_answer_corpus.py (espeak-ng and sox are needed for that), again
// whenever its lists change.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "answer_call_driver.h"
#include "voxtrel/asr_engine.h"
#include "voxtrel/call_engine.h"

extern char** environ;

namespace {

using dialer::testing::AnswerCallDriver;

struct Said {
  std::int64_t startMs, endMs;
  std::string words;
};

struct Case {
  std::string name, kind, list;
  std::int64_t beepStartMs = -1, beepEndMs = -1;
  std::vector<Said> said;
  std::vector<std::int16_t> audio;
};

// The script leaves a corpus made from the same lists as it is.
bool GenerateCorpus(const std::string& folder) {
  std::fflush(stdout);
  std::string script = ANSWER_CORPUS_SCRIPT;
  std::vector<char*> argv = {const_cast<char*>("python3"), script.data(),
                             const_cast<char*>(folder.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::int16_t> ReadWave(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  std::vector<std::int16_t> samples;
  // The corpus script writes plain 44-byte headers of 8 kHz 16-bit mono.
  if (bytes.size() <= 44) return samples;
  samples.resize((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

std::vector<Case> LoadCorpus(const std::string& folder) {
  std::vector<Case> cases;
  std::ifstream list(folder + "/corpus.tsv");
  for (std::string line; std::getline(list, line);) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() >= 6 && fields[0] == "call") {
      Case c;
      c.name = fields[1];
      c.kind = fields[2];
      c.list = fields[5];
      c.beepStartMs = std::stoll(fields[3]);
      c.beepEndMs = std::stoll(fields[4]);
      c.audio = ReadWave(folder + "/" + c.name + ".wav");
      cases.push_back(std::move(c));
    } else if (fields.size() >= 4 && fields[0] == "say" && !cases.empty()) {
      cases.back().said.push_back({std::stoll(fields[1]), std::stoll(fields[2]), fields[3]});
    }
  }
  return cases;
}

// Returns the words spoken within the stretch it is asked about, as a recogniser that hears
// them right would.
class WordsOfTheCall : public voxtrel::IAsrEngine {
 public:
  explicit WordsOfTheCall(const std::vector<Said>& said) : said_(said) {}
  bool Transcribe(std::span<const float>, int64_t startMs, int64_t endMs, const std::string&,
                  voxtrel::AsrResult& result) override {
    result = {};
    for (const Said& s : said_) {
      if (s.endMs <= startMs || s.startMs >= endMs) continue;
      if (!result.text.empty()) result.text += " ";
      result.text += s.words;
    }
    if (result.text.empty()) result.noSpeechProb = 1.0f;
    return true;
  }
  bool Transcribe(std::span<const float> samples, int64_t startMs, int64_t endMs,
                  voxtrel::AsrResult& result) override {
    return Transcribe(samples, startMs, endMs, {}, result);
  }
  std::string Name() const override { return "words-of-the-call"; }

 private:
  const std::vector<Said>& said_;
};

struct Outcome {
  std::string verdict = "-";  // H, VM, S, IVR, M (a machine of any kind), - (none)
  std::int64_t verdictMs = -1;
  std::vector<std::int64_t> starts;  // machine message starts
  std::vector<std::string> heard;    // the speech library's verdicts: time, label, text, reasons
};

bool Correct(const std::string& kind, const std::string& verdict) {
  if (verdict == "M") return kind != "H";
  return verdict == kind;
}

void SetUpSettings(bool legacy, bool detectBeep) {
  foundation::DialerSettings& s = *foundation::GetSettings();
  for (foundation::SettingFlag* flag :
       {&s.msgimm, &s.autorec, &s.hangupamline, &s.hangupnokey, &s.droptovm, &s.msgtohuman})
    *flag = false;
  s.leavemsgtotam = true;
  s.sautohangupivr = true;
  s.leavemsgtotamfile = "machine.wav";
  s.vad = legacy;
  s.detectbeep = detectBeep;
}

Outcome RunLegacy(const Case& c, bool detectBeep) {
  SetUpSettings(true, detectBeep);
  AnswerCallDriver call(8000, dialer::audio::MakeLiteVadClassifier());
  call.Answer();
  call.Feed(c.audio);
  Outcome o;
  if (call.LegacyVerdict() >= 0) o.verdict = call.LegacyVerdict() == 1 ? "H" : "M";
  o.verdictMs = call.VerdictMs();
  o.starts = call.MachineMessageStarts();
  return o;
}

Outcome RunSpeech(const Case& c, const std::shared_ptr<const voxtrel::RulesClassifier>& rules) {
  SetUpSettings(false, false);
  const foundation::DialerSettings& s = *foundation::GetSettings();
  vx_config config{};
  config.sample_rate = 8000;
  config.initial_ms = s.vxlistenms;
  config.vm_silence_ms = s.vxvmsilence;
  config.vm_wait_ms = s.vxvmmaxwait;
  config.vm_leave_on_timeout = s.vxvmtimeoutleave ? 1 : 0;
  WordsOfTheCall recogniser(c.said);
  voxtrel::CallEngine engine(8000, config, "en", rules, recogniser);
  AnswerCallDriver call(
      8000, dialer::audio::MakeLiteVadClassifier(),
      [&](const std::int16_t* frame, size_t n, std::int64_t) { return engine.Feed(frame, n); });
  call.Answer();
  call.Feed(c.audio);
  Outcome o;
  for (const auto& [ms, e] : call.SpeechEvents()) {
    if (e.action != 0) continue;
    char line[1024];
    std::snprintf(line, sizeof line, "%6.2f s  label %d  %.2f  \"%s\"  %s", ms / 1000.0, e.label,
                  e.confidence, e.text, e.reason);
    o.heard.push_back(line);
  }
  // The verdict is what the dialer acted on: the library's first action.
  for (const auto& [ms, e] : call.SpeechEvents()) {
    std::string verdict;
    switch (e.action) {
      case VX_ACTION_PLAY_SCREENING_REPLY: verdict = "S"; break;
      case VX_ACTION_PLAY_HUMAN_MESSAGE: verdict = "H"; break;
      case VX_ACTION_LEAVE_VOICEMAIL: verdict = "VM"; break;
      case VX_ACTION_HANGUP: {
        const std::string why = e.disposition;
        verdict = why == "IVR" ? "IVR" : why == "SCREENED_NO_TRANSFER" ? "S" : "-";
        break;
      }
      default: continue;
    }
    o.verdict = verdict;
    o.verdictMs = ms;
    break;
  }
  o.starts = call.MachineMessageStarts();
  return o;
}

double Median(std::vector<std::int64_t> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string Starts(const Case& c, const Outcome& o) {
  if (o.starts.empty()) return "-";
  std::string text;
  for (std::int64_t start : o.starts) {
    if (!text.empty()) text += ",";
    char part[32];
    if (c.beepEndMs >= 0)
      std::snprintf(part, sizeof part, "%+.2f", (start - c.beepEndMs) / 1000.0);
    else
      std::snprintf(part, sizeof part, "@%.2f", start / 1000.0);
    text += part;
  }
  return text;
}

struct Totals {
  int correct = 0, calls = 0, beforeBeepEnd = 0, restarted = 0, beepCalls = 0;
  int humanVsRest = 0, people = 0, undecided = 0, takenForMachine = 0, machinesForPeople = 0;
  std::vector<std::int64_t> humanMs, finalStartMs;
  std::map<std::string, std::pair<int, int>> byKind;  // correct, calls
};

void Add(Totals& t, const Case& c, const Outcome& o) {
  ++t.calls;
  ++t.byKind[c.kind].second;
  if (Correct(c.kind, o.verdict)) {
    ++t.correct;
    ++t.byKind[c.kind].first;
  }
  const bool person = c.kind == "H";
  if ((o.verdict == "H") == person) ++t.humanVsRest;
  if (person) {
    ++t.people;
    // A person who gets no human verdict is dropped: hung up on undecided, or played the
    // machine's message or the assistant's reply and then hung up on.
    if (o.verdict == "-")
      ++t.undecided;
    else if (o.verdict != "H")
      ++t.takenForMachine;
  } else if (o.verdict == "H") {
    ++t.machinesForPeople;
  }
  if (person && o.verdict == "H") t.humanMs.push_back(o.verdictMs);
  if (c.beepEndMs >= 0 && !o.starts.empty()) {
    ++t.beepCalls;
    const std::int64_t last = o.starts.back() - c.beepEndMs;
    t.finalStartMs.push_back(last);
    if (last < 0) ++t.beforeBeepEnd;
    if (o.starts.size() > 1) ++t.restarted;
  }
}

double Percent(int part, int whole) {
  return 100.0 * part / std::max(1, whole);
}

void Print(const std::string& title, const Totals& t) {
  std::printf("%s: correct %d/%d (%.0f %%), by kind:", title.c_str(), t.correct, t.calls,
              Percent(t.correct, t.calls));
  for (const auto& [kind, counts] : t.byKind)
    std::printf("  %s %d/%d (%.0f %%)", kind.c_str(), counts.first, counts.second,
                Percent(counts.first, counts.second));
  std::printf("\n");
  std::printf(
      "    person or not: %d/%d right (%.0f %%); people dropped: %d of %d (%d hung up "
      "undecided, %d taken for a machine or an assistant); machines taken for a person: "
      "%d\n",
      t.humanVsRest, t.calls, Percent(t.humanVsRest, t.calls), t.undecided + t.takenForMachine,
      t.people, t.undecided, t.takenForMachine, t.machinesForPeople);
  const std::int64_t slowest =
      t.humanMs.empty() ? 0 : *std::max_element(t.humanMs.begin(), t.humanMs.end());
  std::printf(
      "    time to a human verdict from the answer: median %.2f s, slowest %.2f s; "
      "message start after beep end: median %+.2f s, %d of %d calls with a beep before "
      "its end, %d restarted\n",
      Median(t.humanMs) / 1000, slowest / 1000.0, Median(t.finalStartMs) / 1000, t.beforeBeepEnd,
      t.beepCalls, t.restarted);
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  int listenMs = 0;  // 0: the setting's default
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-v")
      verbose = true;
    else if (arg == "--listen-ms" && i + 1 < argc)
      listenMs = std::atoi(argv[++i]);
    else
      folder = arg;
  }
  if (folder.empty()) {
    folder = ANSWER_CORPUS_DIR;
    if (!GenerateCorpus(folder)) {
      std::fprintf(stderr, "cannot generate the corpus (are python3, espeak-ng and sox there?)\n");
      return 1;
    }
  }
  if (listenMs > 0) foundation::GetSettings()->vxlistenms = listenMs;
  const std::vector<Case> cases = LoadCorpus(folder);
  if (cases.empty()) {
    std::fprintf(stderr, "no calls in %s/corpus.tsv\n", folder.c_str());
    return 1;
  }
  const std::shared_ptr<const voxtrel::RulesClassifier> rules =
      voxtrel::CallEngine::LoadRules(DEFAULT_RULES_FILE);
  if (!rules) {
    std::fprintf(stderr, "cannot load %s\n", DEFAULT_RULES_FILE);
    return 1;
  }
  std::printf("%-28s %-4s %-8s | %-30s | %-30s | %-30s\n", "call", "kind", "list",
              "legacy: verdict s start", "legacy+beep: verdict s start",
              "speech library: verdict s start");
  const char* const paths[] = {"legacy", "legacy, beep detection", "speech library"};
  std::map<std::string, Totals> totals[3];  // per path, per list
  for (const Case& c : cases) {
    const Outcome outcomes[3] = {RunLegacy(c, false), RunLegacy(c, true), RunSpeech(c, rules)};
    auto cell = [&](const Outcome& o) {
      char text[64];
      std::snprintf(text, sizeof text, "%-3s %1s %5.2f %s", o.verdict.c_str(),
                    Correct(c.kind, o.verdict) ? "" : "x", o.verdictMs / 1000.0,
                    Starts(c, o).c_str());
      return std::string(text);
    };
    for (int path = 0; path < 3; ++path) Add(totals[path][c.list], c, outcomes[path]);
    std::printf("%-28s %-4s %-8s | %-30s | %-30s | %-30s\n", c.name.c_str(), c.kind.c_str(),
                c.list.c_str(), cell(outcomes[0]).c_str(), cell(outcomes[1]).c_str(),
                cell(outcomes[2]).c_str());
    if (verbose)
      for (const std::string& line : outcomes[2].heard) std::printf("    %s\n", line.c_str());
  }
  std::printf(
      "\nmessage starts: seconds after the end of the beep (@: seconds into a call without "
      "one); x: wrong verdict; M: machine (the legacy detector tells no more, so assistants and "
      "menus count as right when called a machine); -: no verdict (the speech library hangs up "
      "\"No Human\" at its probe deadline)\n");
  for (int path = 0; path < 3; ++path) {
    std::printf("\n");
    for (const char* list : {"tuning", "held-out"})
      if (totals[path].count(list))
        Print(std::string(paths[path]) + ", " + list, totals[path][list]);
  }
  return 0;
}
