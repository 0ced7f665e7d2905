/*
 * Shows the telephone agents in a list with a status lamp each, and lets the user add, remove and
 * apply them. The model holds the rows and decides which buttons are enabled; the list control
 * mirrors it row for row, so each change goes to the model first and then to the same row of the
 * list. Apply writes the accounts and, when there is an engine tool to run, leaves the restart to
 * the owner window by a posted message. RefreshStatuses repaints the lamps from the shared agent
 * list.
 */
#include "dialer/windows/DlgAgentManager.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "dialer/foundation/agent_list.h"
#include "dialer/foundation/window_messages.h"
#include "dialer/windows/DlgAddEditAgent.h"
#include "dialer/windows/agent_manager_resources.h"
#include "dialer/windows/local_address.h"
#include "ui/ddx.h"
#include "ui/msgbox.h"
#include "ui/resources.h"

using namespace foundation;
using namespace dialer::controls;

namespace dialer {
namespace {

constexpr const char* kCaption = "Tarvix Auto Dialer";
constexpr int kImageCount = 4;

}  // namespace

CDlgAgentManager::CDlgAgentManager(CWnd* pParent)
    : CDlgAgentManager(pParent, DefaultAgentManagerEnvironment()) {}

// The model works on the shared agent list itself, the one OnAddAgent and RefreshStatuses use as
// well.
CDlgAgentManager::CDlgAgentManager(CWnd* pParent, AgentManagerEnvironment environment)
    : CMagDialog((RegisterAgentManagerResources(), IDD_AGENT_MANAGER), pParent),
      m_model(*GetAgentList(), std::move(environment)) {
  MapCommand(IDC_ADD_AGENT, &CDlgAgentManager::OnAddAgent);
  MapCommand(IDC_REMOVE_AGENT, &CDlgAgentManager::OnRemoveAgent);
  MapCommand(IDC_APPLY_AGENTS, &CDlgAgentManager::OnApplySettings);
  MapNotify(LVN_ITEMCHANGED, IDC_AGENT_LIST, &CDlgAgentManager::OnItemChanged);
}

CDlgAgentManager::~CDlgAgentManager() = default;

BOOL CDlgAgentManager::Create(CWnd* pParent) {
  return CDialog::Create(IDD_AGENT_MANAGER, pParent);
}

void CDlgAgentManager::DoDataExchange(CDataExchange* pDX) {
  CMagDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AGENT_LIST, m_list);
}

BOOL CDlgAgentManager::OnInitDialog() {
  CMagDialog::OnInitDialog();
  if (auto* frame = dynamic_cast<wxTopLevelWindow*>(GetWx())) {
    const wxIcon icon = ui::GetResources().Icon(IDI_AGENT_MANAGER);
    if (icon.IsOk()) frame->SetIcon(icon);
  }

  // The status column shows only the row's image: its agent's status picks one of four lamps.
  const wxBitmap strip = ui::GetResources().Bitmap(IDB_AGENT_STATUS);
  // The list control does not take ownership through SetImageList, so the images live in a member
  // for as long as the list may draw them.
  m_images = std::make_unique<wxImageList>(16, 16, true, kImageCount);
  if (strip.IsOk()) {
    for (int i = 0; i < kImageCount; ++i) {
      const wxColour mask(GetRValue(kAgentStatusMask), GetGValue(kAgentStatusMask),
                          GetBValue(kAgentStatusMask));
      // The strip holds the lamps side by side, 16 pixels each: lamp 2 is cut from x = 32. The
      // mask colour becomes transparent.
      m_images->Add(strip.GetSubBitmap(wxRect(i * 16, 0, 16, 16)), mask);
    }
  }
  if (auto* list = dynamic_cast<wxListCtrl*>(m_list.GetWx()))
    list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, "Status", LVCFMT_LEFT, 60);
  m_list.InsertColumn(1, "User Name", LVCFMT_LEFT, 150);

  m_model.Load();
  for (int row = 0; row < static_cast<int>(m_model.Rows().size()); ++row)
    InsertRow(row, m_model.Rows()[row]);
  // Looked up once here and then offered as the domain in each add dialog.
  m_localAddress = GetLocalIpAddress();
  UpdateButtons();
  return TRUE;
}

// The user name goes into column 1, from where RefreshStatuses reads it back to find the agent.
// The row starts with lamp 0 until the next refresh.
void CDlgAgentManager::InsertRow(int row, const std::string& userName) {
  m_list.InsertItem(row, "");
  m_list.SetItemText(row, 1, userName);
  if (auto* list = dynamic_cast<wxListCtrl*>(m_list.GetWx())) list->SetItemImage(row, 0);
}

void CDlgAgentManager::UpdateButtons() {
  if (CWnd* remove = GetDlgItem(IDC_REMOVE_AGENT)) remove->EnableWindow(m_model.RemoveEnabled());
  if (CWnd* apply = GetDlgItem(IDC_APPLY_AGENTS)) apply->EnableWindow(m_model.ApplyEnabled());
}

void CDlgAgentManager::OnItemChanged(NMHDR*, LRESULT* result) {
  m_model.OnItemChanged();
  UpdateButtons();
  if (result) *result = 0;
}

void CDlgAgentManager::OnAddAgent() {
  CDlgAddEditAgent dialog(*GetAgentList(), m_localAddress, this);
  if (dialog.DoModal() != IDOK) return;
  m_model.OnAgentAdded();
  const int row = static_cast<int>(m_model.Rows().size()) - 1;
  // The new agent is taken to be the model's last row. The comparison keeps it from being inserted
  // twice: with 3 rows in the model, row is 2, and it is inserted only while the list has 2 items
  // or fewer.
  if (row >= m_list.GetItemCount()) InsertRow(row, m_model.Rows()[row]);
  UpdateButtons();
}

void CDlgAgentManager::OnRemoveAgent() {
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  // GetNextItem answers -1 without a selection. The list's row goes only after the model has
  // agreed, otherwise the two would no longer match by index.
  if (row < 0 || !m_model.RemoveRow(row)) return;
  m_list.DeleteItem(row);
  UpdateButtons();
}

void CDlgAgentManager::OnApplySettings() {
  const ApplyOutcome outcome = m_model.Apply();
  if (!outcome.written) {
    // Nothing was applied: the engine keeps the accounts it has, and the user can try again.
    MessageBox("The agent accounts were not saved, so the telephony engine was not restarted.\n" +
                   outcome.error,
               kCaption, MB_OK | MB_ICONERROR);
    UpdateButtons();
    return;
  }
  // An empty argument list means there is no tool to run, so the owner is not told.
  if (!outcome.toolArgv.empty()) {
    if (CWnd* parent = GetOwnerWindow()) parent->PostMessage(WM_AGENTS_APPLIED, 0, 0);
  }
  UpdateButtons();
}

void CDlgAgentManager::RefreshStatuses() {
  auto* list = dynamic_cast<wxListCtrl*>(m_list.GetWx());
  if (list == nullptr) return;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    // The status is looked up by the name in the row, not by the row's number, so the order of the
    // shared list does not matter here.
    const int status = GetAgentList()->GetStatus(m_list.GetItemText(row, 1));
    // A status without a lamp of its own shows the last one.
    list->SetItemImage(row, status >= 0 && status < kImageCount ? status : kImageCount - 1);
  }
}

void CDlgAgentManager::OnClose() {
  // Closing hides the window without destroying it, so its rows and model stay for the next show.
  ShowWindow(SW_HIDE);
}

}  // namespace dialer
