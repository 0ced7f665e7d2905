#pragma once
// The library's log "Voxtrel.log": one time-stamped line per call, the file opened and
// closed for every line. Written only while logging is enabled.
#include <string>

namespace voxtrel {

// Logging switch, initialised from VOXTREL_LOG when the library is loaded.
bool LogEnabled();
void SetLogEnabled(bool enabled);

// VOXTREL_LOG value -> enabled: off only for "0", or "false"/"off" in any letter case.
bool LogSwitchFromText(const char* value);

// What the callee said is personal data: transcripts go into the log only at the verbose level,
// VOXTREL_LOG=verbose (any letter case); otherwise a line says only how long the text was.
bool LogTranscripts();
void SetLogTranscripts(bool enabled);
bool LogTranscriptsFromText(const char* value);

// Writes "HH:MM:SS.mmm " + the formatted message + "\n" (local time). Lost silently
// when the file cannot be written.
void WriteLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The file the next line goes to: "Voxtrel.log" in the program folder when that is
// writable, else in the per-user data folder; empty when neither can be used.
std::string LogFilePath();

// Replaces the folder choice (tests); empty restores it.
void SetLogFolderOverride(const std::string& folder);

}  // namespace voxtrel
