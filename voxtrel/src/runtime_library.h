#pragma once
// Finding and opening the recogniser libraries that are bound at run time (dlopen), so the
// speech library builds and loads everywhere and reports a clear error where one is absent.
#include <string>
#include <vector>

namespace voxtrel {

// The folder of the running executable with a trailing '/', or empty when unknown.
std::string ProgramFolder();

// Opens the first of `fileNames` found, looking in `folder` (when not empty), then in the
// program folder, then by name through the system's search (LD_LIBRARY_PATH, ld.so cache).
// Returns the dlopen handle, or null with a readable reason in `error`. Libraries are never
// closed: their entry points stay valid for the life of the process.
void* OpenRuntimeLibrary(const std::vector<std::string>& fileNames, const std::string& folder,
                         std::string* error);

// dlsym; null with "<library>: missing entry point <name>" in `error` when absent.
void* FindEntryPoint(void* library, const char* name, const std::string& libraryName,
                     std::string* error);

}  // namespace voxtrel
