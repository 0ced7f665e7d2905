#include "model_choice.h"

#include <sys/stat.h>

namespace voxtrel {

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ChooseWhisperModel(const std::string& modelPath, const std::string& language,
                               bool* switched) {
  if (switched != nullptr) *switched = false;
  if (language == "en" || language == "en-US" || language == "en-GB") return modelPath;
  if (modelPath.find(".en") == std::string::npos) return modelPath;
  const size_t cut = modelPath.find_last_of("/\\");
  const std::string folder =
      cut == std::string::npos ? std::string() : modelPath.substr(0, cut + 1);
  const std::string multilingual = folder + "ggml-base-q5_1.bin";
  if (!FileExists(multilingual)) return modelPath;
  if (switched != nullptr) *switched = true;
  return multilingual;
}

std::string WhisperLanguage(const std::string& language) {
  if (language.empty()) return "en";
  if (language == "zh-cn" || language == "zh-hans") return "zh";
  if (language == "en-us" || language == "en-gb") return "en";
  return language;
}

std::string JoinModelPath(const std::string& folder, const char* fileName) {
  if (folder.empty()) return fileName;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + fileName;
  return folder + "/" + fileName;
}

MoonshineFiles ChooseMoonshineFiles(const std::string& folder) {
  MoonshineFiles files;
  const std::string encoderOrt = JoinModelPath(folder, "encoder_model.ort");
  files.encoder = FileExists(encoderOrt) ? encoderOrt : JoinModelPath(folder, "encoder_model.onnx");
  const std::string decoderOrt = JoinModelPath(folder, "decoder_model_merged.ort");
  files.decoder =
      FileExists(decoderOrt) ? decoderOrt : JoinModelPath(folder, "decoder_model_merged.onnx");
  files.tokens = JoinModelPath(folder, "tokens.txt");
  const std::string preprocessor = JoinModelPath(folder, "preprocessor.onnx");
  if (FileExists(preprocessor)) files.preprocessor = preprocessor;
  for (const std::string* required : {&files.encoder, &files.decoder, &files.tokens}) {
    if (!FileExists(*required)) {
      files.missing = *required;
      return files;
    }
  }
  files.complete = true;
  return files;
}

}  // namespace voxtrel
