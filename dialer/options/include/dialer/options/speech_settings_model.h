// The values of the "AI-Enhanced Detection Settings" dialog without its window: the Moonshine
// model folder, the rules file, the screening reply, the recognition workers, the model language,
// the three detection times and the two automatic actions; the status line that says whether
// the speech library and the model are ready, and the checks of OK.
#pragma once

#include <string>
#include <vector>

#include "dialer/foundation/dialer_settings.h"

namespace dialer {

using foundation::DialerSettings;

class SpeechSettingsModel {
 public:
  static constexpr const char* kModelFiles[] = {"encoder_model.ort", "decoder_model_merged.ort",
                                                "tokens.txt"};
  static constexpr const char* kSpeechLibrary = "libVoxtrel.so";
  static constexpr const char* kModelOk = "Moonshine v2 model OK";
  static constexpr const char* kModelIncomplete =
      "Moonshine model folder incomplete (encoder/decoder/tokens)";
  static constexpr const char* kRulesMissing = "  |  Rules file not found!";
  // Added when the model or the library is missing: the dialer then detects without them.
  static constexpr const char* kLegacyFallback = "  |  Calls use the legacy detector";
  static constexpr const char* kRestartNotice =
      "Please restart Tarvix software to make your change take effect.";
  static constexpr const char* kReplyMissing = "Screening reply file not found.";

  // The language a model folder's name suggests ("-es-", "tiny-en", "_zh", "french"...);
  // without a keyword, `current`, or "en" when that is empty.
  static std::string GuessModelLanguage(const std::string& folder, const std::string& current);
  // The name shown for a language code ("English" for every code without its own name).
  static std::string LanguageName(const std::string& code);
  // The model folder the library uses for a language when none is set (absolute).
  static std::string DefaultModelFolder(const std::string& language);
  // The model files missing from a folder, in the order of kModelFiles.
  static std::vector<std::string> MissingModelFiles(const std::string& folder);

  // Takes the values from the settings, pulls numbers into their ranges and fills empty paths
  // with the library's defaults (absolute), as the dialog opens.
  void Open(const DialerSettings& settings);
  // Back to the defaults; the IVR hang-up stays as it is.
  void RestoreDefaults();
  // The language guessed from the model folder, then the status line. `programFolder` is where
  // the speech library is looked for (the program's folder unless a test gives another).
  std::string UpdateStatus(const std::string& programFolder);
  // Empty when OK may store the values (the language is then settled); otherwise the message.
  std::string Check();
  // Writes the ten values into the settings (not the file).
  void Store(DialerSettings& settings) const;
  // The file "Play" plays.
  std::string ReplyFileToPlay() const;

  std::string modelFolder;
  std::string rulesFile;
  std::string replyFile;
  int workers = 2;
  std::string language = "en";
  int listenMs = 3000;
  int vmSilenceMs = 1000;
  int vmMaxWaitMs = 20000;
  bool leaveOnTimeout = true;
  bool hangUpIvr = true;
};

}  // namespace dialer
