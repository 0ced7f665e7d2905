// Run-time loading of the codec libraries and plug-ins.
//
// A library is named by its soname ("libsndfile.so.1"); the program folder is tried first and
// then the system's library search (LD_LIBRARY_PATH, the loader cache, the standard folders), so
// no library is ever taken from anywhere else. Functions are bound by name; each entry of a
// binding table also carries the number under which error messages name the function.
#pragma once

#include <string>

#include "sondrix/engine/ArrayEx.h"

namespace sondrix::engine {

using CPtrArray = CArray<void*, void*>;

// Holds one loaded module; the destructor frees it.
class CDynamicLib {
 public:
  // dlopen flag that LoadEx passes on: the module's own dependencies are resolved at once.
  enum { LOAD_WITH_ALTERED_SEARCH_PATH = 8 };

  CDynamicLib() = default;
  CDynamicLib(const CDynamicLib&) = delete;
  CDynamicLib& operator=(const CDynamicLib&) = delete;
  ~CDynamicLib() { Free(); }

  // Frees any held module, then loads `fileName`: a path with a '/' as it is, a bare soname
  // through the system's library search. True when a module was obtained.
  bool Load(const std::string& fileName);
  // The same; `flags` are accepted for the plug-in host and need no translation here.
  bool LoadEx(const std::string& fileName, unsigned flags);
  // The address of the exported `name`, null when the module lacks it or none is held.
  void* GetProcAddress(const char* name);
  // False when no module is held or the system refuses to free it.
  bool Free();
  bool IsLoaded() const { return m_module != nullptr; }
  // The loader's text for the last failed Load or GetProcAddress.
  const std::string& GetLastErrorString() const { return m_lastError; }

 private:
  void* m_module = nullptr;
  std::string m_lastError;
};

// One entry of a binding table: the number messages use and the exported name.
struct DLL_FUNCTION {
  int Ordinal;
  const char* Name;
};

// Loads `dllPath` into `lib` and binds the table's functions into `functions`, slot i from entry
// i. A missing library shows "Can't load library '%1'.\n%2" and a missing function "Can't get
// function %d from '%s'.\n%s" (with the entry's number), and the answer is false; a library that
// lacks any entry is refused, even one that is never called.
bool LoadDllFunctions(CDynamicLib& lib, const std::string& dllPath, const DLL_FUNCTION* table,
                      int count, CPtrArray& functions);

// The path a codec library is loaded from: the program folder's file when it exists there,
// else the bare soname for the system's library search.
std::string GetCodecLibPath(const std::string& soname);
// The folder of the running program, ending with '/' (empty when unknown).
std::string GetProgramFolder();

}  // namespace sondrix::engine
