// CDlgContactMsg: the "Contact Information" window of one contact while it is dialled, talked to
// or edited. It shows the contact's fields for editing, the call state, the disposition and the
// greeting with its progress; its buttons post their requests to the main window with the
// contact's CallKey (ContactWindowModel decides what they post). A dial pad and the call script
// are docked to its right side. The popup manager creates, shows and removes it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialer/controls/LabelEx.h"
#include "dialer/controls/MagDialog.h"
#include "dialer/foundation/contact_record.h"
#include "dialer/windows/contact_window_model.h"
#include "dialer/windows/dial_pad_model.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace dialer {

class CDlgDialPad;
class CDlgCallScriptDisplay;

inline constexpr UINT IDD_CONTACT_MSG = 139;

// What a contact window needs from its owner.
struct ContactWindowServices {
  DialPadOutputs dialPad;     // where the docked dial pad sends its keys
  std::string programFolder;  // holds "voices/" and "dtmf/"; the program folder when empty
  // Plays a sound file on the operator's device without waiting (the "connected" beep).
  std::function<void(const std::string& path)> playSound;
  // The close timer asks the owner to remove the window with this key. The owner must not
  // delete the window before the timer's handler has returned.
  std::function<void(foundation::CallKey key)> remove;
  // Runs the call-back schedule dialog for the record; true on OK with the chosen time's text.
  // Unset: the program's "Schedule Call Back" dialog.
  std::function<bool(foundation::ContactRecord& record, std::string& timeText, CWnd* parent)>
      scheduleCallBack;
};

class CDlgContactMsg : public CDialog {
 public:
  enum : int {
    IDC_STATUS = 1062,
    IDC_FIRST_NAME = 1012,
    IDC_LAST_NAME = 1013,
    IDC_PHONE = 1073,
    IDC_EMAIL = 1014,
    IDC_COMPANY = 1017,
    IDC_JOB_TITLE = 1075,
    IDC_ADDRESS = 1077,
    IDC_CITY = 1020,
    IDC_STATE = 1021,
    IDC_COUNTRY = 1022,
    IDC_ZIP = 1023,
    IDC_WEBSITE = 1015,
    IDC_FAX = 1016,
    IDC_OTHER = 1084,
    IDC_NOTES = 1085,
    IDC_PRESET_NOTES = 1086,
    IDC_DISPOSITION = 1188,
    IDC_RECORD = 1070,
    IDC_MUTE = 1089,
    IDC_END_CALL = 1069,
    IDC_DIAL_PAD = 1090,
    IDC_DO_NOT_CALL = 1276,
    IDC_DIAL_NEXT = 1277,
    IDC_CALL_BACK = 1289,
    IDC_SAVE_INFO = 1087,
    IDC_GREETING = 1178,
    IDC_PLAY_MSG = 1088,
    IDC_MSG_DROP = 1286,
    IDC_PROGRESS = 1176,
    IDC_PERCENT = 1177,
  };

  // Posts go to `parent` (the main window).
  CDlgContactMsg(CWnd* parent, ContactWindowServices services);
  ~CDlgContactMsg() override;

  // Registers templates 139 and 206 (the call script) with the program's resources.
  static void RegisterTemplate();

  // --- the popup manager's requests ---
  // Shows the record (unless the settings hide the window). With `takeFocus` the window is shown
  // and made the foreground window; without it, it shows without taking the keyboard focus from
  // the window a person is typing in. Either way no field is left with its text selected, so that
  // typing never replaces a field of a window the program showed.
  void ShowContact(const foundation::ContactRecord& record, bool withDisposition,
                   bool takeFocus = true);
  // ShowContact without taking the keyboard, in two steps, for an owner that picks the moment
  // the window comes up (not under a pointer in use): the record goes into the window, which
  // stays as it is on the screen or off it; false when the settings keep the window hidden. Then
  // the window shows by itself.
  bool FillToShow(const foundation::ContactRecord& record, bool withDisposition);
  void ShowByItselfNow();
  void LoadContact(const foundation::ContactRecord& record);
  void BringToFront();
  void SetCallState(foundation::CallKey key, int state);
  void SetPlaying(bool playing);
  void SetRecording();
  void MarkSaved();
  void SetRecordingFile(const std::string& path);
  bool TakeEdits(foundation::ContactRecord& out);
  bool GetContact(foundation::ContactRecord& out) const;
  void SetProgress(int percent);
  void RefreshGreetings();
  void SelectGreeting(bool byValue, int value);
  void RefreshDispositions();
  void ShowDisposition(int code, const std::string& suffix);
  void SetDispositionText(const std::string& text);
  std::string GetDisposition() const { return m_model.Disposition(); }
  void StartCloseTimer();
  bool IsBusy() const { return m_model.IsBusy(); }
  // Msg Drop as if clicked.
  void OnMsgDrop();

  // Where the posts go (the parent's window unless set).
  void SetNotifyWindow(platform::HWND window) { m_notify = window; }
  const ContactWindowModel& Model() const { return m_model; }
  CDlgDialPad* DialPad() { return m_dialPad.get(); }
  CDlgCallScriptDisplay* CallScript() { return m_callScript.get(); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  void OnClose() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnMoving(UINT edge, CRect* rect) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  void OnEditChanged(ContactText field);
  void OnDispositionPicked();
  void OnDispositionTyped();
  void OnGreetingPicked();
  void OnPresetNotes();
  void OnSaveInfo();
  void OnEndCall();
  void OnMute();
  void OnRecord();
  void OnPlayMsg();
  void OnDoNotCall();
  void OnDialNext();
  void OnCallBack();
  void OnDialPadButton();

  ContactWindowOptions Options() const;
  // The record into the edits, except those that hold the person's change.
  void FillEdits(const foundation::ContactRecord& record);
  foundation::ContactRecord ReadEdits() const;
  void ShowButtons();
  // The toolkit selects the whole text of the field that gets the focus when the window maps or
  // is activated; this puts the caret at the end of such a selection instead, now and for the
  // next field that gets the focus.
  void LeaveNoTextSelected();
  void PostAll(const std::vector<ContactPost>& posts);
  // Passes a move of this window (its new rectangle, the edge dragged) on to the docking hosts.
  void ForwardMoving(UINT edge, const CRect& rect);
  void MoveDocked();

  ContactWindowServices m_services;
  ContactWindowModel m_model;
  platform::HWND m_notify = 0;
  bool m_filling = false;  // edits are being filled by the program, not typed
  // The window was shown by the program: the first field to get the focus keeps no selection.
  // Shared with the fields' focus handlers, which the toolkit may still call after this object
  // has gone (it deletes a destroyed window's controls when it next idles).
  std::shared_ptr<bool> m_unselectOnFocus = std::make_shared<bool>(false);
  int m_chosenGreeting = -1;
  controls::CLabelEx m_status;
  CComboBox m_greetings;
  CComboBox m_dispositions;
  CSliderCtrl m_progress;
  std::unique_ptr<controls::CMagDialog> m_padHost;
  std::unique_ptr<CDlgDialPad> m_dialPad;
  std::unique_ptr<controls::CMagDialog> m_scriptHost;
  std::unique_ptr<CDlgCallScriptDisplay> m_callScript;
};

}  // namespace dialer
