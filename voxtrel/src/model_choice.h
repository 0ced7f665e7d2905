#pragma once
// Which model files the recognisers load, and how language codes reach whisper.cpp.
#include <string>

namespace voxtrel {

// The Whisper model to load for `language`: when the language is none of "en", "en-US",
// "en-GB" (exact) and `modelPath` contains ".en", "ggml-base-q5_1.bin" in the model's
// folder replaces it if that file exists. `switched` tells whether it did.
std::string ChooseWhisperModel(const std::string& modelPath, const std::string& language,
                               bool* switched = nullptr);

// The language code handed to whisper.cpp: empty -> "en"; "zh-cn"/"zh-hans" -> "zh";
// "en-us"/"en-gb" -> "en" (exact, lower case); anything else unchanged.
std::string WhisperLanguage(const std::string& language);

// Joins a file name to a folder with '/' unless the folder already ends with '/' or '\\'.
std::string JoinModelPath(const std::string& folder, const char* fileName);

// The files of a Moonshine model folder. Encoder and decoder prefer the ".ort" form and take
// the ".onnx" form when only that one is there; the preprocessor is optional (empty when the
// folder has none).
struct MoonshineFiles {
  std::string encoder;
  std::string decoder;
  std::string tokens;
  std::string preprocessor;
  bool complete = false;  // encoder, decoder and tokens all exist
  std::string missing;    // the first required file that does not exist (".ort" for a model)
  std::string missingAlternative;  // for a missing model file: the ".onnx" name also taken
};
MoonshineFiles ChooseMoonshineFiles(const std::string& folder);

bool FileExists(const std::string& path);

}  // namespace voxtrel
