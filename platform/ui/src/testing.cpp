/*
 * Runs the wx toolkit inside a test, with no main loop of the program's own: it starts and stops
 * the toolkit, pumps events for a limited time, works controls by id and saves windows as PNG
 * pictures. StartGui has to succeed before anything is pumped or queued, since RunUntil and
 * RunSoon use wxTheApp unchecked. RunSoon only queues a call; a later RunUntil or Spin delivers
 * it.
 */
#include "ui/testing.h"

#include "modal_input.h"
#include "toolkit_log_watch.h"
#include "ui/message_port.h"
#include "ui/msgbox.h"
#include "ui/screenshot.h"
#include "ui/toolkit_problems.h"
#include "ui/wnd.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace ui::testing {

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

bool StartGui() {
  if (wxTheApp) return true;
  // Static because wx keeps the argv pointer after this function has returned.
  static int argc = 1;
  static char name[] = "ui-test";
  static char* argv[] = {name, nullptr};
  ReportToolkitProblems();
  wxApp::SetInstance(new TestApp());
  if (!wxEntryStart(argc, argv)) return false;
  ui::detail::WatchToolkitLog();
  ui::detail::WatchModalDialogs();
  // wxEntryStart does not run OnInit itself, so it is called here.
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  port::InstallOnUiThread();
  return true;
}

void StopGui() {
  if (!wxTheApp) return;
  port::UninstallFromUiThread();
  wxTheApp->OnExit();
  wxEntryCleanup();
}

bool RunUntil(const std::function<bool()>& done, int maxMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  wxGUIEventLoop loop;
  // Makes this the active loop while waiting; the previous one comes back on return.
  wxEventLoopActivator activate(&loop);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    while (loop.Pending()) loop.Dispatch();
    wxTheApp->ProcessPendingEvents();
    // The events just handled may have met the condition, which saves the wait below.
    if (done()) break;
    IdleForDestroyedWindows();
    // Waits at most 5 ms, so the condition is polled even when no event arrives.
    loop.DispatchTimeout(5);
  }
  return true;
}

void IdleForDestroyedWindows() {
  // wx deletes windows queued in wxPendingDelete during idle processing, which a quiet loop might
  // not reach.
  if (wxTheApp && !wxPendingDelete.IsEmpty()) wxTheApp->WakeUpIdle();
}

void Spin(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The limit lies a second past the goal, so the condition normally ends the wait.
  RunUntil([until] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

void RunSoon(std::function<void()> fn) {
  wxTheApp->CallAfter(std::move(fn));
}

bool ClickButton(CWnd* window, int id) {
  if (!window || !window->GetWx()) return false;
  wxWindow* control = window->GetWx()->FindWindow(id);
  if (!control || !control->IsEnabled()) return false;
  wxEventType type = wxEVT_BUTTON;
  if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
    // SetValue sends no event, so the state changes first and handlers of the event below read the
    // new one.
    box->SetValue(!box->GetValue());
    type = wxEVT_CHECKBOX;
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
    radio->SetValue(true);
    type = wxEVT_RADIOBUTTON;
  }
  wxCommandEvent event(type, id);
  event.SetEventObject(control);
  // Handlers run before this returns; a click that opens a modal dialog comes back only once that
  // closes.
  control->ProcessWindowEvent(event);
  return true;
}

bool SetText(CWnd* window, int id, const std::string& text) {
  if (!window || !window->GetWx()) return false;
  auto* edit = dynamic_cast<wxTextCtrl*>(window->GetWx()->FindWindow(id));
  if (!edit) return false;
  edit->SetValue(wxString::FromUTF8(text));
  return true;
}

namespace {
std::filesystem::path ScreenshotFolder() {
  std::filesystem::path folder;
  if (const char* dir = std::getenv("TARVIX_SCREENSHOT_DIR"); dir && *dir) {
    folder = dir;
  } else {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A program at /build/bin/test gives /build/screenshots.
    folder = ec ? std::filesystem::current_path() / "screenshots"
                : exe.parent_path().parent_path() / "screenshots";
  }
  return folder;
}
}  // namespace

std::string ScreenshotPath(const std::string& name) {
  return (ScreenshotFolder() / (name + ".png")).string();
}

std::string Screenshot(wxWindow* window, const std::string& name) {
  const std::string path = ScreenshotPath(name);
  return SaveWindowPng(window, path) ? path : std::string();
}

std::string ScreenshotOfWindows(const std::vector<CWnd*>& windows, const std::string& name) {
  wxRect area;
  for (CWnd* w : windows) {
    if (!w || !w->GetWx() || !w->GetWx()->IsShownOnScreen()) continue;
    area = area.IsEmpty() ? w->GetWx()->GetScreenRect() : area.Union(w->GetWx()->GetScreenRect());
  }
  if (area.IsEmpty()) return {};
  // Gives the windows time to paint, as the picture is taken from the screen.
  Spin(150);
  const std::string path = ScreenshotPath(name);
  return SaveScreenAreaPng(area.x, area.y, area.width, area.height, path) ? path : std::string();
}

std::string Screenshot(CWnd* window, const std::string& name) {
  return window ? Screenshot(window->GetWx(), name) : std::string();
}

}  // namespace ui::testing
