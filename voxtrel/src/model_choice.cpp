/*
 * Picks the model files to load by looking at what exists on disk, and maps language codes for
 * whisper.cpp. No model is opened here: the functions return paths, and a Moonshine folder lacking
 * a required file is reported through the result's fields.
 */
#include "model_choice.h"

#include <sys/stat.h>

namespace voxtrel {

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts, while a folder of that name does not.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ChooseWhisperModel(const std::string& modelPath, const std::string& language,
                               bool* switched) {
  if (switched != nullptr) *switched = false;
  if (language == "en" || language == "en-US" || language == "en-GB") return modelPath;
  if (modelPath.find(".en") == std::string::npos) return modelPath;
  const size_t cut = modelPath.find_last_of("/\\");
  // The separator is kept. A bare file name gives an empty folder, so the replacement is then
  // sought in the current directory.
  const std::string folder =
      cut == std::string::npos ? std::string() : modelPath.substr(0, cut + 1);
  const std::string multilingual = folder + "ggml-base-q5_1.bin";
  // For "de", "/m/ggml-base.en.bin" becomes "/m/ggml-base-q5_1.bin" if that exists; otherwise the
  // given model is kept.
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

namespace {

// The ".ort" form of a model file, or its ".onnx" form when only that one is there; a missing
// file is named in its ".ort" form, the one the dialer's options and its README ask for.
std::string OrtOrOnnx(const std::string& folder, const std::string& stem) {
  const std::string ort = JoinModelPath(folder, (stem + ".ort").c_str());
  const std::string onnx = JoinModelPath(folder, (stem + ".onnx").c_str());
  return !FileExists(ort) && FileExists(onnx) ? onnx : ort;
}

}  // namespace

MoonshineFiles ChooseMoonshineFiles(const std::string& folder) {
  MoonshineFiles files;
  files.encoder = OrtOrOnnx(folder, "encoder_model");
  files.decoder = OrtOrOnnx(folder, "decoder_model_merged");
  files.tokens = JoinModelPath(folder, "tokens.txt");
  const std::string preprocessor = JoinModelPath(folder, "preprocessor.onnx");
  if (FileExists(preprocessor)) files.preprocessor = preprocessor;
  // The first missing file ends the search with `complete` still false, so one name is reported
  // even when several are absent.
  for (const std::string* required : {&files.encoder, &files.decoder, &files.tokens}) {
    if (!FileExists(*required)) {
      files.missing = *required;
      // tokens.txt has no second form, so it gets no alternative.
      if (required != &files.tokens) {
        const size_t dot = required->rfind('.');
        const size_t slash = required->find_last_of("/\\");
        const size_t name = slash == std::string::npos ? 0 : slash + 1;
        // "/m/encoder_model.ort" gives "encoder_model.onnx": the text from after the last slash to
        // the last dot, without the folder.
        files.missingAlternative = required->substr(name, dot - name) + ".onnx";
      }
      return files;
    }
  }
  files.complete = true;
  return files;
}

}  // namespace voxtrel
