/*
 * Lets the user set the parameters of a LADSPA plugin. The view loads the descriptor, builds a row
 * model for each parameter and then creates a name, edit, lower limit, slider and upper limit per
 * row in a scrolled window. The edit's text is the real value; the slider follows it and rewrites
 * it when moved. The dialog has to call LoadPlugin before Create, then applies the caller's values
 * over the defaults and writes them back on OK. Resizing goes from the dialog's margins to the
 * view's Layout.
 */
#include "sondrix/PluginParamDlg.h"

#include "sondrix/EditDialogs.h"
#include "sondrix/PluginParamLayout.h"

#include "ui/msgbox.h"

#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace sondrix {

// --- the view
// --------------------------------------------------------------------------------------

CPluginParamView::~CPluginParamView() {
  // The window goes with the dialog; the library stays loaded until then.
  m_rows.clear();
}

// On failure the error text comes from the plugin loader, and the null descriptor makes a later
// Create fail too. The rows made here hold models only; their controls stay unset until Create.
bool CPluginParamView::LoadPlugin(const std::string& path, uint32_t sampleRate,
                                  std::string& error) {
  m_sampleRate = sampleRate;
  m_descriptor = m_plugin.LoadDescriptor(path);
  if (!m_descriptor) {
    error = m_plugin.GetLastErrorString();
    return false;
  }
  m_rows.clear();
  for (const CPluginParamRowModel& model : MakePluginParamRows(*m_descriptor, sampleRate)) {
    CPluginParamRow row;
    row.Model = model;
    m_rows.push_back(row);
  }
  return true;
}

bool CPluginParamView::Create(wxWindow* parent, const CRect& rect) {
  if (!parent || !m_descriptor) return false;
  // The parent window owns and deletes this window, and this window in turn owns the controls made
  // below, so the row pointers are plain references.
  m_window = new wxScrolledWindow(parent, wxID_ANY, wxPoint(rect.left, rect.top),
                                  wxSize(rect.Width(), rect.Height()), wxVSCROLL | wxBORDER_SUNKEN);
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_window->SetFont(font);
  wxClientDC dc(m_window);
  dc.SetFont(font);
  const auto width = [&dc](const std::string& text) {
    return dc.GetTextExtent(wxString::FromUTF8(text)).x;
  };
  for (size_t r = 0; r < m_rows.size(); ++r) {
    CPluginParamRow& row = m_rows[r];
    // Each row takes five consecutive ids: row 2 has FIRST_CONTROL_ID + 10 for the name up to + 14
    // for the upper limit. Adding a control to the row means raising the step of 5.
    const int id = FIRST_CONTROL_ID + 5 * static_cast<int>(r);
    const std::string lower = CPluginParamRowModel::FormatValue(row.Model.GetLower());
    const std::string upper = CPluginParamRowModel::FormatValue(row.Model.GetUpper());
    row.NameWidth = width(row.Model.GetLabel());
    // The widest text of each kind sets the column width for the whole table, which is why Layout
    // can run only after this loop.
    m_nameWidth = std::max(m_nameWidth, row.NameWidth);
    m_lowerWidth = std::max(m_lowerWidth, width(lower));
    m_upperWidth = std::max(m_upperWidth, width(upper));
    // Port names are text, not labels with mnemonics: "s&h" shows its "&".
    row.Name = new wxStaticText(m_window, id, "", wxDefaultPosition, wxDefaultSize,
                                wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    row.Name->SetLabelText(wxString::FromUTF8(row.Model.GetLabel()));
    row.Value = new wxTextCtrl(m_window, id + 1, "", wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER | wxBORDER_SUNKEN);
    row.Lower = new wxStaticText(m_window, id + 2, wxString::FromUTF8(lower), wxDefaultPosition,
                                 wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    row.Slider = new wxSlider(m_window, id + 3, row.Model.GetSliderMin(), row.Model.GetSliderMin(),
                              row.Model.GetSliderMax());
    row.Upper = new wxStaticText(m_window, id + 4, wxString::FromUTF8(upper), wxDefaultPosition,
                                 wxDefaultSize, wxALIGN_LEFT | wxST_NO_AUTORESIZE);
    const int index = static_cast<int>(r);
    // The handlers capture the row's index and look the row up when they run, so they do not hold
    // a reference into the vector.
    row.Slider->Bind(wxEVT_SLIDER, [this, index](wxCommandEvent&) { OnSlider(index); });
    row.Value->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& e) {
      OnEditDone(index);
      // The control must still see the focus event itself, or its own handling of losing the focus
      // would be cut off.
      e.Skip();
    });
    row.Value->Bind(wxEVT_TEXT_ENTER, [this, index](wxCommandEvent&) { OnEditDone(index); });
  }
  // The edits were created empty and the sliders at their minimum, so the defaults go in before
  // the first layout.
  ResetAll();
  m_window->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    Layout();
    e.Skip();
  });
  Layout();
  return true;
}

void CPluginParamView::Move(const CRect& rect) {
  if (m_window) m_window->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

// Places every row from the current client width and scroll position, so it can run again at any
// time. It has to follow Create, because it uses the row controls without testing them.
void CPluginParamView::Layout() {
  if (!m_window) return;
  const int viewWidth = m_window->GetClientSize().x;
  const PluginParamColumns columns =
      LayOutPluginParamColumns(viewWidth, m_nameWidth, m_lowerWidth, m_upperWidth);
  FitNames(columns.nameWidth);
  int x = 0;
  int y = 0;
  // Child windows are placed relative to the visible area. This turns the table's origin into such
  // coordinates: scrolled down by 40 pixels, y is -40, and the rows start that much higher.
  m_window->CalcScrolledPosition(0, 0, &x, &y);
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const CPluginParamRow& row = m_rows[r];
    const int top = y + ROW_HEIGHT * static_cast<int>(r) + MARGIN;
    // Labels are as high as their text and centred in the row.
    const auto label = [&](wxStaticText* text, int left, int width) {
      const int h = text->GetBestSize().y;
      text->SetSize(x + left, top + (CONTROL_HEIGHT - h) / 2, width, h);
    };
    label(row.Name, columns.nameLeft, columns.nameWidth);
    row.Value->SetSize(x + columns.valueLeft, top, PluginParamColumns::kValueWidth, CONTROL_HEIGHT);
    label(row.Lower, columns.lowerLeft, m_lowerWidth);
    // The toolkit draws no slider below its own height: it gets that, centred on the row.
    const int sliderHeight = std::max(CONTROL_HEIGHT, row.Slider->GetBestSize().y);
    row.Slider->SetSize(x + columns.sliderLeft, top + (CONTROL_HEIGHT - sliderHeight) / 2,
                        columns.sliderWidth, sliderHeight);
    label(row.Upper, columns.upperLeft, m_upperWidth);
  }
  // The width equals the visible one, so there is nothing to scroll sideways, and one scroll step
  // is one row.
  m_window->SetVirtualSize(viewWidth, ROW_HEIGHT * static_cast<int>(m_rows.size()) + MARGIN);
  m_window->SetScrollRate(0, ROW_HEIGHT);
}

// Shortens names that are wider than the column. Measuring text is skipped while the width is
// unchanged, as on a resize that alters only the height; new labels at the same width would
// therefore need m_shownNameWidth reset.
void CPluginParamView::FitNames(int width) {
  if (width == m_shownNameWidth) return;
  m_shownNameWidth = width;
  wxClientDC dc(m_window);
  dc.SetFont(m_window->GetFont());
  const auto extent = [&dc](const std::string& text) {
    return dc.GetTextExtent(wxString::FromUTF8(text)).x;
  };
  for (CPluginParamRow& row : m_rows) {
    const std::string& label = row.Model.GetLabel();
    const std::string shown =
        row.NameWidth <= width ? label : FitPluginParamName(label, width, extent);
    // Setting a label only when it differs avoids needless repainting while the window is being
    // resized.
    if (row.Name->GetLabelText().utf8_string() != shown)
      row.Name->SetLabelText(wxString::FromUTF8(shown));
    // A shortened name is there whole in its tip, without the label's ":".
    if (shown != label)
      row.Name->SetToolTip(wxString::FromUTF8(label.substr(0, label.size() - 1)));
    else
      row.Name->UnsetToolTip();
  }
}

void CPluginParamView::OnSlider(int row) {
  CPluginParamRow& r = Row(row);
  // ChangeValue sets the text without sending a text event, so the update does not come back as an
  // edit by the user.
  r.Value->ChangeValue(CPluginParamRowModel::FormatValue(r.Model.ValueAt(r.Slider->GetValue())));
}

void CPluginParamView::OnEditDone(int row) {
  CPluginParamRow& r = Row(row);
  double value = 0;
  // ToCDouble reads a decimal point whatever the user's locale is. Text that is no number leaves
  // the slider where it was, and the text itself is not corrected here.
  if (r.Value->GetValue().ToCDouble(&value)) r.Slider->SetValue(r.Model.PositionOf(value));
}

void CPluginParamView::SetValue(int row, double value) {
  CPluginParamRow& r = Row(row);
  // Before Create has run there are no controls, and the value is dropped.
  if (r.Value) {
    r.Value->ChangeValue(CPluginParamRowModel::FormatValue(value));
    r.Slider->SetValue(r.Model.PositionOf(value));
  }
}

// Reads the edits and not the sliders, so a typed value is not rounded to a slider position. A row
// without a control, or with text that is no number, gives the model's default, so the result has
// one value per row in row order.
std::vector<float> CPluginParamView::GetValues() const {
  std::vector<float> values;
  for (const CPluginParamRow& row : m_rows) {
    double value = 0;
    if (!row.Value || !row.Value->GetValue().ToCDouble(&value)) value = row.Model.GetDefault();
    values.push_back(static_cast<float>(value));
  }
  return values;
}

bool CPluginParamView::SetValues(const std::vector<float>& values) {
  // The values match rows by position alone, so a list of another length is refused as a whole and
  // nothing changes.
  if (values.size() != m_rows.size()) return false;
  for (size_t r = 0; r < values.size(); ++r) SetValue(static_cast<int>(r), values[r]);
  return true;
}

void CPluginParamView::ResetAll() {
  for (size_t r = 0; r < m_rows.size(); ++r)
    SetValue(static_cast<int>(r), m_rows[r].Model.GetDefault());
}

// --- the dialog
// ------------------------------------------------------------------------------------

CPluginParamDlg::CPluginParamDlg(const std::string& path, uint32_t sampleRate,
                                 std::vector<float>* values, CWnd* parent)
    : CPersistDlg(IDD_PLUGIN_PARAM, 0, "PluginParamDlg", parent),
      m_path(path),
      m_sampleRate(sampleRate),
      m_values(values) {
  RegisterEditDlgResources();
  MapCommand(IDC_PLUGIN_INFO, &CPluginParamDlg::OnInfo);
  MapCommand(IDC_PLUGIN_RESET, &CPluginParamDlg::OnReset);
}

// The area of the view is the present client area less the margins measured in OnInitDialog, so
// the view grows and shrinks with the dialog.
CRect CPluginParamDlg::ViewRect() const {
  CRect client;
  GetClientRect(&client);
  return CRect(m_frameMargins.left, m_frameMargins.top, client.right - m_frameMargins.right,
               client.bottom - m_frameMargins.bottom);
}

BOOL CPluginParamDlg::OnInitDialog() {
  CPersistDlg::OnInitDialog();
  wxWindow* window = GetWx();
  // The size from the template becomes the smallest one, so resizing cannot squeeze the layout
  // below it.
  if (window) window->SetMinSize(window->GetSize());
  // Every place below is taken from the template's layout in client coordinates and the client
  // size alone, never read back from the screen: while the window manager puts the dialog on the
  // screen, a control's place read there can be counted from an older place of the dialog, and a
  // layout that started from it kept a button out of the dialog or over another one.
  CRect client;
  GetClientRect(&client);
  CRect frame;
  if (wxWindow* placeholder = window ? window->FindWindow(IDC_PLUGIN_VIEW_FRAME) : nullptr) {
    const wxRect r = placeholder->GetRect();
    frame = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
  }
  // Holds four distances to the client edges and not a rectangle: a frame from 10 to 480 in a
  // client area 500 wide gives 10 on the left and 20 on the right.
  m_frameMargins =
      CRect(frame.left, frame.top, client.right - frame.right, client.bottom - frame.bottom);
  static const CCtrlResize::CTRL_LIST buttons[] = {
      {IDC_PLUGIN_INFO, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDC_PLUGIN_RESET, CCtrlResize::BIND_LEFT | CCtrlResize::BIND_BOTTOM},
      {IDOK, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
      {IDCANCEL, CCtrlResize::BIND_RIGHT | CCtrlResize::BIND_BOTTOM},
      {0, 0}};
  m_buttons.AddControlList(this, buttons);
  std::string error;
  if (!m_view.LoadPlugin(m_path, m_sampleRate, error)) {
    AfxMessageBox("Can't load plugin '" + m_path + "'.\n" + error, MB_OK | MB_ICONEXCLAMATION);
    // The dialog ends with IDABORT, which callers can tell from a cancel. Returning here matters,
    // because the code below needs a loaded descriptor.
    EndDialog(IDABORT);
    return TRUE;
  }
  if (!m_view.Create(window, ViewRect())) {
    AfxMessageBox("Can't create plugin parameter view.", MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDABORT);
    return TRUE;
  }
  // Create has already put in the defaults, so they remain if there are no values or their number
  // does not fit the rows.
  if (m_values) m_view.SetValues(*m_values);
  if (m_view.GetDescriptor()->Name) SetWindowText(m_view.GetDescriptor()->Name);
  return TRUE;
}

void CPluginParamDlg::OnSize(UINT nType, int cx, int cy) {
  CPersistDlg::OnSize(nType, cx, cy);
  // Size events can arrive before OnInitDialog has made the view and measured the margins; there
  // is nothing to place yet.
  if (!m_view.GetWindow()) return;
  // Each size the toolkit reports places everything anew for that size, so the last report,
  // the size the window manager gave, leaves the final layout.
  m_view.Move(ViewRect());
  m_buttons.OnSize();
}

// Without a loaded plugin the text is empty. Only audio ports are counted, so the control ports
// that make up the parameters do not appear in the totals.
std::string CPluginParamDlg::GetInfoText() const {
  const LADSPA_Descriptor* d = m_view.GetDescriptor();
  if (!d) return {};
  int inputs = 0;
  int outputs = 0;
  for (unsigned long p = 0; p < d->PortCount; ++p) {
    if (!LADSPA_IS_PORT_AUDIO(d->PortDescriptors[p])) continue;
    if (LADSPA_IS_PORT_INPUT(d->PortDescriptors[p])) ++inputs;
    if (LADSPA_IS_PORT_OUTPUT(d->PortDescriptors[p])) ++outputs;
  }
  // Turns a null string into an empty one, because passing null for %s is undefined.
  const auto text = [](const char* s) { return s ? s : ""; };
  char buffer[2048];
  // The size limit makes snprintf cut an overlong text and still end it with a zero.
  std::snprintf(buffer, sizeof buffer,
                "File:\t%s\nUID:\t%lu\nLabel:\t%s\nName:\t%s\nAuthor:\t%s\nCopying:\t%s\n"
                "Inputs:\t%d\nOutputs:\t%d",
                std::filesystem::path(m_path).filename().string().c_str(), d->UniqueID,
                text(d->Label), text(d->Name), text(d->Maker), text(d->Copyright), inputs, outputs);
  return buffer;
}

void CPluginParamDlg::OnInfo() {
  AfxMessageBox(GetInfoText(), MB_OK | MB_ICONINFORMATION);
}

void CPluginParamDlg::OnReset() {
  m_view.ResetAll();
}

void CPluginParamDlg::OnOK() {
  // The caller's vector is written only here, so leaving by Cancel keeps it as it was. It must
  // outlive the dialog, since only a pointer is held.
  if (m_values) *m_values = m_view.GetValues();
  EndDialog(IDOK);
}

}  // namespace sondrix
