#pragma once
// Tells who or what is talking from a transcript: a table of weighted phrases from the
// operator's rules file plus a few built-in cues, scored and thresholded. Loaded once per
// process and then used read-only from every session thread.
#include <string>
#include <string_view>
#include <vector>

namespace voxtrel {

// Labels shared with the exported vx_label codes.
enum Label : int {
  kLabelNone = 0,
  kLabelHuman = 1,
  kLabelVoicemail = 2,
  kLabelScreener = 3,
  kLabelIvr = 4,
  kLabelTransfer = 5
};

// Lower-cases ASCII letters and digits, turns other ASCII into spaces, drops apostrophes
// (also the typographic single quotes), puts a space before every non-ASCII byte, then
// squeezes and trims the spaces. Rules and transcripts both go through it.
std::string NormalizeText(std::string_view text);

struct Rule {
  int label = kLabelNone;
  float weight = 0.0f;
  std::string phrase;  // normalised
};

struct Verdict {
  int label = kLabelNone;
  float confidence = 0.0f;
  std::string reason;
  std::string text;       // normalised transcript, bracketed parts removed
  bool question = false;  // the raw transcript holds '?'
};

class RulesClassifier {
 public:
  // Reads a rules file (label TAB weight TAB phrase per line). False when it cannot be
  // opened (rules unchanged) or when no line yields a rule.
  bool Load(const std::string& path);

  Verdict Classify(std::string_view transcript, float noSpeechProbability) const;

  const std::vector<Rule>& Rules() const { return rules_; }

 private:
  std::vector<Rule> rules_;
};

}  // namespace voxtrel
