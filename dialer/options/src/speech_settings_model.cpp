/*
 * Edits the speech recognition settings, from model folder and rules file to timings, and checks
 * them against the files on disk. Open loads the values, brings the numbers into range and fills
 * empty paths with defaults. UpdateStatus describes what is found or missing, and Check has to
 * accept the values before Store writes them. The language follows the model folder: Open,
 * UpdateStatus and Check each derive it again from the folder name, so a recognized folder
 * overrides the language set before.
 */
#include "dialer/options/speech_settings_model.h"

#include <algorithm>
#include <cctype>

#include "dialer/options/options_page_model.h"
#include "platform/folders.h"

namespace dialer {

namespace {

// One language code with the folder name parts that point to it, written in lower case because the
// folder is lowered before the search.
struct LanguageKeywords {
  const char* language;
  std::vector<const char*> keywords;
};

// Checked in this order; the first keyword found in the folder decides.
const std::vector<LanguageKeywords>& KeywordTable() {
  static const std::vector<LanguageKeywords> table{
      {"es", {"-es-", "base-es", "_es", "spanish"}},
      {"en", {"-en-", "tiny-en", "_en", "english"}},
      {"zh", {"-zh-", "_zh", "chinese"}},
      {"ar", {"-ar-", "_ar", "arabic"}},
      {"fr", {"-fr-", "_fr", "french"}},
  };
  return table;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Adds a slash only where the folder lacks one; an empty folder returns the bare name, not a path
// from the root.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

int Clamp(int value, int low, int high) {
  return std::min(std::max(value, low), high);
}

}  // namespace

// A folder containing "base-es-quantized" gives "es" through the keyword "-es-". Without a match
// the current language stays, or "en" if that is empty.
std::string SpeechSettingsModel::GuessModelLanguage(const std::string& folder,
                                                    const std::string& current) {
  const std::string lower = Lower(folder);
  for (const LanguageKeywords& entry : KeywordTable())
    for (const char* keyword : entry.keywords)
      if (lower.find(keyword) != std::string::npos) return entry.language;
  return current.empty() ? "en" : current;
}

std::string SpeechSettingsModel::LanguageName(const std::string& code) {
  if (code == "es") return "Spanish";
  if (code == "zh") return "Chinese";
  if (code == "ar") return "Arabic";
  if (code == "vi") return "Vietnamese";
  return "English";
}

// Only the first two letters count, in either case, so "es-MX" also selects the Spanish model;
// other languages, and an empty one, get the English model.
std::string SpeechSettingsModel::DefaultModelFolder(const std::string& language) {
  const bool spanish = Lower(language.substr(0, 2)) == "es";
  return platform::ResolveExePath(
      spanish ? "models/sherpa-onnx-moonshine-base-es-quantized-2026-02-27"
              : "models/sherpa-onnx-moonshine-tiny-en-quantized-2026-02-27");
}

std::vector<std::string> SpeechSettingsModel::MissingModelFiles(const std::string& folder) {
  std::vector<std::string> missing;
  for (const char* name : kModelFiles)
    if (!IsExistingFile(InFolder(folder, name))) missing.push_back(name);
  return missing;
}

void SpeechSettingsModel::Open(const DialerSettings& settings) {
  modelFolder = settings.GetSpeechModelFolder();
  rulesFile = settings.GetSpeechRulesFile();
  replyFile = settings.GetScreeningReplyFile();
  language = settings.GetSpeechLanguage();
  if (language.empty()) language = "en";
  // Zero or a negative count becomes 1 and 25 becomes 10. These limits and the ones below match
  // those in Check, so freshly opened numbers pass it.
  workers = settings.vxthreads <= 0 ? 1 : std::min<int>(settings.vxthreads, 10);
  listenMs = Clamp(settings.vxlistenms, 2000, 4000);
  vmSilenceMs = Clamp(settings.vxvmsilence, 300, 5000);
  vmMaxWaitMs = Clamp(settings.vxvmmaxwait, 3000, 60000);
  leaveOnTimeout = settings.vxvmtimeoutleave;
  hangUpIvr = settings.sautohangupivr;
  // The order matters: the language first picks the default folder, and the folder then decides
  // the language.
  if (modelFolder.empty()) modelFolder = DefaultModelFolder(language);
  language = GuessModelLanguage(modelFolder, language);
  if (rulesFile.empty()) rulesFile = platform::ResolveExePath("rules.tsv");
  if (replyFile.empty()) replyFile = platform::ResolveExePath("voices/screening_reply.wav");
}

// Empty paths stand for the defaults: UpdateStatus looks in the default model folder, Check skips
// empty paths, and ReplyFileToPlay supplies the standard reply.
void SpeechSettingsModel::RestoreDefaults() {
  modelFolder.clear();
  rulesFile.clear();
  replyFile.clear();
  language = "en";
  workers = 2;
  listenMs = 3000;
  vmSilenceMs = 1000;
  vmMaxWaitMs = 20000;
  leaveOnTimeout = true;
}

// Not just a report: it also updates the language from the folder. The fallback note is added once
// when model files, the library or both are missing; a missing rules file alone does not add it.
std::string SpeechSettingsModel::UpdateStatus(const std::string& programFolder) {
  language = GuessModelLanguage(modelFolder, language);
  const std::string folder = modelFolder.empty() ? DefaultModelFolder(language) : modelFolder;
  const std::vector<std::string> missing = MissingModelFiles(folder);
  std::string status;
  if (missing.empty()) {
    status = kModelOk;
  } else {
    // Say which files are missing and where they were looked for, so the user can act.
    status.assign(kModelIncomplete).append(": ");
    for (size_t i = 0; i < missing.size(); ++i) {
      if (i > 0) status.append(", ");
      status.append(missing[i]);
    }
    status.append(" missing in ").append(folder);
  }
  if (!rulesFile.empty() && !IsExistingFile(rulesFile)) status += kRulesMissing;
  const std::string library = InFolder(programFolder, kSpeechLibrary);
  if (!IsExistingFile(library)) status.append("  |  Speech library not found: ").append(library);
  if (!missing.empty() || !IsExistingFile(library)) status += kLegacyFallback;
  return status;
}

// Returns the first refusal, or an empty text when all values pass. The language is replaced
// before the numbers are checked, so it may change even when a later value is refused. Codes of up
// to five characters pass, such as "zh-CN".
std::string SpeechSettingsModel::Check() {
  std::string guessed = Trim(GuessModelLanguage(modelFolder, language));
  if (guessed.empty()) guessed = "en";
  if (guessed.size() >= 6)
    return "ASR language must be a short ISO code such as en, zh, es, or auto.";
  language = guessed;
  if (workers < 1 || workers > 10) return "ASR workers must be between 1 and 10.";
  if (listenMs < 2000 || listenMs > 4000)
    return "Initial silent listen must be between 2000 and 4000 ms.";
  if (vmSilenceMs < 300 || vmSilenceMs > 5000)
    return "Voicemail end silence must be between 300 and 5000 ms.";
  if (vmMaxWaitMs < 3000 || vmMaxWaitMs > 60000)
    return "Voicemail max wait must be between 3000 and 60000 ms.";
  // An empty folder is accepted here; only a folder that was given must hold all the model files.
  if (!modelFolder.empty() && !MissingModelFiles(modelFolder).empty())
    return "The Moonshine model folder must contain encoder_model.ort, decoder_model_merged.ort "
           "and tokens.txt.";
  if (!rulesFile.empty() && !IsExistingFile(rulesFile))
    return "The selected rules file does not exist.";
  return {};
}

// Writes the fields without checking them, so it relies on Check having passed; empty paths are
// stored as empty.
void SpeechSettingsModel::Store(DialerSettings& settings) const {
  settings.vxmoonshinemodel = modelFolder;
  settings.vxrules = rulesFile;
  settings.vxreplyfile = replyFile;
  settings.vxthreads = workers;
  settings.vxlanguage = language;
  settings.vxlistenms = listenMs;
  settings.vxvmsilence = vmSilenceMs;
  settings.vxvmmaxwait = vmMaxWaitMs;
  settings.vxvmtimeoutleave = leaveOnTimeout;
  settings.sautohangupivr = hangUpIvr;
}

std::string SpeechSettingsModel::ReplyFileToPlay() const {
  return replyFile.empty() ? platform::ResolveExePath("voices/screening_reply.wav") : replyFile;
}

}  // namespace dialer
