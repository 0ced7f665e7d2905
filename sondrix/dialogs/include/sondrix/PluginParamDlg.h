// The plug-in parameter dialog: before a LADSPA plug-in runs, one row per control input (name,
// value edit, lower bound, slider, upper bound) in a scrolling view that stretches with the
// dialog. It shows the plug-in without instantiating it, starts from the values used last time
// (or the port's default hints) and hands the values back on OK. The mapping between slider and
// value lives in PluginParamRows.h.
#pragma once

#include "sondrix/CtrlResize.h"
#include "sondrix/PersistDlg.h"
#include "sondrix/PluginParamRows.h"

#include "sondrix/engine/LadspaPlugin.h"

#include <memory>
#include <string>
#include <vector>

class wxScrolledWindow;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

namespace sondrix {

constexpr UINT IDD_PLUGIN_PARAM = 133;

// One row's controls over its model.
struct CPluginParamRow {
  CPluginParamRowModel Model;
  int NameWidth = 0;  // of the whole label in the dialog's font
  wxStaticText* Name = nullptr;
  wxTextCtrl* Value = nullptr;
  wxStaticText* Lower = nullptr;
  wxSlider* Slider = nullptr;
  wxStaticText* Upper = nullptr;
};

// The rows in a scrolling child window.
class CPluginParamView {
 public:
  static constexpr int ROW_HEIGHT = 29;
  static constexpr int MARGIN = 5;
  static constexpr int CONTROL_HEIGHT = 24;
  static constexpr int FIRST_CONTROL_ID = 1000;

  CPluginParamView() = default;
  ~CPluginParamView();
  CPluginParamView(const CPluginParamView&) = delete;
  CPluginParamView& operator=(const CPluginParamView&) = delete;

  // Loads the plug-in's descriptor (false, with the loader's text in `error`, when it cannot).
  bool LoadPlugin(const std::string& path, uint32_t sampleRate, std::string& error);
  // Makes the window and the rows inside `parent` at `rect`.
  bool Create(wxWindow* parent, const CRect& rect);
  void Move(const CRect& rect);
  wxScrolledWindow* GetWindow() const { return m_window; }
  const LADSPA_Descriptor* GetDescriptor() const { return m_descriptor; }

  std::vector<float> GetValues() const;
  // False (nothing changes) when the count differs from the rows.
  bool SetValues(const std::vector<float>& values);
  void ResetAll();
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CPluginParamRow& Row(int index) { return m_rows[static_cast<size_t>(index)]; }
  // Writes a value into a row's edit and moves its slider.
  void SetValue(int row, double value);

 private:
  void Layout();
  // Shows each name whole, or shortened when the name column is narrower than it.
  void FitNames(int width);
  void OnSlider(int row);
  void OnEditDone(int row);

  engine::CLadspaPlugin m_plugin;  // the library; never instantiated here
  const LADSPA_Descriptor* m_descriptor = nullptr;
  uint32_t m_sampleRate = 0;
  wxScrolledWindow* m_window = nullptr;
  std::vector<CPluginParamRow> m_rows;
  int m_nameWidth = 0;        // of the widest label
  int m_shownNameWidth = -1;  // of the name column the names were last fitted to
  int m_lowerWidth = 0;
  int m_upperWidth = 0;
};

class CPluginParamDlg : public CPersistDlg {
 public:
  enum { IDC_PLUGIN_INFO = 1117, IDC_PLUGIN_RESET = 1118, IDC_PLUGIN_VIEW_FRAME = 1119 };

  // `values`: the values to start from (ignored unless one per row), and the result after OK.
  CPluginParamDlg(const std::string& path, uint32_t sampleRate, std::vector<float>* values,
                  CWnd* parent = nullptr);

  CPluginParamView& View() { return m_view; }
  // The text the Info button shows.
  std::string GetInfoText() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  void OnInfo();
  void OnReset();
  CRect ViewRect() const;

  std::string m_path;
  uint32_t m_sampleRate;
  std::vector<float>* m_values;
  CPluginParamView m_view;
  CCtrlResize m_buttons;  // kept at their distances from the bottom and side edges
  CRect m_frameMargins;   // the placeholder's distances from the client edges
};

}  // namespace sondrix
