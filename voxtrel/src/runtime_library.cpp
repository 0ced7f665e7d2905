/*
 * Locates shared libraries at run time and resolves symbols in them. OpenRuntimeLibrary tries full
 * paths in the given folder, then in the one ProgramFolder reports, then bare names, and gathers
 * the loader's messages so that a total failure can be explained. The handle it returns is what
 * FindEntryPoint searches.
 */
#include "runtime_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace voxtrel {

std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length; a failure
  // (-1) gives an empty folder.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return exe.substr(0, slash + 1);
}

namespace {
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}
}  // namespace

void* OpenRuntimeLibrary(const std::vector<std::string>& fileNames, const std::string& folder,
                         std::string* error) {
  std::vector<std::string> folders;
  if (!folder.empty()) folders.push_back(WithSlash(folder));
  const std::string program = ProgramFolder();
  if (!program.empty()) folders.push_back(program);

  std::string reasons;
  auto tryOpen = [&](const std::string& what) -> void* {
    // RTLD_GLOBAL: a runtime opened first (ONNX Runtime) serves the library opened next.
    void* handle = dlopen(what.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
      // dlerror clears its message once read, so it is called a single time and kept.
      const char* why = dlerror();
      if (!reasons.empty()) reasons += "; ";
      reasons += why != nullptr ? why : what;
    }
    return handle;
  };
  for (const auto& dir : folders) {
    for (const auto& name : fileNames) {
      const std::string path = dir + name;
      // Absent files are passed over without a dlopen, so they add nothing to the reasons in the
      // error text.
      if (access(path.c_str(), F_OK) != 0) continue;
      if (void* handle = tryOpen(path)) return handle;
    }
  }
  // Then the bare names, through the dynamic loader's own search path (LD_LIBRARY_PATH, the
  // system's library folders), for a library installed outside the program folder.
  for (const auto& name : fileNames) {
    if (void* handle = tryOpen(name)) return handle;
  }
  if (error != nullptr) {
    std::string names;
    for (const auto& name : fileNames) names += (names.empty() ? "" : " or ") + name;
    *error = "cannot load " + names + " (" + reasons + ")";
  }
  return nullptr;
}

void* FindEntryPoint(void* library, const char* name, const std::string& libraryName,
                     std::string* error) {
  // A null handle is not passed on: glibc takes it as RTLD_DEFAULT and would search the libraries
  // already loaded.
  void* symbol = library != nullptr ? dlsym(library, name) : nullptr;
  if (symbol == nullptr && error != nullptr) *error = libraryName + ": missing entry point " + name;
  return symbol;
}

}  // namespace voxtrel
