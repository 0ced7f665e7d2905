// Opening an hour of 44.1 kHz stereo 16-bit audio in the real programs, side by side: the editor
// and, where it is installed, another wave editor of the distribution (mhwaveedit), each started
// with the file on its command line under the same X display. For each program: the time until
// its first window is on the screen, the time until that window shows the wave (in the colours
// of its wave display), and its peak memory (VmHWM) one second later. The file is read
// once beforehand so that every program finds it in the page cache, and the engine's own read of
// it is timed too, so that "paint - read" tells what the window adds.
//
// Run under an X server: xvfb-run -a -s "-screen 0 1280x1024x24" sondrix_first_paint_bench
// [file.wav] [rounds]. Without a file an hour of two tones is written to $SONDRIX_BENCH_DIR (else
// the temporary folder) and removed at the end.
#include "sondrix/engine/Wave.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A program and the colours of its wave display at its default settings: the window shows the
// wave when each colour covers a twentieth of it (a window not painted yet is all black, so one
// colour would not tell).
struct Editor {
  std::string name;
  std::string program;
  unsigned long waveColour;        // 0xRRGGBB
  unsigned long backgroundColour;  // 0xRRGGBB
  // Settings file (below the configuration folder) and its text, written before the start.
  std::string settingsFile;
  std::string settings;
};

struct Result {
  double windowMs = -1;
  double paintMs = -1;
  double peakMiB = -1;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string BenchFolder() {
  const char* dir = std::getenv("SONDRIX_BENCH_DIR");
  return dir && *dir ? dir : fs::temp_directory_path().string();
}

std::string WriteHour() {
  const std::string path =
      BenchFolder() + "/sondrix_first_paint_" + std::to_string(getpid()) + ".wav";
  sondrix::engine::CWave wave;
  wave.SetFormat(2, 44100, 16);
  wave.SetFrameCount(44100 * 3600);
  for (int32_t f = 0; f < wave.GetFrameCount(); ++f) {
    wave.SetSample(0, f, static_cast<int32_t>(12000 * std::sin(f * 0.0427)));
    wave.SetSample(1, f, static_cast<int32_t>(-9000 * std::sin(f * 0.0627)));
  }
  wave.Write(path);
  return path;
}

double ReadMs(const std::string& path) {
  const auto start = Clock::now();
  sondrix::engine::CWave wave;
  wave.Read(path);
  return MsSince(start);
}

// Peak resident memory of the process, MiB.
double PeakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

// The process's viewable top-level windows (direct children of the root, or the client windows
// below a window manager's frames) that carry its _NET_WM_PID.
void FindWindows(Display* display, Window window, pid_t pid, Atom pidAtom, int depth,
                 std::vector<Window>& found) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    const bool mine =
        items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    XFree(data);
    XWindowAttributes attributes;
    if (mine && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable) {
      found.push_back(window);
      return;
    }
  }
  if (depth >= 2) return;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i)
    FindWindows(display, children[i], pid, pidAtom, depth + 1, found);
  if (children) XFree(children);
}

// Whether the window shows the editor's wave: both its colours cover a twentieth of it.
bool ShowsWave(Display* display, Window window, const Editor& editor) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < 50 ||
      attributes.height < 50)
    return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  long wave = 0;
  long background = 0;
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
      wave += pixel == editor.waveColour;
      background += pixel == editor.backgroundColour;
    }
  XDestroyImage(image);
  const long area = static_cast<long>(attributes.width) * attributes.height;
  return wave * 20 >= area && background * 20 >= area;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;  // windows come and go while they are looked at
}

Result Run(Display* display, const Editor& editor, const std::string& file) {
  const std::string config =
      BenchFolder() + "/sondrix_first_paint_config_" + std::to_string(getpid());
  fs::remove_all(config);
  fs::create_directories(config);
  if (!editor.settingsFile.empty()) {
    fs::create_directories(fs::path(config + "/" + editor.settingsFile).parent_path());
    std::ofstream(config + "/" + editor.settingsFile) << editor.settings;
  }
  Result result;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Every program starts as on a first run: no saved window sizes or layouts.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("HOME", config.c_str(), 1);
    execl(editor.program.c_str(), editor.program.c_str(), file.c_str(), nullptr);
    _exit(127);
  }
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  while (MsSince(start) < 60000) {
    std::vector<Window> windows;
    FindWindows(display, DefaultRootWindow(display), pid, pidAtom, 0, windows);
    if (!windows.empty() && result.windowMs < 0) result.windowMs = MsSince(start);
    bool painted = false;
    for (Window window : windows) painted = painted || ShowsWave(display, window, editor);
    if (painted) {
      result.paintMs = MsSince(start);
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  result.peakMiB = PeakMiB(pid);
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(config);
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display: run under xvfb-run\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXErrors);
  const bool madeFile = argc < 2;
  const std::string file = madeFile ? WriteHour() : argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  // Both programs play through no sound device: a machine without one would otherwise hold the
  // editor's window behind the device's error box.
  std::vector<Editor> editors = {{"Sondrix", (here / "Sondrix").string(), 0x000000, 0xFFFFFF,
                                  "Sondrix/Sondrix.ini", "[Settings]\nPlayDevice=none\n"}};
  if (fs::exists("/usr/bin/mhwaveedit"))
    editors.push_back({"mhwaveedit", "/usr/bin/mhwaveedit", 0x75C46B, 0x000000, {}, {}});

  std::vector<double> reads;
  std::vector<std::vector<Result>> results(editors.size());
  for (int round = 0; round < rounds; ++round) {
    reads.push_back(ReadMs(file));  // also brings the file into the page cache
    for (size_t e = 0; e < editors.size(); ++e)
      results[e].push_back(Run(display, editors[e], file));
  }
  std::printf("file %s, %.1f MiB, %d rounds (medians)\n", file.c_str(),
              static_cast<double>(fs::file_size(file)) / (1 << 20), rounds);
  std::printf("engine read: %.0f ms\n", Median(reads));
  std::printf("%-12s %12s %16s %16s %14s\n", "program", "window (ms)", "first paint (ms)",
              "paint - read (ms)", "peak (MiB)");
  for (size_t e = 0; e < editors.size(); ++e) {
    std::vector<double> window, paint, peak;
    for (const Result& r : results[e]) {
      window.push_back(r.windowMs);
      paint.push_back(r.paintMs);
      peak.push_back(r.peakMiB);
    }
    std::printf("%-12s %12.0f %16.0f %16.0f %14.1f\n", editors[e].name.c_str(), Median(window),
                Median(paint), Median(paint) - Median(reads), Median(peak));
  }
  if (madeFile) fs::remove(file);
  XCloseDisplay(display);
  return 0;
}
