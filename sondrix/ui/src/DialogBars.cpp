#include "sondrix/DialogBars.h"

#include "ui/resources.h"

#include <mutex>

namespace sondrix {

void RegisterDialogBarTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    const struct {
      UINT id;
      const char* caption;
    } bars[] = {{IDD_NAVBAR, "Navigation"}, {IDD_VOLUMEBAR, "Volume"}, {IDD_PITCHBAR, "Pitch"}};
    for (const auto& bar : bars) {
      DialogTemplate t;
      t.caption = bar.caption;
      t.cx = 42;
      t.cy = 12;
      t.style = WS_CHILD;
      // The bar's name until its controls take the place.
      DlgItem label;
      label.kind = DlgItemKind::Static;
      label.text = bar.caption;
      label.x = 3;
      label.y = 2;
      label.cx = 38;
      label.cy = 8;
      t.items.push_back(label);
      ui::GetResources().AddDialog(bar.id, t);
    }
  });
}

}  // namespace sondrix
