// The web report: its data evaluated by node gives the totals per result and round-trips every
// text, and the page opened in a headless browser draws its table, shows a contact holding
// "</script>" as text, runs nothing injected and logs no script error (screenshot kept).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialer/app/call_report.h"
#include "dialer/foundation/contact_list.h"
#include "dialing_fixture.h"

// Checks the web report as raw bytes, as data evaluated by node and as a page rendered by a
// browser, plus the link rule on its own. Seven fixture contacts go into a contact list, the
// report is written from it into a temporary folder, and an outside program reads that file with
// its output captured for comparison. Expected totals and texts are tied to those contacts, so
// changing one means recalculating the figures. The node and browser tests skip themselves when
// their program is not found.
extern char** environ;

namespace dialer {

using namespace ::foundation;
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  // Binary mode keeps the UTF-16 bytes as they are. A file that cannot be opened gives an empty
  // string, so the caller's checks on its content fail.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs the program (argument vector, no shell) with stdout and stderr into files; its exit code.
int RunProgram(const std::vector<std::string>& args, const std::string& out,
               const std::string& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirections are carried out in the child before the program starts; this process keeps
  // its own stdout and stderr.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The argument vector needs writable char pointers, which the const input cannot give. The
  // copies own that memory and must neither change nor go away until the spawn call is done.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Reports failure by returning an error number, with zero for success. A name without a slash
  // would be searched for in PATH; the child inherits this process's environment.
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit code and gives -1, as does one that could not be
  // started, so a comparison with 0 catches both.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An earlier name wins over a later one whichever folder it is in. An empty result means not
// found, and the callers skip their test on it.
std::string Find(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
      if (fs::exists(std::string(dir) + name)) return std::string(dir) + name;
    }
  }
  return {};
}

ContactRecord Contact(const char* fname, const char* result, const char* duration,
                      const char* start = "") {
  ContactRecord r;
  r.fname = fname;
  r.phone = "555";
  r.callresult = result;
  r.callduration = duration;
  r.callstart = start;
  return r;
}

// If this reached the page unescaped, it would close the data script and change the document
// title, which is what the browser test looks for.
const char* kInjection = "</script><script>document.title='pwned';window.injected=1;</script>";

std::vector<ContactRecord> FixtureCampaign() {
  std::vector<ContactRecord> list = {
      Contact("Ann", "Call Succeeded", "00:01:05", "10:00:00  Dec 14 2026"),
      Contact("Ben", "Call Succeeded", "00:00:30", "11:30:00  Dec 15 2026"),
      Contact("Cid", "Answering Machine - beep", "00:00:20"),
      Contact("Dee", "Transfer Successed to 201", "01:00:00"),
      Contact("Eve", "Call Failed (busy)", "-"),
      Contact("Fay", "No answer", ""),
      Contact("Gus", "", ""),
  };
  list[0].note = kInjection;
  // Holds what can break a script string or the one-line file: a newline, quotes, a backslash and
  // U+2028, a line separator that older JavaScript did not allow inside string literals.
  list[1].note = "line one\nline \"two\" \\ three \xE2\x80\xA8 & <b>";
  // The apostrophe and the space must come out as %27 and %20 in the link.
  list[1].recfilepath = "/rec/ben's call.wav";
  // Not a file path at all, so the report must leave this contact without a link and the word must
  // not appear in the page.
  list[2].recfilepath = "javascript:document.title='pwned'";
  return list;
}

std::string WriteFixtureReport(const TempFolder& folder, bool withAudio) {
  ContactList contacts;
  for (const ContactRecord& r : FixtureCampaign()) contacts.Append(r);
  const std::string path = folder.File("report.html");
  // The folder passed last decides which recordings get a link: the second contact's file lies
  // under it, the third contact's value does not.
  WriteHtmlReport(path, contacts, withAudio, "/rec");
  return path;
}

TEST(CallReportTest, IsOneUtf16LineWithTheAudioHeadOnlyWhenRecording) {
  TempFolder folder;
  const std::string bytes = ReadText(WriteFixtureReport(folder, false));
  ASSERT_GE(bytes.size(), 2u);
  // The byte order mark of little-endian UTF-16.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // Every even byte of ASCII text is zero: spot-check the start of "<!DOCTYPE html>".
  EXPECT_EQ(bytes.substr(2, 4), std::string("<\0!\0", 4));
  std::string text;
  // Keeps the low byte of each UTF-16 unit. That garbles characters beyond Latin-1 but is enough
  // for the ASCII texts searched for below.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find("<th>Audio</th>"), std::string::npos);
  // The link is in the data even though this report was written without audio; that switch removes
  // only the table heading checked above.
  EXPECT_NE(text.find("recording: \"file:///rec/ben%27s%20call.wav\""), std::string::npos);
  EXPECT_EQ(text.find("javascript"), std::string::npos);
  EXPECT_EQ(text.find("</script><script>document"), std::string::npos);

  // An empty campaign must still give a valid page, with an empty array and the audio heading.
  ContactList none;
  WriteHtmlReport(folder.File("empty.html"), none, true, "/rec");
  std::string empty;
  const std::string emptyBytes = ReadText(folder.File("empty.html"));
  for (size_t i = 2; i + 1 < emptyBytes.size(); i += 2) empty += emptyBytes[i];
  EXPECT_NE(empty.find("<th>Audio</th>"), std::string::npos);
  EXPECT_NE(empty.find("const callData = [];"), std::string::npos);
}

TEST(CallReportTest, NodeEvaluatesTheDataToTheTotalsPerResult) {
  const std::string node = Find({"node", "nodejs"});
  if (node.empty()) GTEST_SKIP() << "node is not installed";
  TempFolder folder;
  const std::string report = WriteFixtureReport(folder, true);
  const std::string script = folder.File("eval.js");
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before node starts. The script strips the byte order mark, cuts the page from the data up to
  // its init call, since node has no document to draw into, and returns the page's own
  // calculations as JSON.
  std::ofstream(script) << R"(
const fs = require('fs');
const page = fs.readFileSync(process.argv[2], 'utf16le').replace(/^\uFEFF/, '');
const from = page.indexOf('const callData = [');
const to = page.indexOf('init();', from);
const run = new Function(page.substring(from, to) +
  'const r = analyzeData(callData); return {data: callData, counts: r.counts, order: r.order,' +
  ' total: r.total, answered: r.answered, missed: r.missed, transfer: r.transfer,' +
  ' answermachie: r.answermachie, seconds: r.totalDuration, shown: formatDuration(r.totalDuration),' +
  ' classes: callData.map(e => getStatusClass(e.status))};');
process.stdout.write(JSON.stringify(run()));
)";
  ASSERT_EQ(RunProgram({node, script, report}, folder.File("out.json"), folder.File("err.txt")), 0)
      << ReadText(folder.File("err.txt"));
  const std::string json = ReadText(folder.File("out.json"));
  // "No answer" is counted with the failed calls, which makes two, and the contact with an empty
  // result becomes "Not Dialed".
  EXPECT_NE(json.find("\"counts\":{\"Call Succeeded\":2,\"Answering Machine\":1,"
                      "\"Call Transfered\":1,\"Call Failed\":2,\"Not Dialed\":1}"),
            std::string::npos)
      << json;
  // Answered is 2 succeeded + 1 machine + 1 transfer = 4 and missed is 2; the undialled contact is
  // in neither, hence 6 of 7. The durations 65 + 30 + 20 + 3600 give 3715 seconds, or 1h 1m 55s,
  // with "-" and empty adding nothing.
  EXPECT_NE(json.find("\"total\":7,\"answered\":4,\"missed\":2,\"transfer\":1,\"answermachie\":1,"
                      "\"seconds\":3715,\"shown\":\"1h 1m 55s\""),
            std::string::npos)
      << json;
  // In contact order. The unanswered call is totalled with the failed ones but gets the class
  // "percent", not "terminated".
  EXPECT_NE(json.find("\"classes\":[\"success\",\"success\",\"machine\",\"percent\","
                      "\"terminated\",\"percent\",\"percent\"]"),
            std::string::npos)
      << json;
  // Every text comes back exactly as the contact held it (JSON writes '<' and '&' plainly).
  EXPECT_NE(json.find("\"notes\":\"</script><script>document.title='pwned';window.injected=1;"
                      "</script>\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"notes\":\"line one\\nline \\\"two\\\" \\\\ three \xE2\x80\xA8 & <b>\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"recording\":\"file:///rec/ben%27s%20call.wav\""), std::string::npos)
      << json;
}

// A Play link only for a file under the recordings folder: any other path, and any other scheme,
// gives none.
TEST(CallReportTest, PlayLinksOnlyForFilesUnderTheRecordingsFolder) {
  const char* folder = "/home/u/Documents/Tarvix/Records";
  // A link needs an absolute path to something below the folder. "#" and "?" are encoded because a
  // browser would take them as the start of a fragment or query, ".." may not climb out, and
  // RecordsElsewhere shows that sharing the folder's leading characters is not enough.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/u/Documents/Tarvix/Records/2026/call 1.wav",
       "file:///home/u/Documents/Tarvix/Records/2026/call%201.wav"},
      {"/home/u/Documents/Tarvix/Records/./a#b?.wav",
       "file:///home/u/Documents/Tarvix/Records/a%23b%3F.wav"},
      {"javascript:alert(document.cookie)", ""},
      {"JavaScript:/home/u/Documents/Tarvix/Records/a.wav", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
      {"https://example.com/a.wav", ""},
      {"/home/u/Documents/Tarvix/Records/../../.ssh/id_rsa", ""},
      {"/home/u/Documents/Tarvix/RecordsElsewhere/a.wav", ""},
      {"/home/u/Documents/Tarvix/Records", ""},
      {"/home/u/Documents/Tarvix/Records/", ""},
      {"Records/a.wav", ""},
      {"", ""},
  };
  for (const auto& [path, link] : cases) EXPECT_EQ(RecordingLink(path, folder), link) << path;
  // A slash at the end of the folder makes no difference, and an empty folder gives no link
  // instead of allowing every path.
  EXPECT_EQ(RecordingLink("/r/a.wav", "/r/"), "file:///r/a.wav");
  EXPECT_EQ(RecordingLink("/r/a.wav", ""), "");
}

std::string ScreenshotFolder() {
  const char* dir = std::getenv("TARVIX_SCREENSHOT_DIR");
  // An unset and an empty variable both fall back to the folder next to the binaries.
  std::string folder = dir && *dir ? dir : std::string(TARVIX_BIN_DIR) + "/../screenshots";
  fs::create_directories(folder);
  return folder + "/";
}

TEST(CallReportTest, HeadlessBrowserShowsInjectedMarkupAsTextAndLogsNoError) {
  const std::string browser = Find({"chromium", "chromium-browser"});
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  TempFolder folder;
  const std::string report = WriteFixtureReport(folder, true);
  // Shared by both browser runs. The profile lives in the temporary folder, apart from the user's
  // own, and logging goes to stderr so that script errors end up in the captured file.
  const std::vector<std::string> common = {browser,
                                           "--headless",
                                           "--no-sandbox",
                                           "--disable-gpu",
                                           "--no-first-run",
                                           "--user-data-dir=" + folder.File("profile"),
                                           "--enable-logging=stderr",
                                           "--v=0"};
  std::vector<std::string> dump = common;
  // Prints the document as it stands after the scripts have run, so the checks below see the table
  // built by the page and not just its source.
  dump.push_back("--dump-dom");
  dump.push_back("file://" + report);
  ASSERT_EQ(RunProgram(dump, folder.File("dom.html"), folder.File("dom.err")), 0)
      << ReadText(folder.File("dom.err"));
  const std::string dom = ReadText(folder.File("dom.html"));
  const std::string log = ReadText(folder.File("dom.err"));
  EXPECT_NE(dom.find("<title>Call Report</title>"), std::string::npos) << "injected code ran";
  EXPECT_EQ(dom.find("pwned</title>"), std::string::npos);
  // The printed document writes angle brackets in text as entities, so finding them here proves
  // that the note became the text of a cell and not elements.
  EXPECT_NE(dom.find("<td>&lt;/script&gt;&lt;script&gt;document.title='pwned';"), std::string::npos)
      << dom;
  EXPECT_NE(dom.find("<div class=\"stat-value\">7</div>"), std::string::npos) << "init did not run";
  EXPECT_NE(dom.find("<td>Gus</td>"), std::string::npos);
  // The contact holds the time before the date; the page shows the date first.
  EXPECT_NE(dom.find("Dec 14 2026 10:00:00"), std::string::npos);
  EXPECT_EQ(log.find("Uncaught"), std::string::npos) << log;
  EXPECT_EQ(log.find("SyntaxError"), std::string::npos) << log;

  std::vector<std::string> shot = common;
  // Kept outside the temporary folder so that the picture outlives the test.
  const std::string png = ScreenshotFolder() + "dialer_web_report.png";
  shot.push_back("--screenshot=" + png);
  shot.push_back("--window-size=1280,1500");
  shot.push_back("--hide-scrollbars");
  shot.push_back("file://" + report);
  EXPECT_EQ(RunProgram(shot, folder.File("shot.out"), folder.File("shot.err")), 0)
      << ReadText(folder.File("shot.err"));
  EXPECT_TRUE(fs::exists(png));
}

}  // namespace
}  // namespace dialer
