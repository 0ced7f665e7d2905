// The modal dialogs this program shows now, the newest last. The toolkit's own dialogs, such as
// its file chooser, are in no list of wx's windows: a test finds them here, as wx reports every
// modal dialog it runs.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <vector>

namespace ui_test {

class ModalDialogs : public wxModalDialogHook {
 public:
  ModalDialogs() { Register(); }
  ~ModalDialogs() override { Unregister(); }
  ModalDialogs(const ModalDialogs&) = delete;
  ModalDialogs& operator=(const ModalDialogs&) = delete;

  // The newest modal dialog shown, null when none is.
  wxDialog* Newest() const { return m_shown.empty() ? nullptr : m_shown.back(); }

 private:
  int Enter(wxDialog* dialog) override {
    m_shown.push_back(dialog);
    return wxID_NONE;  // shown as usual
  }
  void Exit(wxDialog* dialog) override { std::erase(m_shown, dialog); }

  std::vector<wxDialog*> m_shown;
};

}  // namespace ui_test
