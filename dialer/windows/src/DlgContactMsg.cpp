/*
 * Runs the window of one call: the contact's data, the disposition, the greeting, and the buttons
 * that act on the call. The controls here are a thin layer over m_model, which decides the
 * captions, the enabled buttons and the messages to send. A user's action goes to the model, the
 * posts it answers go to the owner window through PostAll, and ShowButtons then redraws the
 * buttons from the model's new state. News of the call comes in through SetCallState and the
 * setters. While the program itself writes into controls, m_filling marks those changes as not the
 * person's.
 */
#include "dialer/windows/DlgContactMsg.h"

#include <cstdio>
#include <utility>

#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "dialer/controls/XPMenu.h"
#include "dialer/foundation/dialer_settings.h"
#include "dialer/foundation/shared_lists.h"
#include "dialer/windows/DlgCallScriptDisplay.h"
#include "dialer/windows/DlgDialPad.h"
#include "dialer/windows/DlgScheduleCallBack.h"
#include "dialer/windows/ShowByItself.h"
#include "platform/folders.h"
#include "ui/ddx.h"
#include "ui/resources.h"
#include "ui/shell.h"

namespace dialer {

using namespace foundation;

namespace {

using B = ContactButton;

// Ties a control to the member of ContactRecord it shows. Filling, reading and change routing all
// loop over kEdits, so a new edit needs its line there and a control in the template.
struct EditField {
  int id;
  ContactText field;
};
// The 15 edits in their members' order.
constexpr std::array<EditField, 15> kEdits{{
    {CDlgContactMsg::IDC_FIRST_NAME, &ContactRecord::fname},
    {CDlgContactMsg::IDC_LAST_NAME, &ContactRecord::lname},
    {CDlgContactMsg::IDC_PHONE, &ContactRecord::phone},
    {CDlgContactMsg::IDC_EMAIL, &ContactRecord::email},
    {CDlgContactMsg::IDC_COMPANY, &ContactRecord::company},
    {CDlgContactMsg::IDC_JOB_TITLE, &ContactRecord::jobtitle},
    {CDlgContactMsg::IDC_ADDRESS, &ContactRecord::street},
    {CDlgContactMsg::IDC_CITY, &ContactRecord::city},
    {CDlgContactMsg::IDC_STATE, &ContactRecord::state},
    {CDlgContactMsg::IDC_COUNTRY, &ContactRecord::country},
    {CDlgContactMsg::IDC_ZIP, &ContactRecord::zip},
    {CDlgContactMsg::IDC_WEBSITE, &ContactRecord::website},
    {CDlgContactMsg::IDC_FAX, &ContactRecord::fax},
    {CDlgContactMsg::IDC_OTHER, &ContactRecord::others},
    {CDlgContactMsg::IDC_NOTES, &ContactRecord::note},
}};

struct ButtonOfModel {
  B button;
  int id;
};
// The first three entries must stay Play Msg, Record and Mute: ShowButtons takes the buttons with
// changing captions by their position here.
constexpr std::array<ButtonOfModel, kContactButtonCount> kButtons{{
    {B::kPlayMsg, CDlgContactMsg::IDC_PLAY_MSG},
    {B::kRecord, CDlgContactMsg::IDC_RECORD},
    {B::kMute, CDlgContactMsg::IDC_MUTE},
    {B::kEndCall, CDlgContactMsg::IDC_END_CALL},
    {B::kDialPad, CDlgContactMsg::IDC_DIAL_PAD},
    {B::kDoNotCall, CDlgContactMsg::IDC_DO_NOT_CALL},
    {B::kDialNext, CDlgContactMsg::IDC_DIAL_NEXT},
    {B::kMsgDrop, CDlgContactMsg::IDC_MSG_DROP},
    {B::kSaveInfo, CDlgContactMsg::IDC_SAVE_INFO},
}};

constexpr int kDockGap = 10;
// The edge a size change is passed on with: the bottom-right corner, as a sizing border drags it.
constexpr UINT kSizingBottomRight = 8;

}  // namespace

// Registers the templates of the dial pad and the call script too, because OnInitDialog creates
// both with each contact window. It has to run before such a window is created.
void CDlgContactMsg::RegisterTemplate() {
  using K = DlgItemKind;
  // 496 x 529 pixels with the frame on a 96 DPI desktop, the tile of the contact windows' layout
  // (dialog units round the height down from 530); half as large again at 144 DPI. Where a row
  // of tiles is wider than the work area (three on 1280 pixels) the windows overlap at their
  // sides, and two rows overlap at their edges: the call buttons sit in the middle block, which
  // no neighbour reaches.
  DialogTemplate t{"Contact Information", 247, 239, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {}};
  t.items.push_back({K::Static, IDC_STATUS, "", 4, 3, 239, 11, SS_CENTER});
  struct Labelled {
    const char* label;
    int id;
  };
  // Two columns of labelled edits.
  const Labelled fields[14] = {
      {"First name:", IDC_FIRST_NAME},
      {"Last name:", IDC_LAST_NAME},
      {"Phone:", IDC_PHONE},
      {"Email:", IDC_EMAIL},
      {"Company:", IDC_COMPANY},
      {"Job title:", IDC_JOB_TITLE},
      {"Address:", IDC_ADDRESS},
      {"City:", IDC_CITY},
      {"State:", IDC_STATE},
      {"Country:", IDC_COUNTRY},
      {"ZIP:", IDC_ZIP},
      {"Website:", IDC_WEBSITE},
      {"Fax:", IDC_FAX},
      {"Other:", IDC_OTHER},
  };
  for (int i = 0; i < 14; ++i) {
    const bool left = i % 2 == 0;
    // Even entries go left and odd ones right, two to a line: entry 5, "Job title:", lands in the
    // right column at x = 125, y = 17 + 14 * 2 = 45.
    const int x = left ? 4 : 125, y = 17 + 14 * (i / 2);
    t.items.push_back({K::Static, IDC_STATIC, fields[i].label, x, y + 2, 40, 10, SS_LEFT});
    t.items.push_back({K::Edit, fields[i].id, "", x + 41, y, left ? 75 : 77, 13,
                       WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL});
  }
  t.items.push_back({K::Static, IDC_STATIC, "Notes:", 4, 119, 40, 10, SS_LEFT});
  t.items.push_back(
      {K::Edit, IDC_NOTES, "", 45, 117, 143, 28,
       WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL});
  t.items.push_back(
      {K::Button, IDC_PRESET_NOTES, "Preset Notes\n<<", 191, 117, 52, 28, WS_TABSTOP});
  t.items.push_back({K::Static, IDC_STATIC, "Call disposition:", 4, 150, 60, 10, SS_LEFT});
  t.items.push_back({K::ComboBox, IDC_DISPOSITION, "", 66, 148, 177, 120,
                     WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL});
  // Two rows of buttons: the call's own in the middle, the others at the sides.
  const std::pair<int, const char*> rows[2][5] = {
      {{IDC_RECORD, "Record"},
       {IDC_END_CALL, "End Call"},
       {IDC_DIAL_PAD, "Dial Pad"},
       {IDC_CALL_BACK, "Call Back"},
       {IDC_MUTE, "Mute"}},
      {{IDC_DO_NOT_CALL, "Do Not Call"},
       {IDC_SAVE_INFO, "Save Info"},
       {IDC_PLAY_MSG, "Play Msg"},
       {IDC_MSG_DROP, "Msg Drop"},
       {IDC_DIAL_NEXT, "Dial Next"}},
  };
  const int lefts[5] = {4, 53, 101, 149, 197}, widths[5] = {46, 45, 45, 45, 46};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 5; ++c) {
      // The rows are 18 units apart: the first stands at y = 167, the second at 185, each button
      // 16 high.
      t.items.push_back({K::Button, rows[r][c].first, rows[r][c].second, lefts[c], 167 + 18 * r,
                         widths[c], 16, WS_TABSTOP});
    }
  }
  t.items.push_back({K::Static, IDC_STATIC, "Greeting:", 4, 206, 40, 10, SS_LEFT});
  t.items.push_back({K::ComboBox, IDC_GREETING, "", 45, 204, 198, 100,
                     WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL});
  t.items.push_back({K::Slider, IDC_PROGRESS, "", 4, 222, 200, 16, TBS_HORZ | WS_DISABLED});
  t.items.push_back({K::Static, IDC_PERCENT, "0%", 206, 225, 37, 10, SS_CENTER});
  ui::GetResources().AddDialog(IDD_CONTACT_MSG, t);
  CDlgCallScriptDisplay::RegisterTemplate();
  CDlgDialPad::RegisterTemplate();
}

CDlgContactMsg::CDlgContactMsg(CWnd* parent, ContactWindowServices services)
    : CDialog(IDD_CONTACT_MSG, parent), m_services(std::move(services)) {
  // An empty folder is replaced by the program's own. This comes before OnInitDialog, which hands
  // the folder to the dial pad.
  if (m_services.programFolder.empty()) platform::GetExeFolder(m_services.programFolder);
  MapNotifyCode(IDC_DISPOSITION, CBN_SELCHANGE, &CDlgContactMsg::OnDispositionPicked);
  MapNotifyCode(IDC_DISPOSITION, CBN_EDITCHANGE, &CDlgContactMsg::OnDispositionTyped);
  MapNotifyCode(IDC_GREETING, CBN_SELCHANGE, &CDlgContactMsg::OnGreetingPicked);
  MapCommand(IDC_PRESET_NOTES, &CDlgContactMsg::OnPresetNotes);
  MapCommand(IDC_SAVE_INFO, &CDlgContactMsg::OnSaveInfo);
  MapCommand(IDC_END_CALL, &CDlgContactMsg::OnEndCall);
  MapCommand(IDC_MUTE, &CDlgContactMsg::OnMute);
  MapCommand(IDC_RECORD, &CDlgContactMsg::OnRecord);
  MapCommand(IDC_PLAY_MSG, &CDlgContactMsg::OnPlayMsg);
  MapCommand(IDC_DO_NOT_CALL, &CDlgContactMsg::OnDoNotCall);
  MapCommand(IDC_DIAL_NEXT, &CDlgContactMsg::OnDialNext);
  MapCommand(IDC_MSG_DROP, &CDlgContactMsg::OnMsgDrop);
  MapCommand(IDC_CALL_BACK, &CDlgContactMsg::OnCallBack);
  MapCommand(IDC_DIAL_PAD, &CDlgContactMsg::OnDialPadButton);
}

// The window is destroyed here, while the object is still a CDlgContactMsg; in the base class's
// destructor this class's OnDestroy could no longer be reached.
CDlgContactMsg::~CDlgContactMsg() {
  if (IsWindow()) DestroyWindow();
}

void CDlgContactMsg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STATUS, m_status);
  DDX_Control(pDX, IDC_GREETING, m_greetings);
  DDX_Control(pDX, IDC_DISPOSITION, m_dispositions);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL CDlgContactMsg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a target set beforehand, the button posts go to the parent window.
  if (m_notify == 0 && GetParent()) m_notify = GetParent()->GetSafeHwnd();
  m_status.SetHighlightOnHover(FALSE);
  m_status.m_bCenter = TRUE;
  m_status.SetTextColor(RGB(0, 0, 160));

  // The dial pad and the call script, each attached to a hidden docking host on the right side.
  m_padHost = std::make_unique<controls::CMagDialog>(IDD_DIAL_PAD, this);
  m_padHost->Create(IDD_DIAL_PAD, this);
  m_padHost->ShowWindow(SW_HIDE);
  m_dialPad = std::make_unique<CDlgDialPad>(nullptr, m_services.dialPad, m_services.programFolder);
  m_dialPad->Create(IDD_DIAL_PAD, this);
  m_dialPad->ShowWindow(SW_HIDE);
  // Both windows must exist before they are attached. The pad then gets this window as its owner
  // on the right side; the call script below is set up in the same order.
  m_padHost->AttachDialog(m_dialPad.get(), TRUE, controls::kDockRight);
  m_dialPad->SetOwner(controls::kDockRight, this);

  m_scriptHost = std::make_unique<controls::CMagDialog>(IDD_CALL_SCRIPT, this);
  m_scriptHost->Create(IDD_CALL_SCRIPT, this);
  m_scriptHost->ShowWindow(SW_HIDE);
  m_callScript = std::make_unique<CDlgCallScriptDisplay>(nullptr);
  m_callScript->Create(IDD_CALL_SCRIPT, this);
  m_callScript->ShowWindow(SW_HIDE);
  m_scriptHost->AttachDialog(m_callScript.get(), TRUE, controls::kDockRight);
  m_callScript->SetOwner(controls::kDockRight, this);
  for (controls::CMagDialog* dock :
       {m_padHost.get(), static_cast<controls::CMagDialog*>(m_dialPad.get()), m_scriptHost.get(),
        static_cast<controls::CMagDialog*>(m_callScript.get())}) {
    dock->SetDockOffset(kDockGap, 0);
  }

  for (const EditField& edit : kEdits) {
    CWnd* control = GetDlgItem(edit.id);
    if (!control || !control->GetWx()) continue;
    wxWindow* field = control->GetWx();
    // The flag works once: the first edit to get the focus clears it, so a later focus selects
    // text as usual. The handler captures the flag's pointer and the field, not this window. Skip
    // lets the toolkit handle the focus as well.
    field->Bind(wxEVT_SET_FOCUS, [unselect = m_unselectOnFocus, field](wxFocusEvent& event) {
      event.Skip();
      if (!*unselect) return;
      *unselect = false;
      // The toolkit selects the text after the focus has arrived.
      field->CallAfter([field] {
        if (auto* text = dynamic_cast<wxTextEntry*>(field)) text->SelectNone();
      });
    });
  }

  RefreshGreetings();
  RefreshDispositions();
  m_progress.SetRange(0, 100, TRUE);
  SetProgress(0);
  ShowButtons();
  CenterWindow();
  return TRUE;
}

// A change of one of the 15 edits goes to OnEditChanged with the field it shows (the message
// map's handlers are not told which control sent the change).
BOOL CDlgContactMsg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The high word holds the notification and the low word the control's id. Changes from controls
  // outside kEdits, such as the disposition box, go on to the base class and its message map.
  if (HIWORD(wParam) == EN_CHANGE) {
    for (const EditField& edit : kEdits) {
      if (edit.id != static_cast<int>(LOWORD(wParam))) continue;
      OnEditChanged(edit.field);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The docked windows and their hosts are destroyed before the base class finishes with this
// window, which they were created under. The pointers are then empty, which is what the null
// checks in the other methods look for.
void CDlgContactMsg::OnDestroy() {
  KillTimer(ContactWindowModel::kCloseTimer);
  for (CWnd* owned :
       {static_cast<CWnd*>(m_dialPad.get()), static_cast<CWnd*>(m_padHost.get()),
        static_cast<CWnd*>(m_callScript.get()), static_cast<CWnd*>(m_scriptHost.get())}) {
    if (owned && owned->IsWindow()) owned->DestroyWindow();
  }
  m_dialPad.reset();
  m_padHost.reset();
  m_callScript.reset();
  m_scriptHost.reset();
  CDialog::OnDestroy();
}

// Reads the settings anew at each call, so a changed setting takes effect with the next contact or
// call state without reopening the window.
ContactWindowOptions CDlgContactMsg::Options() const {
  DialerSettings* s = GetSettings();
  ContactWindowOptions o;
  o.autoRecord = s->autorec;
  o.sipMode = s->conntype == 2;
  o.beepConnected = s->beepconnected;
  o.vadMuteMic = s->vadmutemic;
  o.muteMic = s->mutemic;
  o.hideWindow = s->donotpopcinfo;
  return o;
}

// --- contact --------------------------------------------------------------------------------

void CDlgContactMsg::FillEdits(const ContactRecord& record) {
  // Writing into an edit can raise the same change message as typing; the flag makes OnEditChanged
  // ignore it. It ends as false, so a caller with its own m_filling section has to set it after
  // this call, as FillToShow does.
  m_filling = true;
  for (const EditField& edit : kEdits) {
    // What the person typed is theirs: the program never writes over it.
    if (!m_model.ChangedByPerson(edit.field)) SetDlgItemText(edit.id, record.*edit.field);
  }
  m_filling = false;
}

ContactRecord CDlgContactMsg::ReadEdits() const {
  ContactRecord edits;
  for (const EditField& edit : kEdits) edits.*edit.field = GetDlgItemText(edit.id);
  return edits;
}

// With takeFocus the window comes to the front for the person; otherwise it shows by itself under
// the rule for such windows. When the settings hide contact windows, neither happens.
void CDlgContactMsg::ShowContact(const ContactRecord& record, bool withDisposition,
                                 bool takeFocus) {
  if (!FillToShow(record, withDisposition)) return;
  if (takeFocus) {
    BringToFront();
    LeaveNoTextSelected();
  } else {
    ShowByItselfNow();
  }
}

bool CDlgContactMsg::FillToShow(const ContactRecord& record, bool withDisposition) {
  const ContactWindowOptions options = Options();
  // The edits are filled before the model takes the record, so the check for the person's own
  // changes uses the marks from before this call.
  FillEdits(record);
  m_model.ShowContact(record, withDisposition, options);
  if (withDisposition) {
    m_filling = true;
    m_dispositions.SetWindowText(m_model.Disposition());
    m_filling = false;
  }
  if (m_dialPad) m_dialPad->SetCallKey(record.key);
  ShowButtons();
  // The contact, the disposition and the dial pad's key are up to date even when the window stays
  // hidden; false just tells the caller not to show it.
  if (options.hideWindow) {
    ShowWindow(SW_HIDE);
    return false;
  }
  return true;
}

void CDlgContactMsg::ShowByItselfNow() {
  ShowByItself(*this);
  // Done after the show, so the docked windows are placed beside the position the window has now.
  MoveDocked();
  LeaveNoTextSelected();
}

// Covers both moments: the flag catches a selection made when the focus arrives later, and the
// loop clears those present already. Otherwise the next key typed would replace the selected text.
void CDlgContactMsg::LeaveNoTextSelected() {
  *m_unselectOnFocus = true;
  for (const EditField& edit : kEdits) {
    CWnd* control = GetDlgItem(edit.id);
    if (auto* text = control ? dynamic_cast<wxTextEntry*>(control->GetWx()) : nullptr) {
      if (text->HasSelection()) text->SelectNone();
    }
  }
}

// Takes over the record without showing the window and without writing into the disposition box,
// unlike ShowContact.
void CDlgContactMsg::LoadContact(const ContactRecord& record) {
  FillEdits(record);
  m_model.LoadContact(record);
  if (m_dialPad) m_dialPad->SetCallKey(record.key);
  ShowButtons();
}

void CDlgContactMsg::BringToFront() {
  ShownForPerson(*this);
  ShowWindow(SW_SHOW);
  ::BringToFront(this);
  MoveDocked();
}

bool CDlgContactMsg::TakeEdits(ContactRecord& out) {
  return m_model.TakeEdits(ReadEdits(), out);
}

// Answers the model's record, which need not match the text in the edits at this moment; TakeEdits
// is the way to get that. The result is true in each case.
bool CDlgContactMsg::GetContact(ContactRecord& out) const {
  out = m_model.Contact();
  return true;
}

// --- call state -------------------------------------------------------------------------------

void CDlgContactMsg::SetCallState(CallKey key, int state) {
  // A state for another call is dropped, so a late message cannot change this window once it shows
  // a different contact.
  if (key != m_model.Key()) return;
  const ContactWindowOptions options = Options();
  // The names are passed as they stand in the edits, so a correction the person has typed counts
  // as well.
  const CallStateEffects effects = m_model.SetCallState(state, GetDlgItemText(IDC_FIRST_NAME),
                                                        GetDlgItemText(IDC_LAST_NAME), options);
  if (!effects.handled) return;
  m_status.ShowWindow(SW_HIDE);
  m_status.SetWindowText(m_model.StatusText());
  m_status.ShowWindow(SW_SHOW);
  if (effects.resetProgress) SetProgress(0);
  if (effects.showScript && m_callScript) {
    // The script window is shown first and then moved to its place beside this one.
    m_callScript->ShowForContact(m_model.Contact());
    MoveDocked();
  }
  if (effects.connectedSound && options.beepConnected && m_services.playSound &&
      !m_services.programFolder.empty()) {
    // The folder is joined without a separator, so it must end with a slash: "/opt/dialer/" gives
    // "/opt/dialer/voices/connected.wav".
    m_services.playSound(m_services.programFolder + "voices/connected.wav");
  }
  if (effects.callEnded && m_dialPad) m_dialPad->ClearDisplay();
  ShowButtons();
}

// Brings the buttons in line with the model, so each method that changes the model calls it
// afterwards. It returns at once without a window, which lets the setters run before creation or
// after destruction.
void CDlgContactMsg::ShowButtons() {
  if (!IsWindow()) return;
  for (const ButtonOfModel& b : kButtons) {
    if (CWnd* button = GetDlgItem(b.id)) button->EnableWindow(m_model.IsEnabled(b.button));
  }
  for (const ButtonOfModel& b : {kButtons[0], kButtons[1], kButtons[2]}) {
    SetDlgItemText(b.id, m_model.Caption(b.button));
  }
}

void CDlgContactMsg::SetPlaying(bool playing) {
  m_model.SetPlaying(playing);
  ShowButtons();
  // When playing ends, the list goes back from the greeting that was played to the one the person
  // chose.
  if (!playing) SelectGreeting(false, 0);
}

void CDlgContactMsg::SetRecording() {
  m_model.SetRecording();
  ShowButtons();
}

void CDlgContactMsg::MarkSaved() {
  m_model.MarkSaved();
  ShowButtons();
}

void CDlgContactMsg::SetRecordingFile(const std::string& path) {
  m_model.SetRecordingFile(path);
  ShowButtons();
}

void CDlgContactMsg::SetProgress(int percent) {
  m_progress.SetPos(percent);
  m_progress.Invalidate();
  // Room for any int: the longest, "-2147483648%", takes 12 characters and the ending zero.
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", percent);
  SetDlgItemText(IDC_PERCENT, text);
}

// --- greetings and dispositions ----------------------------------------------------------------

void CDlgContactMsg::RefreshGreetings() {
  // Read before ResetContent, which drops the selection.
  const int remembered = m_greetings.GetCurSel();
  m_greetings.ResetContent();
  DialerSettings* s = GetSettings();
  GreetingSources sources;
  sources.machine = s->leavemsgtotam;
  sources.human = s->msgtohuman;
  sources.immediate = s->msgimm;
  sources.screeningReply = !s->GetScreeningReplyFile().empty();
  GreetingFileList* greetings = GetGreetingFileList();
  for (int i = 0; i < greetings->GetCount(); ++i) {
    GreetingFileEntry entry;
    if (greetings->GetAt(i, entry)) sources.presets.push_back(entry.description);
  }
  for (const GreetingItem& item : BuildGreetingItems(sources)) {
    const int index = m_greetings.AddString(item.text);
    // Each item carries the value of its greeting, because its position shifts with the sources
    // that are switched on. The shared list's current index is set from this value, not from the
    // position.
    m_greetings.SetItemData(index, static_cast<UINT_PTR>(item.value));
  }
  const int selected = ReselectGreeting(remembered, m_greetings.GetCount());
  if (selected < 0) return;
  m_greetings.SetCurSel(selected);
  m_chosenGreeting = selected;
  // The shared list follows the item now selected, so what is shown and what would be played stay
  // the same greeting.
  greetings->SetCurrentIndex(static_cast<int>(m_greetings.GetItemData(selected)));
}

// By value, it selects the item with that value for the moment and leaves m_chosenGreeting alone;
// otherwise it ignores the value and returns to m_chosenGreeting. With item 0 chosen, a greeting
// found at item 2 moves the list to 2, and the end of playing moves it back to 0. A value not in
// the list changes nothing.
void CDlgContactMsg::SelectGreeting(bool byValue, int value) {
  GreetingFileList* greetings = GetGreetingFileList();
  if (byValue) {
    for (int i = 0; i < m_greetings.GetCount(); ++i) {
      if (static_cast<int>(m_greetings.GetItemData(i)) != value) continue;
      if (i != m_chosenGreeting) {
        m_greetings.SetCurSel(i);
        greetings->SetCurrentIndex(value);
      }
      return;
    }
    return;
  }
  if (m_chosenGreeting >= 0 && m_greetings.GetCurSel() != m_chosenGreeting) {
    m_greetings.SetCurSel(m_chosenGreeting);
    greetings->SetCurrentIndex(static_cast<int>(m_greetings.GetItemData(m_chosenGreeting)));
  }
}

void CDlgContactMsg::OnGreetingPicked() {
  const int index = m_greetings.GetCurSel();
  if (index < 0) return;
  // This is the person's own choice, which SelectGreeting returns to after another greeting has
  // played.
  m_chosenGreeting = index;
  GetGreetingFileList()->SetCurrentIndex(static_cast<int>(m_greetings.GetItemData(index)));
}

void CDlgContactMsg::RefreshDispositions() {
  const int remembered = m_dispositions.GetCurSel();
  // Held for the whole rebuild, since emptying the box and selecting again could otherwise be
  // taken for a disposition the person picked.
  m_filling = true;
  m_dispositions.ResetContent();
  DispositionList* list = GetDispositionList();
  for (int i = 0; i < list->GetCount(); ++i) {
    DispositionEntry entry;
    if (!list->GetAt(i, entry)) continue;
    const int index = m_dispositions.AddString(entry.title);
    m_dispositions.SetItemData(index, static_cast<UINT_PTR>(entry.code));
  }
  const int selected = ReselectDisposition(remembered, m_dispositions.GetCount());
  if (selected >= 0) m_dispositions.SetCurSel(selected);
  m_filling = false;
}

void CDlgContactMsg::ShowDisposition(int code, const std::string& suffix) {
  // Once a disposition is chosen, the program's own result for the call no longer replaces it.
  if (m_model.DispositionChosen()) return;
  std::string title;
  m_filling = true;
  for (int i = 0; i < m_dispositions.GetCount(); ++i) {
    if (static_cast<int>(m_dispositions.GetItemData(i)) == code) {
      m_dispositions.SetCurSel(i);
      title = m_dispositions.GetLBText(i);
      break;
    }
  }
  m_filling = false;
  // A code that is not in the box leaves the selection as it was and passes an empty title; the
  // model decides what to make of it.
  if (m_model.ShowDisposition(code, title, suffix, Options())) ShowButtons();
}

void CDlgContactMsg::SetDispositionText(const std::string& text) {
  m_model.SetDispositionText(text);
}

void CDlgContactMsg::OnDispositionPicked() {
  if (m_filling) return;
  const int index = m_dispositions.GetCurSel();
  if (index < 0) return;
  std::string title;
  // The title is looked up by the item's code in the shared list, so a title renamed since the box
  // was filled is used in its new form. The box's own text serves when the code is gone from the
  // list.
  if (!GetDispositionList()->FindTitle(static_cast<int>(m_dispositions.GetItemData(index)),
                                       title)) {
    title = m_dispositions.GetLBText(index);
  }
  m_model.DispositionPicked(title);
  ShowButtons();
}

void CDlgContactMsg::OnDispositionTyped() {
  if (m_filling) return;
  m_model.DispositionTyped(m_dispositions.GetWindowText());
  ShowButtons();
}

// --- the user's edits and buttons ---------------------------------------------------------------

void CDlgContactMsg::OnEditChanged(ContactText field) {
  // Changes the program makes are ignored, so a field is marked as changed by the person only when
  // the text did not come from here.
  if (m_filling) return;
  m_model.Edited(field);
  ShowButtons();
}

void CDlgContactMsg::OnPresetNotes() {
  m_model.Edited();
  ShowButtons();
  const std::vector<std::string> notes = PresetNoteItems(GetSettings()->GetPresetNotes());
  if (notes.empty()) return;
  controls::CXPMenu menu;
  menu.CreatePopupMenu();
  // Sized once before the loop, as the menu is given pointers to the items; a vector growing in
  // between would move them.
  std::vector<controls::CXPMenuItem> items(notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    items[i].caption = notes[i];
    // The ids start at 1 because TrackPopupMenu answers 0 when nothing is chosen. The second note
    // has id 2 and is read back as notes[1].
    menu.AppendMenu(MF_OWNERDRAW, i + 1, &items[i]);
  }
  CPoint point;
  GetCursorPos(&point);
  const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this);
  if (chosen == 0 || chosen > notes.size()) return;
  // The note is added behind the text already there. m_filling stays false, so the change counts
  // as an edit of the notes by the person.
  SetDlgItemText(IDC_NOTES, GetDlgItemText(IDC_NOTES) + notes[chosen - 1]);
  m_model.NoteAppended();
  ShowButtons();
}

// The messages are posted in the model's order and handled later by the owner, after this handler
// has returned. The buttons are refreshed even for an empty list, since the model may have changed
// its state without anything to send.
void CDlgContactMsg::PostAll(const std::vector<ContactPost>& posts) {
  for (const ContactPost& post : posts) {
    platform::PostMessage(m_notify, post.message, post.wParam, post.lParam);
  }
  ShowButtons();
}

// This and the button handlers below share one path: the model changes its state and names the
// messages, and PostAll sends them.
void CDlgContactMsg::OnSaveInfo() {
  PostAll(m_model.OnSaveInfo());
}
void CDlgContactMsg::OnEndCall() {
  PostAll(m_model.OnEndCall());
}
void CDlgContactMsg::OnMute() {
  PostAll(m_model.OnMute());
}
void CDlgContactMsg::OnRecord() {
  PostAll(m_model.OnRecord());
}
void CDlgContactMsg::OnPlayMsg() {
  PostAll(m_model.OnPlayMsg());
}
void CDlgContactMsg::OnDoNotCall() {
  PostAll(m_model.OnDoNotCall());
}
void CDlgContactMsg::OnDialNext() {
  PostAll(m_model.OnDialNext());
}
void CDlgContactMsg::OnMsgDrop() {
  PostAll(m_model.OnMsgDrop());
}

void CDlgContactMsg::OnCallBack() {
  // The record is made from the edits as they stand before the dialog opens, so unsaved typing is
  // part of the call-back.
  ContactRecord record = m_model.ContactForCallBack(ReadEdits());
  PostAll(m_model.BeginCallBack());
  std::string timeText;
  bool scheduled = false;
  if (m_services.scheduleCallBack) {
    scheduled = m_services.scheduleCallBack(record, timeText, this);
  } else {
    CDlgScheduleCallBack dialog(&record, &timeText, TRUE, this);
    scheduled = dialog.DoModal() == IDOK;
  }
  if (scheduled) {
    // The program adds this line, so it must not be marked as the person's typing. With the time
    // text "10:30" the notes end in " Call Back at: 10:30".
    m_filling = true;
    SetDlgItemText(IDC_NOTES, GetDlgItemText(IDC_NOTES) + " Call Back at: " + timeText);
    m_filling = false;
  }
  // Runs after a cancelled dialog too, so that each BeginCallBack has its end and the model learns
  // which way it went.
  PostAll(m_model.EndCallBack(scheduled));
}

void CDlgContactMsg::OnDialPadButton() {
  if (!m_dialPad) return;
  // The pad is shown without activating it, so the keyboard stays where it was.
  m_dialPad->ShowWindow(m_dialPad->IsWindowVisible() ? SW_HIDE : SW_SHOWNOACTIVATE);
}

// --- closing ------------------------------------------------------------------------------------

void CDlgContactMsg::StartCloseTimer() {
  SetTimer(ContactWindowModel::kCloseTimer, ContactWindowModel::kCloseDelayMs);
}

void CDlgContactMsg::OnTimer(UINT_PTR id) {
  if (id != ContactWindowModel::kCloseTimer) {
    CDialog::OnTimer(id);
    return;
  }
  // A window timer repeats until it is killed. Stopping it first makes each start good for one
  // tick, and kRestart below begins a new delay.
  KillTimer(id);
  auto* top = dynamic_cast<wxTopLevelWindow*>(GetWx());
  // The model is told whether this window is the active one, since a person may be working in it
  // when the delay runs out.
  const bool holdsKeyboard = top && top->IsActive();
  switch (m_model.OnCloseTimer(holdsKeyboard)) {
    case CloseTimerAction::kRestart: StartCloseTimer(); break;
    case CloseTimerAction::kRemove:
      // The owner deletes this window only after this handler has returned.
      if (m_services.remove) m_services.remove(m_model.Key());
      break;
    case CloseTimerAction::kKeepOpen: break;
  }
}

void CDlgContactMsg::OnClose() {
  // The window is hidden, not destroyed, so the model and its contact are still there for the
  // posts that follow and for the owner that handles them.
  ShowWindow(SW_HIDE);
  PostAll(m_model.OnClose());
}

// --- docking ------------------------------------------------------------------------------------
// The two docking hosts keep the dial pad and the call script beside this window: it passes its
// moves, size changes, position changes and show messages on to both, and their handlers take the
// docked windows along. Each host gets a copy of the rectangle: what a host makes of it must not
// move this window.

void CDlgContactMsg::ForwardMoving(UINT edge, const CRect& rect) {
  for (controls::CMagDialog* host : {m_padHost.get(), m_scriptHost.get()}) {
    // The hosts are missing early in OnInitDialog and after OnDestroy, when moves and size changes
    // can still arrive.
    if (!host) continue;
    CRect proposed = rect;
    host->OnMoving(edge, &proposed);
  }
}

// Places the docked windows after the program has shown or moved this one. It passes the present
// rectangle on as a move with edge 0, as no border is being dragged.
void CDlgContactMsg::MoveDocked() {
  if (!GetWx()) return;
  CRect rect;
  GetWindowRect(&rect);
  ForwardMoving(0, rect);
}

void CDlgContactMsg::OnMoving(UINT edge, CRect* rect) {
  CDialog::OnMoving(edge, rect);
  if (rect) ForwardMoving(edge, *rect);
}

// The window kit reports a size change once, after it is made; the hosts get it as the sizing of
// the bottom-right corner, which also stands for the move to the new rectangle. A contact window
// has no sizing border: only the program resizes it (the popup manager's tiling).
void CDlgContactMsg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!GetWx()) return;
  CRect rect;
  GetWindowRect(&rect);
  ForwardMoving(kSizingBottomRight, rect);
}

void CDlgContactMsg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!GetWx()) return;
  CRect rect;
  GetWindowRect(&rect);
  for (controls::CMagDialog* host : {m_padHost.get(), m_scriptHost.get()}) {
    if (!host) continue;
    if (show) {
      // The position change that shows the window comes first.
      controls::WINDOWPOS pos{rect.left, rect.top, rect.Width(), rect.Height(), SWP_SHOWWINDOW};
      host->OnWindowPosChanging(&pos);
    }
    host->OnShowWindow(show, status);
  }
  // On hiding, the docked windows are hidden directly as well, so that neither is left on the
  // screen without its contact window.
  if (show) return;
  for (CWnd* docked :
       {static_cast<CWnd*>(m_dialPad.get()), static_cast<CWnd*>(m_callScript.get())}) {
    if (docked && docked->IsWindow()) docked->ShowWindow(SW_HIDE);
  }
}

}  // namespace dialer
