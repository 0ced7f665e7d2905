/*
 * Answers questions about X windows over one XCB connection that the constructor opens and the
 * destructor closes. The atoms and the root window are fetched once there, and the later queries
 * are blocking round trips that read properties, the window tree, window attributes or the pointer
 * through them. If connecting fails, the connection stays null and the public queries return 0,
 * false or an empty result. Which processes count as the program is decided from a window's
 * process id and a list of folders shared by the whole process, which a mutex guards.
 */
#include "program_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace ui_test {

namespace {

// XCB allocates replies and errors with malloc and leaves them to the caller, so they are released
// with free, not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A property's reply; empty when the window is gone or has no such property.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type, uint32_t length) {
  // The error is taken out only to be freed: a window that has vanished shows up as a null reply,
  // which callers must test for. Freeing a null error does nothing.
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, length), &error));
  std::free(error);
  return reply;
}

// The first 32-bit item of a property, 0 when there is none.
uint32_t FirstItem(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  // The length counts 32-bit units, so 1 asks for four bytes. When the property has another type
  // than the one asked for, the server sends its format but no data, which is why the value length
  // is tested as well as the format.
  const auto reply = Property(c, window, property, type, 1);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

struct ProgramFolders {
  std::mutex mutex;
  std::vector<std::string> folders;
};
// Built on first use and kept until the program ends. The mutex must be held around each access to
// the list, since windows may be queried on one thread while folders change on another.
ProgramFolders& GetProgramFolders() {
  static ProgramFolders folders;
  return folders;
}

// Whether the process runs a program from one of the folders.
bool RunFromProgramFolder(uint32_t pid) {
  ProgramFolders& programs = GetProgramFolders();
  std::lock_guard lock(programs.mutex);
  if (programs.folders.empty()) return false;
  std::error_code error;
  // The link fails to read when the process has ended or belongs to a user whose processes may not
  // be inspected; such a process counts as foreign.
  const std::string exe =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
  if (error) return false;
  // A prefix test. The stored folders end with '/', so "/opt/app/" matches "/opt/app/bin/tool" but
  // not "/opt/app2/tool".
  return std::any_of(programs.folders.begin(), programs.folders.end(),
                     [&](const std::string& folder) { return exe.rfind(folder, 0) == 0; });
}

}  // namespace

namespace {

// As the kernel names a process's program: with every link resolved, ending with '/'.
std::string CanonicalFolder(const std::string& folder) {
  std::error_code error;
  // The weak form resolves as much of the path as exists, so a folder may be named before it is
  // created. On an error the path is kept as given.
  std::string path = std::filesystem::weakly_canonical(folder, error).string();
  if (error) path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

void AddProgramFolder(const std::string& folder) {
  ProgramFolders& programs = GetProgramFolders();
  std::lock_guard lock(programs.mutex);
  programs.folders.push_back(CanonicalFolder(folder));
}

// Takes out one entry at most, so a folder added twice has to be removed twice. The argument goes
// through the same conversion as when it was added, so "/opt/app" and "/opt/app/" name the same
// entry. An unknown folder is ignored.
void RemoveProgramFolder(const std::string& folder) {
  ProgramFolders& programs = GetProgramFolders();
  std::lock_guard lock(programs.mutex);
  const auto found =
      std::find(programs.folders.begin(), programs.folders.end(), CanonicalFolder(folder));
  if (found != programs.folders.end()) programs.folders.erase(found);
}

ProgramWindows::ProgramWindows(const std::string& display) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  // xcb_connect returns an object even when it fails, and that object too must be given to
  // xcb_disconnect.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Steps to the screen the display name selects, e.g. twice for ":0.2". Nothing left in the
  // iterator means there is no such screen.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    xcb_disconnect(c);
    return;
  }
  // Set only once the screen is known, and before the atoms, because Atom answers 0 without a
  // connection.
  connection_ = c;
  root_ = screens.data->root;
  activeWindow_ = Atom("_NET_ACTIVE_WINDOW");
  pid_ = Atom("_NET_WM_PID");
  name_ = Atom("_NET_WM_NAME");
  utf8_ = Atom("UTF8_STRING");
  wmState_ = Atom("WM_STATE");
  transientFor_ = XCB_ATOM_WM_TRANSIENT_FOR;
}

ProgramWindows::~ProgramWindows() {
  if (connection_) xcb_disconnect(connection_);
}

xcb_atom_t ProgramWindows::Atom(const char* name) const {
  if (!connection_) return 0;
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)),
                      name),
      &error));
  std::free(error);
  return reply ? reply->atom : 0;
}

xcb_window_t ProgramWindows::ActiveWindow() const {
  return connection_ ? FirstItem(connection_, root_, activeWindow_, XCB_ATOM_WINDOW) : 0;
}

bool ProgramWindows::HasProperty(xcb_window_t window, xcb_atom_t property) const {
  // Asks for zero bytes of any type. The reply still names the property's type, and that is
  // XCB_NONE when the window has no such property.
  const auto reply = Property(connection_, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0);
  return reply && reply->type != XCB_NONE;
}

// The window manager puts each managed window into a frame of its own; the managed one is the
// window in it that carries WM_STATE.
xcb_window_t ProgramWindows::ClientIn(xcb_window_t frame, int depth) const {
  if (HasProperty(frame, wmState_)) return frame;
  // The depth limits the requests: with 3, the frame and three levels below it are looked at.
  if (depth == 0) return 0;
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, frame), &error));
  std::free(error);
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // The server lists children from bottom to top, so walking backwards finds the topmost client
  // first.
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    if (const xcb_window_t client = ClientIn(children[i], depth - 1)) return client;
  }
  return 0;
}

xcb_window_t ProgramWindows::WindowUnderPointer() const {
  if (!connection_) return 0;
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), &error));
  std::free(error);
  // The child is the root's direct child that holds the pointer, usually a frame, hence the search
  // inside it. Without a WM_STATE window in there, the child itself is the answer.
  if (!pointer || pointer->child == XCB_NONE) return 0;
  const xcb_window_t client = ClientIn(pointer->child, 3);
  return client ? client : pointer->child;
}

bool ProgramWindows::OfTheProgram(xcb_window_t window) const {
  if (!connection_ || !window) return false;
  // 0 means the window states no process id, and such a window is never counted as the program's.
  const uint32_t pid = FirstItem(connection_, window, pid_, XCB_ATOM_CARDINAL);
  return pid != 0 && (pid == static_cast<uint32_t>(getpid()) || RunFromProgramFolder(pid));
}

std::vector<xcb_window_t> ProgramWindows::OwnersOf(xcb_window_t window) const {
  std::vector<xcb_window_t> owners;
  if (!connection_) return owners;
  // A chain of a few steps; a loop a broken program made ends it.
  for (int depth = 0; depth < 8; ++depth) {
    const xcb_window_t owner = FirstItem(connection_, window, transientFor_, XCB_ATOM_WINDOW);
    // A window may name the root as its owner to belong to its whole group, so the root ends the
    // chain and is not listed.
    if (owner == 0 || owner == root_ || owner == window ||
        std::find(owners.begin(), owners.end(), owner) != owners.end())
      break;
    owners.push_back(owner);
    window = owner;
  }
  return owners;
}

bool ProgramWindows::Unmanaged(xcb_window_t window) const {
  if (!connection_) return false;
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), &error));
  std::free(error);
  // A window that no longer exists gives no attributes and therefore counts as managed.
  return attributes && attributes->override_redirect;
}

bool ProgramWindows::KeyTakenByAnotherClient(uint8_t keycode, uint16_t modifiers) const {
  // Keycode 0 would mean any key in a grab request.
  if (!connection_ || keycode == 0) return false;
  // The server refuses a second client's grab of the same key and modifiers on the same window.
  xcb_generic_error_t* error = xcb_request_check(
      connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode,
                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  // No error means the grab succeeded, so this connection holds the key until the release below.
  if (!error) {
    // Given up before the caller presses the key: the check waits until the server has done it.
    std::free(xcb_request_check(connection_,
                                xcb_ungrab_key_checked(connection_, keycode, root_, modifiers)));
    return false;
  }
  // Only an access error tells of another client's grab. Other errors, such as one for a keycode
  // out of range, count as not taken.
  const bool taken = error->error_code == XCB_ACCESS;
  std::free(error);
  return taken;
}

bool ProgramWindows::Viewable(xcb_window_t window) const {
  if (!connection_) return false;
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), &error));
  std::free(error);
  // Viewable means that the window and all its ancestors are mapped; a mapped window in an
  // unmapped frame is not.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::string ProgramWindows::TitleOf(xcb_window_t window) const {
  if (!connection_) return {};
  // 1024 units of four bytes: a title longer than 4096 bytes is cut there.
  const auto reply = Property(connection_, window, name_, utf8_, 1024);
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace ui_test
