// The "Do-Not-Call" page's values: whether listed numbers are skipped, and the list's CSV file.
#pragma once

#include <string>

#include "dialer/options/options_page_model.h"

namespace dialer {

class DoNotCallModel : public OptionsPageModel {
 public:
  static constexpr const char* kExplanation =
      "A Do Not Call CSV file is a comma-delimited text file containing one area code and "
      "telephone number per line, separated by a comma. For example: \n\n416,1234567\n"
      "416,1234568\n416,1234569\n\n416-1234568\n416-1234569\n416 1234568\n416 1234569";

  void Load(const DialerSettings& settings) override;
  void Store(DialerSettings& settings) const override;

  bool enabled = false;
  std::string file;
};

}  // namespace dialer
