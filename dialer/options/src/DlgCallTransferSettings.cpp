/*
 * Handles the call transfer page of the options dialog. Switches, the any-key number and the
 * prompt paths live in m_values and reach the controls through DoDataExchange, while the key rules
 * go straight to the list from GetTransferRuleList and are mirrored row by row in a list control.
 * A click on a transfer switch reads the controls into m_values, lets the model decide what
 * changes, then writes values and enabling back. List notifications keep m_selectedRule, on which
 * the Delete button and OnDelete depend.
 */
#include "dialer/options/DlgCallTransferSettings.h"

#include <wx/tipwin.h>

#include "dialer/options/answer_pages_ids.h"
#include "dialer/options/options_resources.h"
#include "dialer/options/preset_page_model.h"
#include "page_controls.h"
#include "platform/processes.h"
#include "ui/common_dialogs.h"
#include "ui/msgbox.h"

namespace dialer {

using namespace foundation;
using namespace transfer_ids;

namespace {

// Ties together the control ids of one prompt, so that one handler can serve them all: the clicked
// id leads to the row, and its edit id leads to the path through PromptFile.
struct PromptRow {
  int box;  // 0 for the queue prompt, which has no box
  int edit;
  int play;
  int fresh;
};

constexpr PromptRow kPromptRows[] = {
    {kStartPromptOn, kStartPromptFile, kStartPlay, kStartNew},
    {kHoldPromptOn, kHoldPromptFile, kHoldPlay, kHoldNew},
    {kFailedPromptOn, kFailedPromptFile, kFailedPlay, kFailedNew},
    {0, kQueuePromptFile, kQueuePlay, kQueueNew},
};

// Gives the row that holds the id in any of its four places, or null. For example, kHoldPlay finds
// the second row, whose edit is kHoldPromptFile. An id of 0 would match the queue prompt's missing
// box, so callers must pass real control ids.
const PromptRow* RowWith(int id) {
  for (const PromptRow& row : kPromptRows)
    if (id == row.box || id == row.edit || id == row.play || id == row.fresh) return &row;
  return nullptr;
}

}  // namespace

CDlgCallTransferSettings::CDlgCallTransferSettings(CWnd* parent)
    : COptionsPage(IDD_TRANSFER_PAGE, parent) {
  RegisterOptionsResources();
  MapCommand(kTransferOn, &CDlgCallTransferSettings::OnTransferOn);
  MapCommand(kByKeyRules, &CDlgCallTransferSettings::OnByKeyRules);
  MapCommand(kAnyKeyToNumber, &CDlgCallTransferSettings::OnAnyKeyToNumber);
  // The range form is used with equal first and last ids because OnPrompt needs to know which box
  // was clicked, and handlers mapped by MapCommand take no id.
  MapCommandRange(kStartPromptOn, kStartPromptOn, &CDlgCallTransferSettings::OnPrompt);
  MapCommandRange(kHoldPromptOn, kHoldPromptOn, &CDlgCallTransferSettings::OnPrompt);
  MapCommandRange(kFailedPromptOn, kFailedPromptOn, &CDlgCallTransferSettings::OnPrompt);
  MapNotifyCode(kDestination, EN_CHANGE, &CDlgCallTransferSettings::OnExchangeOnly);
  MapNotifyCode(kAnyKeyNumber, EN_CHANGE, &CDlgCallTransferSettings::OnExchangeOnly);
  MapCommand(kAdd, &CDlgCallTransferSettings::OnAdd);
  MapCommand(kDelete, &CDlgCallTransferSettings::OnDelete);
  for (const PromptRow& row : kPromptRows) {
    MapCommandRange(row.play, row.play, &CDlgCallTransferSettings::OnPlay);
    MapCommandRange(row.fresh, row.fresh, &CDlgCallTransferSettings::OnNew);
  }
  MapCommand(kHowTo, &CDlgCallTransferSettings::OnHowTo);
  MapNotify(LVN_ITEMCHANGED, kRuleList, &CDlgCallTransferSettings::OnRuleSelection);
}

CDlgCallTransferSettings::~CDlgCallTransferSettings() {
  // The tip window holds the address of m_tip and clears it on closing. A tip that outlives the
  // page must forget that address, or it would write into freed memory.
  if (m_tip) m_tip->SetTipWindowPtr(nullptr);
}

BOOL CDlgCallTransferSettings::OnInitDialog() {
  m_selectedRule = -1;
  DialerSettings& settings = *GetSettings();
  // Has to come before the base OnInitDialog, which fills the controls from m_values through
  // DoDataExchange.
  m_values.Load(settings);
  const BOOL result = COptionsPage::OnInitDialog();

  m_howTo.SubclassDlgItem(kHowTo, this);
  m_howTo.SetTransparent(FALSE);
  m_howTo.SetLeftBitmap(IDB_HOWTO_LINK);
  m_howTo.SetTextColor(RGB(0, 0, 192));
  m_howTo.SetHighlightOnHover(TRUE);
  m_howTo.m_bTracking = TRUE;

  m_rules.SubclassDlgItem(kRuleList, this);
  m_rules.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // A little wider than 80: the theme's header padding clipped "Key Pressed".
  m_rules.InsertColumn(0, "Key Pressed", LVCFMT_LEFT, 92);
  m_rules.InsertColumn(1, "Transfer To", LVCFMT_LEFT, 318);
  TransferRuleList& rules = *GetTransferRuleList();
  for (int i = 0; i < rules.Count(); ++i) {
    TransferRule rule;
    rules.GetTextPairAt(i, rule);
    const int row = m_rules.InsertItem(m_rules.GetItemCount(), rule.key);
    m_rules.SetItemText(row, 1, rule.agents);
    // The key's number is kept as item data, so that OnDelete can name the rule by key whatever
    // row it stands in: key "7" is stored as 7.
    m_rules.SetItemData(row, static_cast<UINT_PTR>(std::atoi(rule.key.c_str())));
  }
  m_keys.SubclassDlgItem(kKey, this);
  for (char key = '0'; key <= '9'; ++key) m_keys.AddString(std::string(1, key));
  m_keys.SetCurSel(0);

  ApplyEnabling(this, m_values.InitialEnabling());
  // Transfer to an available agent is not offered: hidden, and off in the settings at once.
  if (CWnd* agent = GetDlgItem(kAnyKeyToAgent)) agent->ShowWindow(SW_HIDE);
  // The flag is cleared in the value as well as in the box: a flag left in m_values would tick the
  // box at the next write, and a ticked box would set the flag again at the next read.
  m_values.anyKeyToAgent = false;
  CheckDlgButton(kAnyKeyToAgent, BST_UNCHECKED);
  TransferPageModel::SwitchOffAnyKeyToAgent(settings);
  m_howTo.GetWx()->SetToolTip(wxString::FromUTF8(HowToText()));
  return result;
}

// The connection type is read at each call, so the text shown on a click follows the current
// setting, whereas the tooltip keeps the one from when the page was opened.
std::string CDlgCallTransferSettings::HowToText() const {
  return TransferPageModel::HowToText(GetSettings()->conntype);
}

void CDlgCallTransferSettings::DoDataExchange(CDataExchange* pDX) {
  // Writing text into an edit control raises EN_CHANGE. Without this mark OnExchangeOnly would
  // start a read in the middle of the write and overwrite values whose controls are not filled
  // yet.
  ExchangeGuard guard(m_exchanging);
  COptionsPage::DoDataExchange(pDX);
  ExchangeCheckBox(pDX, kTransferOn, m_values.transferOn);
  ExchangeCheckBox(pDX, kByKeyRules, m_values.byKeyRules);
  ExchangeCheckBox(pDX, kAnyKeyToNumber, m_values.anyKeyToNumber);
  DDX_Text(pDX, kAnyKeyNumber, m_values.anyKeyNumber);
  ExchangeCheckBox(pDX, kAnyKeyToAgent, m_values.anyKeyToAgent);
  ExchangeCheckBox(pDX, kStartPromptOn, m_values.startPromptOn);
  DDX_Text(pDX, kStartPromptFile, m_values.startPromptFile);
  ExchangeCheckBox(pDX, kHoldPromptOn, m_values.holdPromptOn);
  DDX_Text(pDX, kHoldPromptFile, m_values.holdPromptFile);
  ExchangeCheckBox(pDX, kFailedPromptOn, m_values.failedPromptOn);
  DDX_Text(pDX, kFailedPromptFile, m_values.failedPromptFile);
  DDX_Text(pDX, kQueuePromptFile, m_values.queuePromptFile);
}

// Used after a click that may have changed other switches too, so the values are written back to
// the controls before the enabling is set.
void CDlgCallTransferSettings::Apply(const EnableChanges& changes) {
  UpdateData(FALSE);
  ApplyEnabling(this, changes);
}

void CDlgCallTransferSettings::OnTransferOn() {
  // The controls are read first so that the model decides on what the user sees. If the exchange
  // refuses, the enabling stays as it was.
  if (UpdateData(TRUE)) Apply(m_values.TransferOnClicked());
}

void CDlgCallTransferSettings::OnByKeyRules() {
  if (UpdateData(TRUE)) Apply(m_values.ByKeyRulesClicked());
}

void CDlgCallTransferSettings::OnAnyKeyToNumber() {
  if (UpdateData(TRUE)) Apply(m_values.AnyKeyToNumberClicked());
}

// Serves all three prompt boxes. A prompt box affects only what is enabled, so unlike Apply this
// does not write the values back.
void CDlgCallTransferSettings::OnPrompt(UINT id) {
  if (!UpdateData(TRUE)) return;
  ApplyEnabling(this, TransferPageModel::PromptClicked(static_cast<int>(id), IsChecked(this, id)));
}

// Takes over typed text at each change. The destination is not part of the exchange; OnAdd reads
// it from its control.
void CDlgCallTransferSettings::OnExchangeOnly() {
  if (!m_exchanging) UpdateData(TRUE);
}

void CDlgCallTransferSettings::OnAdd() {
  const std::string destination = GetDlgItemText(kDestination);
  const int selected = m_keys.GetCurSel();
  // With nothing selected the key is empty, and AddRule is left to judge it.
  const std::string key = selected >= 0 ? m_keys.GetLBText(selected) : std::string();
  const std::string refusal = TransferPageModel::AddRule(*GetTransferRuleList(), key, destination);
  // A row is added only when there is no refusal text, so that the list control does not show a
  // rule that was turned down.
  if (!refusal.empty()) {
    MessageBox(refusal, kDialerBoxCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  const int row = m_rules.InsertItem(m_rules.GetItemCount(), key);
  m_rules.SetItemText(row, 1, destination);
  m_rules.SetItemData(row, static_cast<UINT_PTR>(std::atoi(key.c_str())));
}

void CDlgCallTransferSettings::OnDelete() {
  if (m_selectedRule < 0 || m_selectedRule >= m_rules.GetItemCount()) return;
  if (MessageBox(PresetPageModel::kDeleteQuestion, {}, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Copied so that the steps below work on one row even if a list notification changes
  // m_selectedRule meanwhile.
  const int row = m_selectedRule;
  // The key is read from the item data before the row is deleted, because afterwards the same
  // index would belong to the next row.
  TransferPageModel::RemoveRule(*GetTransferRuleList(), static_cast<int>(m_rules.GetItemData(row)));
  m_rules.DeleteItem(row);
  m_selectedRule = -1;
  if (CWnd* del = GetDlgItem(kDelete)) del->EnableWindow(FALSE);
}

// The pointer leads into m_values, so writing through it changes the page's value. Each edit id in
// kPromptRows needs a case here, since OnNew writes through the result.
std::string* CDlgCallTransferSettings::PromptFile(int editId) {
  switch (editId) {
    case kStartPromptFile: return &m_values.startPromptFile;
    case kHoldPromptFile: return &m_values.holdPromptFile;
    case kFailedPromptFile: return &m_values.failedPromptFile;
    case kQueuePromptFile: return &m_values.queuePromptFile;
    default: return nullptr;
  }
}

void CDlgCallTransferSettings::OnPlay(UINT id) {
  const PromptRow* row = RowWith(static_cast<int>(id));
  if (!row) return;
  const std::string* file = PromptFile(row->edit);
  // The path is taken from m_values, not from the edit control; an empty one opens nothing.
  if (file && !file->empty()) platform::ShellOpen(*file);
}

void CDlgCallTransferSettings::OnNew(UINT id) {
  const PromptRow* row = RowWith(static_cast<int>(id));
  if (!row) return;
  CFileDialog dialog(TRUE, "*.wav", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "16kHz, mono 16-bit WAV Files|*.wav||", this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName();
  // A name typed into the picker that names no file keeps the prompt the row had.
  if (!IsExistingFile(path)) return;
  *PromptFile(row->edit) = path;
  // The control gets the same path as m_values, otherwise the next read of the controls would
  // bring the old one back.
  SetDlgItemText(row->edit, path);
}

void CDlgCallTransferSettings::OnHowTo() {
  // The old tip goes first, as closing it clears m_tip. The new one gets the address of m_tip, so
  // the pointer becomes null by itself when the user dismisses the tip.
  if (m_tip) m_tip->Close();
  m_tip = new wxTipWindow(GetWx(), wxString::FromUTF8(HowToText()), 360, &m_tip);
}

// The list reports each item's state change separately. Moving from row 1 to row 3 gives a loss
// for row 1 and a gain for row 3: the gain sets m_selectedRule to 3, and a loss resets it only
// when no row is selected at all. Changes of focus alone do nothing.
void CDlgCallTransferSettings::OnRuleSelection(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) {
    m_selectedRule = change->iItem;
    if (CWnd* del = GetDlgItem(kDelete)) del->EnableWindow(TRUE);
  } else if (change->uNewState == 0 && m_rules.GetSelectedCount() == 0) {
    m_selectedRule = -1;
    if (CWnd* del = GetDlgItem(kDelete)) del->EnableWindow(FALSE);
  }
  if (result) *result = 0;
}

}  // namespace dialer
