/*
 * Binds codec libraries at run time through dlopen and dlsym. A library object holds one module
 * handle and the text of its last error. LoadDllFunctions loads through it, fills an array with
 * one address per table row and shows a message when something is missing. GetCodecLibPath picks
 * the file to load, preferring a copy beside the running program.
 */
#include "sondrix/engine/DynamicLib.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sondrix/engine/CodecStrings.h"
#include "sondrix/engine/EngineHost.h"
#include "sondrix/engine/EngineStrings.h"

namespace sondrix::engine {

namespace {
// dlerror returns null when no error is pending, and a std::string must not be built from null.
std::string TakeDlError() {
  const char* text = ::dlerror();
  return text ? text : "";
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool CDynamicLib::Load(const std::string& fileName) {
  Free();
  ::dlerror();
  // RTLD_LOCAL keeps each codec's symbols to itself, so two libraries never bind to each other.
  m_module = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_module) m_lastError = TakeDlError();
  return m_module != nullptr;
}

bool CDynamicLib::LoadEx(const std::string& fileName, unsigned) {
  return Load(fileName);
}

void* CDynamicLib::GetProcAddress(const char* name) {
  if (!m_module) {
    m_lastError = "No library is loaded.";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(m_module, name);
  if (!address) {
    m_lastError = TakeDlError();
    if (m_lastError.empty()) m_lastError = std::string("undefined symbol: ") + name;
  }
  return address;
}

bool CDynamicLib::Free() {
  if (!m_module) return false;
  if (::dlclose(m_module) != 0) {
    m_lastError = TakeDlError();
    return false;
  }
  m_module = nullptr;
  return true;
}

bool LoadDllFunctions(CDynamicLib& lib, const std::string& dllPath, const DLL_FUNCTION* table,
                      int count, CPtrArray& functions) {
  IEngineHost& host = GetEngineHost();
  if (!lib.Load(dllPath)) {
    host.MessageBox(FormatEngineMessage(LoadEngineString(CodecString::CantLoadLibrary), dllPath,
                                        lib.GetLastErrorString()),
                    IEngineHost::MB_OK);
    return false;
  }
  functions.SetSize(count);
  for (int i = 0; i < count; ++i) {
    void* address = lib.GetProcAddress(table[i].Name);
    if (!address) {
      host.MessageBox(
          FormatEngineText(LoadEngineString(CodecString::CantGetFunction).c_str(), table[i].Ordinal,
                           dllPath.c_str(), lib.GetLastErrorString().c_str()),
          IEngineHost::MB_OK);
      return false;
    }
    // Slot i belongs to table row i. Callers copy the array over a struct of function pointers, so
    // this order is a contract.
    functions[i] = address;
  }
  return true;
}

std::string GetProgramFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the returned length marks the end of the path.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<size_t>(length));
  // Keeps the slash: /opt/app/bin/player gives /opt/app/bin/.
  return path.substr(0, path.find_last_of('/') + 1);
}

std::string GetCodecLibPath(const std::string& soname) {
  const std::string local = GetProgramFolder() + soname;
  // A bare name leaves the search to dlopen's own library paths.
  return IsFile(local) ? local : soname;
}

}  // namespace sondrix::engine
