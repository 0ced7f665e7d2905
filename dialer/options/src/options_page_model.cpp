#include "dialer/options/options_page_model.h"

#include <cctype>
#include <filesystem>
#include <type_traits>

namespace dialer {

using namespace foundation;

namespace {

// SaveSettings reports a failed write on branches where it answers bool; where it answers
// nothing, a save counts as written.
template <typename Save>
bool CallSave(Save save) {
  if constexpr (std::is_void_v<std::invoke_result_t<Save>>) {
    save();
    return true;
  } else {
    return static_cast<bool>(save());
  }
}

}  // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool SaveDialerSettings() {
  return CallSave([] { return SaveSettings(); });
}

OptionsCommitResult CommitOptionsPages(const std::vector<const OptionsPageModel*>& pagesInSaveOrder,
                                       DialerSettings& settings,
                                       const std::string& dncFileAtOpening,
                                       const std::function<bool()>& save,
                                       const std::function<void()>& beforeStore) {
  OptionsCommitResult result;
  // A refused value must not leave the other pages' values half stored: check all first.
  for (size_t i = 0; i < pagesInSaveOrder.size(); ++i) {
    std::string refusal = pagesInSaveOrder[i]->Check();
    if (!refusal.empty()) {
      result.refusedPage = static_cast<int>(i);
      result.refusal = std::move(refusal);
      return result;
    }
  }
  if (beforeStore) beforeStore();
  for (const OptionsPageModel* page : pagesInSaveOrder) page->Store(settings);
  result.saved = save ? save() : false;
  result.dncFileChanged = !EqualsIgnoringCase(settings.GetDoNotCallFile(), dncFileAtOpening);
  return result;
}

}  // namespace dialer
