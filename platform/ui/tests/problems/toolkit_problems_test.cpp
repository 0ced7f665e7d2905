// A problem the toolkit reports never shows a box: a test program fails the test in which it
// happened, with its text, and a program writes it to standard error and its log and carries on.
// Both are seen from outside, in the probe program run as a child (a box would keep it from
// ending: it is given a minute before it counts as hanging). A test that starts a program fails
// with what the program reported.
#include "test_support/program_output.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

struct ProbeRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

ProbeRun RunProbe(const std::string& arguments) {
  const std::string command = "timeout 60 " + std::string(TARVIX_BIN_DIR) +
                              "/ui_toolkit_problem_probe " + arguments + " 2>&1";
  ProbeRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t length = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, length);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ToolkitProblems, FailTheTestInWhichTheyHappenWithTheirText) {
  struct Case {
    const char* test;
    bool fails;
    const char* text;  // what the failure says
  };
  const Case cases[] = {
      {"RaisesAnAssertion", true, "the probe's own assertion"},
      {"RaisesACriticalMessage", true, "Gtk-CRITICAL **: gtk_widget_show: assertion"},
      {"RaisesAGtkWarning", true, "Gtk-WARNING **: the probe's warning"},
      {"WritesADebugMessage", true, "Debug: the probe's debug message"},
      {"RaisesNothing", false, ""},
  };
  for (const Case& c : cases) {
    const ProbeRun run = RunProbe(std::string("--gtest_filter=Probe.") + c.test);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.exitCode, c.fails ? 1 : 0) << c.test;
    EXPECT_EQ(Has(run.output, std::string("[  FAILED  ] Probe.") + c.test), c.fails) << c.test;
    if (c.fails) {
      EXPECT_TRUE(Has(run.output, std::string("The toolkit reported: ")) && Has(run.output, c.text))
          << c.test;
    }
  }
}

TEST(ToolkitProblems, AProgramWritesAnAssertionToStandardErrorAndItsLogAndCarriesOn) {
  const ProbeRun run = RunProbe("program");
  SCOPED_TRACE(run.output);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Has(run.output, "carried on"));
  EXPECT_TRUE(Has(run.output, "program log: "));
  // Once in the log's line, once more as written to standard error.
  const std::string text = "the probe program's assertion";
  const size_t first = run.output.find(text);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(run.output.find(text, first + 1), std::string::npos);
}

// Each toolkit complaint a started program writes fails the test that started it, with its
// text; a program that wrote none fails nothing.
TEST(ToolkitProblems, AStartedProgramsComplaintFailsTheTestThatStartedIt) {
  struct Case {
    const char* problem;  // the probe program's argument
    const char* text;     // what the failure says, empty for none
  };
  const Case cases[] = {
      {"assertion", "assertion failed in "},
      {"critical", "Gtk-CRITICAL **: "},
      {"warning", "Gtk-WARNING **: "},
      {"debug", "Debug: the probe program's debug message"},
      {"quiet", ""},
  };
  const test_support::TempFolder folder("toolkit-problems");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    ::testing::TestPartResultArray failures;
    std::string written;
    {
      ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      test_support::ProgramOutput output(folder.File(std::string(c.problem) + ".txt"), "The probe");
      const int pid = test_support::StartProgram(
          {std::string(TARVIX_BIN_DIR) + "/ui_toolkit_problem_probe", "program", c.problem},
          output);
      int status = -1;
      for (int waited = 0; pid > 0 && waited < 600; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (pid > 0 && !WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      written = output.Text();
    }  // checked here
    SCOPED_TRACE(written);
    ASSERT_TRUE(Has(written, "carried on")) << "the probe did not run";
    std::string failed;
    for (int i = 0; i < failures.size(); ++i) failed += failures.GetTestPartResult(i).message();
    if (*c.text) {
      EXPECT_GE(failures.size(), 1) << failed;
      EXPECT_TRUE(Has(failed, "The probe reported a toolkit problem: ") && Has(failed, c.text))
          << failed;
    } else {
      EXPECT_EQ(failures.size(), 0) << failed;
    }
  }
}

// The lines that count as the toolkit's complaints, as a started program writes them and as the
// kit hands them on in a test's own process, and lines of the same words that other programs
// write for their own reasons, or that are passed over, which do not.
TEST(ToolkitProblems, AComplaintIsTheToolkitsOwnLine) {
  const struct {
    const char* line;
    bool complaint;
  } cases[] = {
      {"(Sondrix:4242): Gtk-CRITICAL **: 10:20:30.123: gtk_widget_show: assertion", true},
      {"Gtk-CRITICAL **: gtk_widget_show: assertion", true},
      {"(Sondrix:4242): GLib-GObject-CRITICAL **: 10:20:30.123: g_object_ref: assertion", true},
      {"** (Sondrix:4242): CRITICAL **: 10:20:30.123: a critical message without a domain", true},
      {"(Sondrix:4242): Gtk-WARNING **: 10:20:30.123: Negative content width", true},
      {"Gtk-WARNING **: Negative content width", true},
      {"platform/ui/src/wnd.cpp(12): assertion failed in Show(): window", true},
      // A control given less room than it needs; passed over only where the kit says it came
      // from a window laid out at its placeholder size before its first show.
      {"(ui-test:1): Gtk-CRITICAL **: 10:20:30.123: gtk_distribute_natural_allocation: "
       "assertion 'extra_space >= 0' failed",
       true},
      {"(ui-test:1): Gtk-CRITICAL **: 10:20:30.123: gtk_distribute_natural_allocation: "
       "assertion 'extra_space >= 0' failed (a window laid out at its placeholder size before "
       "its first show)",
       false},
      {"Gtk-WARNING **: Negative content width -16 (allocation 2, extents 9x9) while allocating "
       "gadget (node entry, owner GtkEntry)",
       true},
      // wx's debug messages, with the time it puts before them and without.
      {"03:38:33: Debug: ClientToScreen cannot work when toplevel window is not shown", true},
      {"03:38:33 PM: Debug: ScreenToClient cannot work when toplevel window is not shown", true},
      {"Debug: a message of the toolkit", true},
      // wx counting GTK's repeated report of one change of focus (one per keyboard device).
      {"13:01:02: Debug: window wxTextCtrl@0x5609e5a66400 (\"text\") lost focus even though it "
       "didn't have it",
       false},
      // Not the toolkit's.
      {"sip: Debug: registering account 1", false},
      {"DEBUG: core [main.c:12]: starting", false},
      {"  Debug: indented text", false},
      {"Debugging symbols are not loaded", false},
      {"(Sondrix:4242): Gtk-Message: 10:20:30.123: Failed to load module", false},
      {"Gtk-DEBUG **: a debug message", false},
      {"carried on", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(test_support::IsToolkitComplaint(c.line), c.complaint) << c.line;
  EXPECT_EQ(test_support::ToolkitComplaints("carried on\nGtk-WARNING **: one\nDebug: two\n"),
            (std::vector<std::string>{"Gtk-WARNING **: one", "Debug: two"}));
}

}  // namespace
