// The main window's part in call handling: it forwards the messages of calls, verdicts, agents
// and the SIP account to CallProgress and EngineEvents and shows what they report.
#include "dialer/app/DialerDlg.h"

#include <wx/dcclient.h>
#include <wx/grid.h>

#include "dialer/controller/line_table.h"
#include "dialer/controller/session_controller.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/contact_store.h"
#include "dialer/foundation/dialer_settings.h"
#include "platform/folders.h"

namespace dialer {

using namespace ::foundation;
using namespace controller;

// Builds the objects that run calls, takes them apart again and routes window messages to them.
// Each constructor receives objects made before it, so the order matters: the call control comes
// first, CallProgress uses it, EngineEvents uses both and OutsideEvents comes last; dialing_ has
// to exist already. DefWindowProc offers a message to the three handlers in turn and falls back to
// the dialog's default. The handlers get this window as their view, and a change to a disposition
// cell may widen its column.
void CDialerDlg::CreateCallHandling() {
  CSessionController* controller = GetSessionControllerInstance();
  callControl_ = std::make_unique<SessionCallControl>(*controller);
  callProgress_ = std::make_unique<CallProgress>(
      GetSafeHwnd(),
      CallProgressShared{&grid_.Model(), GetContactList(), GetContactStore(), GetSettings(),
                         GetLineTable(), &singleLine_},
      *callControl_, *dialing_, contactWindows_, static_cast<CallProgressView&>(*this));
  callProgress_->SetProgramFolder(platform::GetExeFolder());
  // The controller is looked up again at every call, so a request made while there is none is
  // dropped instead of using a stale pointer.
  SipAccountActions account{[this] {
                              if (auto* c = GetSessionControllerInstance())
                                c->RegisterSipAccount(SipErrorReporter());
                            },
                            [this] {
                              if (auto* c = GetSessionControllerInstance())
                                c->ReRegisterSipAccount(SipErrorReporter());
                            }};
  engineEvents_ = std::make_shared<EngineEvents>(
      GetSafeHwnd(),
      EngineEventsShared{&grid_.Model(), GetContactList(), GetContactStore(), GetSettings(),
                         GetLineTable()},
      *callControl_, *callProgress_, *dialing_, contactWindows_,
      static_cast<EngineEventsView&>(*this), std::move(account));
  outsideChannel_ = std::make_unique<SessionOutsideChannel>(*controller);
  outsideEvents_ =
      std::make_unique<OutsideEvents>(GetSafeHwnd(), *callProgress_, *dialing_, *outsideChannel_,
                                      static_cast<EngineEventsView&>(*this));
}

// Reverses the creation order, so nothing outlives an object its constructor was given.
// DefWindowProc checks each pointer, so messages that come later still reach the default handling.
void CDialerDlg::DestroyCallHandling() {
  outsideEvents_.reset();
  outsideChannel_.reset();
  engineEvents_.reset();
  callProgress_.reset();
  callControl_.reset();
}

sip::SipErrorCallback CDialerDlg::SipErrorReporter() {
  // Held weakly, so an error that arrives after DestroyCallHandling is dropped rather than posted
  // to a deleted object.
  std::weak_ptr<EngineEvents> events = engineEvents_;
  return [events](const std::string& text, CallId call) {
    if (auto target = events.lock()) target->PostSipError(text, call);
  };
}

LRESULT CDialerDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (callProgress_ && callProgress_->HandleMessage(message, wParam, lParam, result)) {
    return result;
  }
  if (engineEvents_ && engineEvents_->HandleMessage(message, wParam, lParam, result)) {
    return result;
  }
  if (outsideEvents_ && outsideEvents_->HandleMessage(message, wParam, lParam, result)) {
    return result;
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}

void CDialerDlg::ShowConnectStatus(const std::string& text, bool connected) {
  // Hidden while colour and text change, so the label is never seen half updated.
  connectStatus_.ShowWindow(SW_HIDE);
  connectStatus_.SetHighlightOnHover(connected ? FALSE : TRUE);
  connectStatus_.SetTextColor(connected ? RGB(0, 0, 0) : RGB(192, 0, 0));
  connectStatus_.SetWindowText(text);
  connectStatus_.ShowWindow(SW_SHOW);
}

void CDialerDlg::CellChanged(int row, int column) {
  grid_.RefreshCell(row, column);
  if (column == grid_.Model().DispositionColumn()) FitResultColumn(row, column);
}

void CDialerDlg::FitResultColumn(int row, int column) {
  wxGrid* grid = grid_.Grid();
  if (grid == nullptr || column < 1) return;
  const wxString text = wxString::FromUTF8(grid_.Model().GetCellText(row, column));
  wxClientDC dc(grid->GetGridWindow());
  dc.SetFont(grid->GetDefaultCellFont());
  // Two character widths are the margin: a text of 90 pixels with characters of 7 asks for 104.
  const int wanted = dc.GetTextExtent(text).x + 2 * dc.GetCharWidth();
  // The model numbers a column one higher than wxGrid does, so model column 3 is grid column 2.
  // The width only grows here.
  if (wanted > grid->GetColSize(column - 1)) grid->SetColSize(column - 1, wanted);
}

// From a contact window's "Do Not Call" or from an agent: the number goes into the list and the
// Do-Not-Call file, so a restart does not dial it again.
void CDialerDlg::DoNotCallRequested(const std::string& number) {
  // The result can be dropped because a failure has already been shown by ReportError.
  AddDoNotCallNumber(number);
}

}  // namespace dialer
