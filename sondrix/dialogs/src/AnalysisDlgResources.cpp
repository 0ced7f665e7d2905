/*
 * Registers the templates of the metadata and peak statistics dialogs, each written as one
 * aggregate of caption, size, style and items. Registration runs once per process however often it
 * is called, after the shared resources, and must come before either dialog is created.
 */
#include "sondrix/AnalysisDlgResources.h"

#include "sondrix/MetadataDlg.h"
#include "sondrix/PeakStatsDlg.h"
#include "sondrix/Resources.h"

#include "ui/resources.h"

#include <mutex>

namespace sondrix {

namespace {

using K = DlgItemKind;

constexpr DWORD kSizable = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

DialogTemplate MetadataTemplate() {
  using D = CMetadataDlg;
  return {"Metadata",
          260,
          180,
          kSizable,
          0,
          {
              {K::ListView, D::IDC_METADATA_LIST, "", 7, 7, 246, 146, LVS_REPORT | LVS_SINGLESEL},
              {K::Button, D::IDC_METADATA_CLEAR, "&Clear", 7, 159, 50, 14},
              {K::Button, IDOK, "OK", 149, 159, 50, 14, BS_DEFPUSHBUTTON},
              {K::Button, IDCANCEL, "Cancel", 203, 159, 50, 14},
          }};
}

// The list covers the full 370 by 90 area and there is no button, so the template offers only the
// caption's system menu for closing.
DialogTemplate PeakStatsTemplate() {
  return {"Peak Statistics",
          370,
          90,
          kSizable,
          0,
          {
              {K::ListView, CPeakStatsDlg::IDC_PEAK_STATS_LIST, "", 0, 0, 370, 90,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
          }};
}

}  // namespace

void RegisterAnalysisDlgResources() {
  RegisterResources();
  static std::once_flag once;
  std::call_once(once, [] {
    ui::Resources& r = ui::GetResources();
    r.AddDialog(IDD_METADATA, MetadataTemplate());
    r.AddDialog(IDD_PEAK_STATS, PeakStatsTemplate());
  });
}

}  // namespace sondrix
