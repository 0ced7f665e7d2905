// A new user's TarvixDialer, as the tests of the built program start it: a fresh home, data,
// documents, runtime and common data folders, and a program folder holding a copy of the program
// beside links to what the build puts in bin/ (libraries, the rules file, the prompts), so that
// no companion program of the build is started. This process's environment points at the same
// folders, so the settings and campaigns the test writes are the ones the program reads. The
// programs started there write their standard output and error to Log(); when the home goes, the
// running test fails with each toolkit complaint in it. While the home lives, the programs run
// from its program folder are the program under test of the desktop's activation check.
#pragma once

#include <optional>
#include <string>

#include "test_support/program_output.h"
#include "ui_test/activation_check.h"

namespace program_test {

class DialerHome {
 public:
  DialerHome();
  ~DialerHome();
  DialerHome(const DialerHome&) = delete;
  DialerHome& operator=(const DialerHome&) = delete;

  const std::string& Root() const { return root_; }  // ends with '/'
  std::string Program() const { return root_ + "program/TarvixDialer"; }
  std::string DataFolder() const;       // the per-user data folder, with '/'
  std::string DocumentsFolder() const;  // campaigns, with '/'
  std::string SettingsFile() const { return DataFolder() + "confserver.xml"; }
  // Where the programs started in this home write their standard output and error.
  const std::string& Log() const { return output_->File(); }

 private:
  std::string root_;
  std::optional<test_support::ProgramOutput> output_;
  std::optional<ui_test::ActivationCheck::ProgramFolder> programs_;
};

}  // namespace program_test
