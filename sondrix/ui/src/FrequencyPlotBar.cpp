/*
 * Shows the live spectrum of a wave in a dockable bar. Reset prepares the plot, the model and the
 * analyser for one wave and one set of options; Update then runs the analyser for a play position,
 * hands the levels to the model and copies the model's series to the plot. Menu choices change the
 * options and come back through Apply to Reset. An empty model, with no curves, is the state in
 * which Update does nothing.
 */
#include "sondrix/FrequencyPlotBar.h"

#include "sondrix/CommandIds.h"
#include "sondrix/engine/Exceptions.h"
#include "sondrix/engine/Wave.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace sondrix {

using namespace engine;

namespace {

constexpr DWORD kWsChild = 0x40000000;
// Labels are not clipped to the plot: the 0 dB label at its top edge stands half in the gap above.
constexpr DWORD kPlotStyle =
    CPlotCtrl::PS_FRAME | CPlotCtrl::PS_VGRID | CPlotCtrl::PS_HGRID | CPlotCtrl::PS_DATA_TIPS;

struct MenuItem {
  UINT id;
  const char* text;
};
struct SubMenu {
  const char* title;
  std::vector<MenuItem> items;
};

// Built on the first call and kept. The ids are the ones CFrequencyPlotModel looks up by range, so
// an item added here needs a place in its group there too.
const std::vector<SubMenu>& ContextMenuItems() {
  static const std::vector<SubMenu> menus = {
      {"&Averaging",
       {{ID_SPECTRUM_AVERAGING_NONE, "&None"},
        {ID_SPECTRUM_AVERAGING_ULTRALIGHT, "&Ultralight"},
        {ID_SPECTRUM_AVERAGING_LIGHT, "&Light"},
        {ID_SPECTRUM_AVERAGING_MEDIUM, "&Medium"},
        {ID_SPECTRUM_AVERAGING_HEAVY, "&Heavy"},
        {ID_SPECTRUM_AVERAGING_SMOOTHEST, "&Smoothest"}}},
      {"&Plot Style",
       {{ID_SPECTRUM_STYLE_LINE, "&Line"},
        {ID_SPECTRUM_STYLE_AREA, "&Area"},
        {ID_SPECTRUM_STYLE_OUTLINED_AREA, "&Outlined Area"}}},
      {"&Freq Axis", {{ID_SPECTRUM_FREQ_LINEAR, "&Linear"}, {ID_SPECTRUM_FREQ_LOG, "L&og"}}},
      {"&Channels",
       {{ID_SPECTRUM_CHANNELS_COMBINE, "&Combine"}, {ID_SPECTRUM_CHANNELS_SEPARATE, "&Separate"}}},
      {"Show &Peaks",
       {{ID_SPECTRUM_PEAKS_OFF, "&Off"},
        {ID_SPECTRUM_PEAKS_LINES, "&Lines"},
        {ID_SPECTRUM_PEAKS_DOTS, "&Dots"}}},
  };
  return menus;
}

}  // namespace

CSpectrumBar::CSpectrumBar() {
  // Gives a usable window size until OnCreate takes over the host's options.
  m_options.WindowSize = 1024;
}

CSpectrumBar::~CSpectrumBar() = default;

BOOL CSpectrumBar::Create(CFrameWnd* frame, UINT barId, Host host) {
  // OnCreate reads the host's callbacks, so they are stored before the window is created.
  m_host = std::move(host);
  return CMySizingControlBar::Create(frame, "Spectrum", barId, SIDE_BOTTOM, CSize(0, kHorzHeight),
                                     CSize(200, 200));
}

int CSpectrumBar::OnCreate() {
  if (!m_plot.Create(kWsChild | kPlotStyle, CRect(0, 0, 10, 10), this, 0)) return -1;
  // Reset sets both axis ranges itself; they must not follow the data, or the scale would jump
  // with each block.
  m_plot.m_autoRange = 0;
  // Room above the plot for half the 0 dB label, below it for half the lowest level's label and
  // right of it for the last frequency's label.
  m_plot.m_gap[CPlotCtrl::AXIS_TOP] = 8;
  m_plot.m_gap[CPlotCtrl::AXIS_BOTTOM] = 8;
  m_plot.m_gap[CPlotCtrl::AXIS_RIGHT] = 8;
  m_plot.SetPlotFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  // A bit mask with one bit per axis: only the left and bottom rulers show.
  m_plot.SetVisibleRulers(1 << CPlotCtrl::AXIS_LEFT | 1 << CPlotCtrl::AXIS_BOTTOM);
  m_plot.m_dataTipPrecision = 2;
  m_plot.GetWx()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    if (e.GetPosition() == wxDefaultPosition) return;  // from the keyboard
    ShowContextMenu(CPoint(e.GetPosition().x, e.GetPosition().y));
  });
  if (m_host.options) m_options = m_host.options();
  return 0;
}

void CSpectrumBar::SetOptions(const RTSA_OPTIONS& options) {
  m_options = options;
  Apply();
}

void CSpectrumBar::Apply() {
  // The host's copy is written as well as the bar's own, since OnCreate reads the options back
  // from there.
  if (m_host.options) m_host.options() = m_options;
  if (IsVisible()) Reset(m_pWave);
}

// Replaces the plot's series with the model's, in the same order and under the same indexes. The
// plot keeps showing old levels until this is called after a change to the model.
void CSpectrumBar::PushSeries() {
  m_plot.RemoveAllSeries();
  const std::vector<PlotSeries>& series = m_model.GetSeries();
  for (size_t i = 0; i < series.size(); ++i) m_plot.InsertSeries(static_cast<int>(i), series[i]);
}

void CSpectrumBar::Reset(const CWave* wave) {
  // Only the pointer is kept and Update reads through it later, so the wave must live until the
  // next Reset; pass null before it goes.
  m_pWave = wave;
  m_plot.RemoveAllSeries();
  // A wave without a format (its last channel deleted) has no frequencies to show either.
  if (!wave || !wave->GetFrameSize()) {
    // A sample rate of 0 leaves the model without curves, which makes later Update calls return at
    // once.
    m_model.Reset(m_options, 0, {});
    m_plot.ShowWindow(SW_HIDE);
    m_plot.Update();
    return;
  }
  m_plot.ShowWindow(SW_SHOW);
  const int n = m_options.WindowSize;
  const bool logAxis = m_options.FreqAxis == 1;
  m_plot.m_ruler[CPlotCtrl::AXIS_BOTTOM].SetUnit(logAxis ? CRulerCtrl::UNIT_LOG
                                                         : CRulerCtrl::UNIT_DECIMAL);
  m_plot.ModifyPlotStyle(CPlotCtrl::PS_VGRID_MINOR,
                         logAxis ? static_cast<DWORD>(CPlotCtrl::PS_VGRID_MINOR) : DWORD{0});
  m_plot.m_plotBkColor = m_options.PlotBkgndColor;
  m_plot.m_gridColor = m_options.PlotGridColor;
  // Must come before the axis range below, which divides by the window size.
  if (n <= 0) {
    m_model.Reset(m_options, 0, {});
    m_plot.Update();
    return;
  }
  const double rate = wave->GetSampleRate();
  m_plot.SetRange(CPlotCtrl::AXIS_LEFT, CFrequencyPlotModel::kFloorDecibels, 0);
  // The axis starts at the first bin, not at 0, which a logarithmic scale can't show. At 44100 Hz
  // and a window of 1024 it runs from about 43 Hz to 22050 Hz.
  m_plot.SetRange(CPlotCtrl::AXIS_BOTTOM, rate / n, rate / 2);
  CStringArray names;
  wave->GetChannelNames(names);
  m_model.Reset(m_options, wave->GetSampleRate(), names);
  PushSeries();
  try {
    // The window count comes from the model, so the model is reset first; its AnalysisStart
    // reckons with the same count.
    m_analyser.SetParms(m_model.GetWindowCount(), n, m_options.WindowFunction,
                        m_options.ChannelMode == 1);
    m_analyser.Create(*wave);
  } catch (const CException&) {
    // Without a working analyser the model is emptied again, so Update won't call Compute on it.
    m_model.Reset(m_options, 0, {});
    m_plot.RemoveAllSeries();
  }
  m_plot.Update();
}

void CSpectrumBar::Update(int64_t position, int64_t rangeStart, int64_t rangeEnd, bool loop) {
  if (!m_model.GetCurveCount() || !m_pWave) return;
  const CFrequencyPlotModel::Start start =
      m_model.AnalysisStart(position, rangeStart, rangeEnd, loop);
  // No full block lies before the position, or the range is empty: show the floor instead of stale
  // levels.
  if (start.clear) {
    Clear();
    return;
  }
  // Looping over a selection, the block that reaches its end wraps to its start.
  m_analyser.SetDataRange(m_pWave->GetSampleOffset(0, rangeStart),
                          m_pWave->GetSampleOffset(0, rangeEnd));
  m_analyser.SetWrapAround(loop);
  if (!m_analyser.Compute(static_cast<int32_t>(start.frame))) {
    Clear();
    return;
  }
  m_model.SetLevels(m_analyser.GetOutput().GetData(), m_analyser.GetOutput().GetSize());
  PushSeries();
  m_plot.Render();
  m_plot.InvalidatePlot();
}

// Drops the levels to the floor but keeps the curves, so the next Update can go on without a
// Reset.
void CSpectrumBar::Clear() {
  m_model.Clear();
  PushSeries();
  m_plot.Render();
  m_plot.InvalidatePlot();
}

void CSpectrumBar::OnMenuCommand(UINT id) {
  if (id == ID_SPECTRUM_OPTIONS) {
    if (m_host.openOptions) m_host.openOptions();
    return;
  }
  if (id == ID_SPECTRUM_RESET) {
    Clear();
    return;
  }
  // Ids outside the option groups return false and change nothing.
  if (CFrequencyPlotModel::ApplyMenuCommand(m_options, id)) Apply();
}

void CSpectrumBar::ShowContextMenu(CPoint screen) {
  wxMenu menu;
  for (const SubMenu& sub : ContextMenuItems()) {
    // The submenu passes to the parent menu when it is appended, and is deleted with it.
    auto* items = new wxMenu;
    for (const MenuItem& item : sub.items) {
      // Adjacent radio items form one group, so each option needs its own submenu to keep its
      // choice apart from the others.
      items->AppendRadioItem(static_cast<int>(item.id), wxString::FromUTF8(item.text));
      items->Check(static_cast<int>(item.id),
                   CFrequencyPlotModel::IsMenuItemChecked(m_options, item.id));
    }
    menu.AppendSubMenu(items, wxString::FromUTF8(sub.title));
  }
  menu.AppendSeparator();
  menu.Append(static_cast<int>(ID_SPECTRUM_OPTIONS), "&Options...");
  menu.Append(static_cast<int>(ID_SPECTRUM_RESET), "&Reset");
  wxWindow* window = m_plot.GetWx();
  // Returns the chosen id directly instead of sending a menu event, and wxID_NONE when the menu is
  // dismissed.
  const int id = window->GetPopupMenuSelectionFromUser(
      menu, window->ScreenToClient(wxPoint(screen.x, screen.y)));
  if (id != wxID_NONE) OnMenuCommand(static_cast<UINT>(id));
}

void CSpectrumBar::OnSize(UINT type, int cx, int cy) {
  CMySizingControlBar::OnSize(type, cx, cy);
  // A size can arrive before the plot's window exists.
  if (IsSized() && m_plot.IsWindow()) m_plot.MoveWindow(0, 0, cx, cy);
}

}  // namespace sondrix
