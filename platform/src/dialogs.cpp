/*
 * Puts message boxes and folder choosers to functions installed at run time, and answers boxes
 * itself, on stderr and with the default button, while no presenter is installed. A box goes to
 * the presenter on the asking thread or, through the queues of thread_queue.h, on the thread that
 * installed it. The shared lock guards only the stored functions: callers copy what they need and
 * release it before calling, so a presenter may itself raise a box or install another presenter.
 * The scripted boxes are such a presenter, replying from a list.
 */
#include "platform/dialogs.h"

#include <cstdio>
#include <deque>

#include "thread_queue.h"

namespace platform {
namespace {

struct Presenter {
  MessageBoxPresenter show;
  std::shared_ptr<detail::ThreadQueue> thread;  // null: answer on the calling thread
};

struct DialogServices {
  std::mutex mutex;
  // Shared and const, so a caller that has copied the pointer can finish its box although another
  // thread replaces the presenter meanwhile.
  std::shared_ptr<const Presenter> presenter;
  FolderBrowser browser;
};

DialogServices& Services() {
  static DialogServices* services = new DialogServices;  // lives until the process ends
  return *services;
}

int AnswerWithoutPresenter(const MessageBoxRequest& request) {
  std::fprintf(stderr, "[message box] %s: %s\n", request.caption.c_str(), request.text.c_str());
  return MessageBoxDefaultButton(request.flags);
}

}  // namespace

std::vector<int> MessageBoxButtons(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MessageBoxDefaultButton(UINT flags) {
  const auto buttons = MessageBoxButtons(flags);
  // The default-button bits hold an index into the list above. With MB_YESNO, index 1 gives IDNO,
  // while 2 is past the end and falls back to IDYES.
  const size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

int ShowMessageBox(const std::string& caption, const std::string& text, UINT flags, HWND owner) {
  const MessageBoxRequest request{owner, caption, text, flags};
  std::shared_ptr<const Presenter> presenter;
  {
    std::lock_guard lock(Services().mutex);
    presenter = Services().presenter;
  }
  if (!presenter) return AnswerWithoutPresenter(request);
  if (!presenter->thread) return presenter->show(request);
  int answer = MessageBoxDefaultButton(flags);
  // Capturing by reference is right only because this call blocks until the box is answered or the
  // presenter's thread ends.
  if (!detail::CallOnThread(presenter->thread, [&] { answer = presenter->show(request); }))
    return AnswerWithoutPresenter(request);  // the presenter's thread has ended
  return answer;
}

void PostMessageBox(const std::string& caption, const std::string& text, UINT flags, HWND owner) {
  const MessageBoxRequest request{owner, caption, text, flags};
  std::shared_ptr<const Presenter> presenter;
  {
    std::lock_guard lock(Services().mutex);
    presenter = Services().presenter;
  }
  if (!presenter) {
    AnswerWithoutPresenter(request);
    return;
  }
  if (!presenter->thread) {
    presenter->show(request);
    return;
  }
  // The call outlives this function, so it owns copies of the request and of the presenter
  // pointer.
  if (!detail::PostCallToThread(presenter->thread,
                                [presenter, request] { presenter->show(request); }))
    AnswerWithoutPresenter(request);  // the presenter's thread has ended
}

// An empty presenter uninstalls the current one. With Installing, the calling thread must go on
// handling sends, or ShowMessageBox on other threads waits until it does or ends.
void SetMessageBoxPresenter(MessageBoxPresenter presenter, PresenterThread where) {
  std::shared_ptr<const Presenter> installed;
  if (presenter) {
    installed = std::make_shared<const Presenter>(
        Presenter{std::move(presenter),
                  where == PresenterThread::Installing ? detail::CurrentThreadQueue() : nullptr});
  }
  std::lock_guard lock(Services().mutex);
  Services().presenter = std::move(installed);
}

struct ScriptedMessageBoxes::State {
  mutable std::mutex mutex;
  std::deque<int> answers;
  std::vector<Shown> boxes;
};

ScriptedMessageBoxes::ScriptedMessageBoxes(PresenterThread where)
    : state_(std::make_shared<State>()) {
  // The presenter shares the state rather than pointing at this object, so a box still running
  // during destruction has somewhere to record itself.
  SetMessageBoxPresenter(
      [state = state_](const MessageBoxRequest& request) {
        std::lock_guard lock(state->mutex);
        state->boxes.push_back({request, std::this_thread::get_id()});
        if (state->answers.empty()) return MessageBoxDefaultButton(request.flags);
        int answer = state->answers.front();
        state->answers.pop_front();
        return answer;
      },
      where);
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  SetMessageBoxPresenter({});
}

void ScriptedMessageBoxes::Answer(int button) {
  std::lock_guard lock(state_->mutex);
  state_->answers.push_back(button);
}

std::vector<ScriptedMessageBoxes::Shown> ScriptedMessageBoxes::Boxes() const {
  std::lock_guard lock(state_->mutex);
  return state_->boxes;
}

std::string BrowseForFolder(HWND owner) {
  FolderBrowser browser;
  {
    std::lock_guard lock(Services().mutex);
    browser = Services().browser;
  }
  return browser ? browser(owner, "Select folder") : std::string();
}

void SetFolderBrowser(FolderBrowser browser) {
  std::lock_guard lock(Services().mutex);
  Services().browser = std::move(browser);
}

}  // namespace platform
