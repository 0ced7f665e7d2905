/*
 * Scores a transcript against weighted phrases and turns the sums into one label with a reason and
 * a confidence. Load reads the phrases from a tab-separated file. Classify strips bracketed text,
 * normalises the rest, rejects noise, adds up the weights per label, adjusts the sums and tests
 * them against thresholds in a fixed order. Phrases and transcripts pass through the same
 * NormalizeText, which lets a plain substring search compare them. Classify only reads the rules,
 * so calls may overlap, but Load must not run alongside them.
 */
#include "rules_classifier.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

namespace voxtrel {
namespace {

// A word's position is its label number, so the order must agree with the kLabel constants, which
// also index the score array. The lookup skips index 0, so an empty word gets no label.
constexpr std::array<const char*, 6> kLabelWords = {"", "H", "VM", "S", "IVR", "T"};

// Whisper's usual inventions on silence or noise, compared after normalisation.
constexpr std::array<std::string_view, 9> kHallucinations = {"thank you for watching",
                                                             "thanks for watching",
                                                             "please subscribe",
                                                             "subscribe to my channel",
                                                             "amara org",
                                                             "subtitles by",
                                                             "transcribed by",
                                                             "www",
                                                             "bye bye"};

int LabelFromWord(std::string_view word) {
  for (int i = 1; i < static_cast<int>(kLabelWords.size()); ++i)
    if (word == kLabelWords[i]) return i;
  return kLabelNone;
}

// A decimal number after optional blanks; trailing characters are ignored. Parsed with
// from_chars so the user's locale (decimal comma) cannot change the value.
bool ParseWeight(std::string_view field, float& weight) {
  size_t pos = 0;
  while (pos < field.size() && (field[pos] == ' ' || (field[pos] >= '\t' && field[pos] <= '\r')))
    ++pos;
  // from_chars does not accept a leading plus, so it is stepped over.
  if (pos < field.size() && field[pos] == '+') ++pos;
  const char* first = field.data() + pos;
  const char* last = field.data() + field.size();
  float value = 0.0f;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which would spoil the sums. On failure `weight` is left
  // untouched.
  if (ec != std::errc() || ptr == first || !std::isfinite(value)) return false;
  weight = value;
  return true;
}

std::string FormatWeight(float weight) {
  char buffer[64];
  const double w = weight;
  const double whole = std::round(w);
  std::to_chars_result r;
  // Whole weights are shown without decimals: 3.0 gives "3" and 2.5 gives "2.5".
  if (std::fabs(w - whole) <= 0.01)
    r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(whole));
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, w, std::chars_format::fixed, 1);
  return std::string(buffer, r.ptr);
}

// Drops everything inside [...] and (...): an opener skips to the next closer of its own
// kind; there is no nesting.
std::string RemoveBracketed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The closer being waited for, or 0 outside brackets. "[a (b] c" leaves " c", and an opener that
  // is never closed drops the rest of the text.
  char closer = 0;
  for (char c : text) {
    if (closer) {
      if (c == closer) closer = 0;
      continue;
    }
    if (c == '[')
      closer = ']';
    else if (c == '(')
      closer = ')';
    else
      out.push_back(c);
  }
  return out;
}

int CountWords(std::string_view text) {
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    if (c == ' ')
      inWord = false;
    else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words;
}

struct Hit {
  float weight;
  std::string description;
};

}  // namespace

// Lower-cases ASCII letters, keeps digits, turns other ASCII into single spaces and trims the
// ends: "Hi, it's Bob!" becomes "hi its bob". Apostrophes and backticks vanish without a space, so
// a contraction stays one word.
std::string NormalizeText(std::string_view text) {
  std::string spaced;
  spaced.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x27 || c == 0x60) continue;
    // The UTF-8 bytes of the curly single quotes, dropped like the plain apostrophe so that both
    // spellings match the same rule.
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0x98 ||
         static_cast<unsigned char>(text[i + 2]) == 0x99)) {
      i += 2;
      continue;
    }
    // Each byte of a non-ASCII character gets a space before it, so CountWords takes each one as
    // the start of a word. Rule phrases are split the same way and still match.
    if (c >= 0x80) {
      spaced.push_back(' ');
      spaced.push_back(static_cast<char>(c));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      spaced.push_back(static_cast<char>(c));
    } else if (c >= 'A' && c <= 'Z') {
      spaced.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
      spaced.push_back(' ');
    }
  }
  std::string out;
  out.reserve(spaced.size());
  for (char c : spaced) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool RulesClassifier::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // Gathered aside, so a file that cannot be opened leaves the old rules in place. A file without
  // a usable line replaces them with an empty set and returns false.
  std::vector<Rule> rules;
  std::string line;
  while (std::getline(file, line)) {
    // A line holds label, weight and phrase, separated by tabs. One that does not parse is skipped
    // and the rest of the file still counts.
    if (line.empty() || line[0] == '#') continue;
    const size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) continue;
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    const int label = LabelFromWord(std::string_view(line).substr(0, tab1));
    if (label == kLabelNone) continue;
    Rule rule;
    rule.label = label;
    if (!ParseWeight(std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1), rule.weight))
      continue;
    // Normalising also removes the carriage return that a CRLF file leaves at the end of the line.
    rule.phrase = NormalizeText(std::string_view(line).substr(tab2 + 1));
    if (rule.phrase.empty()) continue;
    rules.push_back(std::move(rule));
  }
  rules_ = std::move(rules);
  return !rules_.empty();
}

Verdict RulesClassifier::Classify(std::string_view transcript, float noSpeechProbability) const {
  Verdict verdict;
  verdict.text = NormalizeText(RemoveBracketed(transcript));
  // Taken from the raw transcript, because NormalizeText turns the question mark into a space.
  verdict.question = transcript.find('?') != std::string_view::npos;

  // The text and question flag are already set, so a rejected transcript still carries them.
  if (noSpeechProbability > 0.6f) {
    verdict.reason = "no_speech_prob_too_high";
    return verdict;
  }
  if (verdict.text.empty()) {
    verdict.reason = "empty_transcript";
    return verdict;
  }
  for (std::string_view phrase : kHallucinations) {
    // Only the whole text counts: "bye bye" alone is rejected, "ok bye bye" goes on to be scored.
    if (verdict.text == phrase) {
      verdict.reason = "whisper_hallucination";
      return verdict;
    }
  }

  std::array<float, 6> score{};
  std::vector<Hit> hits;
  // The spaces on both sides make the search match whole words: "press" is not found in "express"
  // but is found at either end of the text.
  const std::string haystack = " " + verdict.text + " ";
  for (const Rule& rule : rules_) {
    if (haystack.find(" " + rule.phrase + " ") == std::string::npos) continue;
    // A rule adds its weight once, however often its phrase occurs.
    score[rule.label] += rule.weight;
    hits.push_back({rule.weight, std::string(kLabelWords[rule.label]) + ":" + rule.phrase + " +" +
                                     FormatWeight(rule.weight)});
  }

  // References into `score`, so the adjustments below also change the confidence. They run in
  // order and see each other: a question lifts a screener sum of 3 to 4.5, which rules out the
  // short-greeting bonus.
  float& human = score[kLabelHuman];
  float& voicemail = score[kLabelVoicemail];
  float& screener = score[kLabelScreener];
  float& ivr = score[kLabelIvr];
  float& transfer = score[kLabelTransfer];
  const int words = CountWords(verdict.text);
  if (verdict.question) {
    screener += 1.5f;
    hits.push_back({1.5f, "S:question +1.5"});
  }
  if (human > 0 && words <= 6 && screener < 4 && voicemail < 4) {
    human += 1.0f;
    hits.push_back({1.0f, "H:short greeting +1"});
  }
  // With this bonus, keypad phrases worth 2 already reach the threshold of 4.
  if (ivr > 0) {
    ivr += 2.0f;
    hits.push_back({2.0f, "IVR:keypad cue +2"});
  }
  // Tips near ties towards the screener: 4 against a voicemail sum of 4.5 becomes 4.5 and wins,
  // while 4 against 5 becomes 4.5 and still loses.
  if (screener > 0 && voicemail > 0 && screener >= voicemail - 1) {
    screener += 0.5f;
    hits.push_back({0.5f, "S:interactive cue +0.5"});
  }
  // These 4 points reach the screener threshold unless negative weights pull the sum down; the two
  // phrases may stand apart and in either order.
  if (verdict.text.find("assistant") != std::string::npos &&
      verdict.text.find("this is") != std::string::npos) {
    screener += 4.0f;
    hits.push_back({4.0f, "S:this is ... assistant +4"});
  }

  // The order settles which label wins when several sums pass. With no other cues, a 2-point human
  // phrase in five words gets the greeting bonus and is labelled human by the last branch; in
  // seven words it stays at 2 and gets no label.
  if (ivr >= 4)
    verdict.label = kLabelIvr;
  else if (transfer >= 4)
    verdict.label = kLabelTransfer;
  else if (screener >= 4 && screener >= voicemail)
    verdict.label = kLabelScreener;
  else if (voicemail >= 4)
    verdict.label = kLabelVoicemail;
  else if (human >= 4 && voicemail < 3 && screener < 3)
    verdict.label = kLabelHuman;
  else if (human >= 2 && words <= 6 && voicemail < 3)
    verdict.label = screener < 3 ? kLabelHuman : kLabelNone;

  // The margin between the two highest sums feeds the confidence; a tie at the top gives a margin
  // of 0, and a lone label is measured against 0.
  float best = 0.0f;
  float second = 0.0f;
  for (float s : score) {
    if (s > best) {
      second = best;
      best = s;
    } else if (s > second) {
      second = s;
    }
  }

  // Strongest cues first, at most four in the reason. The stable sort keeps equal weights in file
  // order, with bonuses after rules.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.weight > b.weight; });
  for (size_t i = 0; i < hits.size() && i < 4; ++i) {
    if (i) verdict.reason += ", ";
    verdict.reason += hits[i].description;
  }

  if (verdict.label != kLabelNone) {
    // Best 5 and second 2 give 0.18 + 0.35 + 0.3 = 0.83; a lone 6 gives 1.08, cut to 0.99.
    const double value =
        (static_cast<double>(best) - second) * 0.06 + static_cast<double>(best) * 0.07 + 0.3;
    verdict.confidence = static_cast<float>(std::clamp(value, 0.05, 0.99));
  } else {
    verdict.confidence = 0.2f;
  }
  return verdict;
}

}  // namespace voxtrel
