#include "bar_dock_place.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace ui::detail {

namespace {

constexpr int kSides[] = {wxAUI_DOCK_TOP, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT, wxAUI_DOCK_RIGHT};

bool Horizontal(int direction) {
  return direction == wxAUI_DOCK_TOP || direction == wxAUI_DOCK_BOTTOM;
}

bool MayDockOn(const wxAuiPaneInfo& bar, int direction) {
  switch (direction) {
    case wxAUI_DOCK_TOP: return bar.IsTopDockable();
    case wxAUI_DOCK_BOTTOM: return bar.IsBottomDockable();
    case wxAUI_DOCK_LEFT: return bar.IsLeftDockable();
    case wxAUI_DOCK_RIGHT: return bar.IsRightDockable();
    default: return false;
  }
}

// A row of docked bars on one side, measured from that side's edge inwards.
struct Row {
  int layer = 0;
  int row = 0;
  int from = 0;                            // depth of its outer border
  int to = 0;                              // depth just past its inner border
  std::vector<const wxAuiPaneInfo*> bars;  // in order along the row
  wxRect area;                             // the union of its bars
};

// How far inside the edge of the side a point is (negative: outside it), and where along the
// side it lies.
int DepthOf(int direction, const wxSize& client, const wxPoint& p) {
  switch (direction) {
    case wxAUI_DOCK_TOP: return p.y;
    case wxAUI_DOCK_BOTTOM: return client.y - 1 - p.y;
    case wxAUI_DOCK_LEFT: return p.x;
    default: return client.x - 1 - p.x;
  }
}
int AlongOf(int direction, const wxPoint& p) {
  return Horizontal(direction) ? p.x : p.y;
}

bool Docked(const wxAuiPaneInfo& p) {
  return p.IsShown() && !p.IsFloating() && p.IsToolbar() &&
         std::find(std::begin(kSides), std::end(kSides), p.dock_direction) != std::end(kSides);
}

std::vector<Row> RowsOn(int direction, const wxAuiPaneInfoArray& panes, const wxAuiPaneInfo& bar,
                        const wxSize& client) {
  std::map<std::pair<int, int>, Row> rows;
  for (size_t i = 0; i < panes.GetCount(); ++i) {
    const wxAuiPaneInfo& p = panes[i];
    if (&p == &bar || !Docked(p) || p.dock_direction != direction) continue;
    Row& row = rows[{p.dock_layer, p.dock_row}];
    row.layer = p.dock_layer;
    row.row = p.dock_row;
    row.area = row.bars.empty() ? p.rect : row.area.Union(p.rect);
    row.bars.push_back(&p);
  }
  std::vector<Row> sorted;
  for (auto& [key, row] : rows) {
    const wxRect& a = row.area;
    const int d1 = DepthOf(direction, client, a.GetTopLeft());
    const int d2 = DepthOf(direction, client, a.GetBottomRight());
    row.from = std::min(d1, d2);
    row.to = std::max(d1, d2) + 1;
    std::sort(row.bars.begin(), row.bars.end(), [direction](auto* a, auto* b) {
      return AlongOf(direction, a->rect.GetTopLeft()) < AlongOf(direction, b->rect.GetTopLeft());
    });
    sorted.push_back(std::move(row));
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Row& a, const Row& b) { return a.from < b.from; });
  return sorted;
}

// The outline of a bar starting at `along` in a band from depth `depth` inwards.
wxRect OutlineAt(int direction, const wxSize& client, const wxSize& barSize, int depth, int along) {
  const wxSize& size = barSize;
  switch (direction) {
    case wxAUI_DOCK_TOP: return wxRect(along, depth, size.x, size.y);
    case wxAUI_DOCK_BOTTOM: return wxRect(along, client.y - depth - size.y, size.x, size.y);
    case wxAUI_DOCK_LEFT: return wxRect(depth, along, size.x, size.y);
    default: return wxRect(client.x - depth - size.x, along, size.x, size.y);
  }
}

// Where the rows of a side start along it: a left or right row of a layer starts below the top
// rows of that layer and the layers outside it, a top or bottom row at the window's edge.
int RowStart(int direction, int layer, const wxAuiPaneInfoArray& panes, const wxAuiPaneInfo& bar) {
  if (Horizontal(direction)) return 0;
  int start = 0;
  for (size_t i = 0; i < panes.GetCount(); ++i) {
    const wxAuiPaneInfo& p = panes[i];
    if (&p != &bar && p.IsShown() && !p.IsFloating() && p.dock_direction == wxAUI_DOCK_TOP &&
        p.dock_layer >= layer)
      start = std::max(start, p.rect.GetBottom() + 1);
  }
  return start;
}

std::optional<BarDockPlace> IntoRow(int direction, const Row& row, const wxSize& client,
                                    const wxPoint& pointer, const wxSize& barSize, int rowStart) {
  BarDockPlace place;
  place.direction = direction;
  place.layer = row.layer;
  place.row = row.row;
  const int along = AlongOf(direction, pointer);
  int start = AlongOf(direction, row.area.GetTopLeft());
  for (const wxAuiPaneInfo* p : row.bars) {
    const wxRect& r = p->rect;
    const int centre = Horizontal(direction) ? r.x + r.width / 2 : r.y + r.height / 2;
    if (centre >= along) break;
    ++place.index;
    start = Horizontal(direction) ? r.GetRight() + 1 : r.GetBottom() + 1;
  }
  if (place.index == 0) start = rowStart;
  place.outline = OutlineAt(direction, client, barSize, row.from, start);
  return place;
}

std::optional<BarDockPlace> NewRow(int direction, int layer, int row, int depth,
                                   const wxSize& client, const wxSize& barSize, int rowStart) {
  BarDockPlace place;
  place.direction = direction;
  place.layer = layer;
  place.row = row;
  place.newRow = true;
  place.outline = OutlineAt(direction, client, barSize, depth, rowStart);
  return place;
}

}  // namespace

std::optional<BarDockPlace> FindBarDockPlace(const wxAuiPaneInfoArray& panes,
                                             const wxAuiPaneInfo& bar, const wxSize& client,
                                             const wxPoint& pointer, const BarSizes& barSizes,
                                             int reach) {
  // First a row the pointer is over, then the nearest side the pointer is near.
  std::optional<BarDockPlace> nearest;
  int nearestDistance = 0;
  for (int direction : kSides) {
    if (!MayDockOn(bar, direction)) continue;
    const wxSize& barSize = Horizontal(direction) ? barSizes.lying : barSizes.upright;
    const int along = AlongOf(direction, pointer);
    const int length = Horizontal(direction) ? client.x : client.y;
    if (along < 0 || along >= length) continue;
    const int depth = DepthOf(direction, client, pointer);
    const std::vector<Row> rows = RowsOn(direction, panes, bar, client);
    for (const Row& row : rows)
      if (depth >= row.from && depth < row.to)
        return IntoRow(direction, row, client, pointer, barSize,
                       RowStart(direction, row.layer, panes, bar));
    std::optional<BarDockPlace> candidate;
    int distance = 0;
    if (rows.empty()) {
      if (depth >= -reach && depth < reach) {
        candidate = NewRow(direction, bar.dock_layer, 0, 0, client, barSize,
                           RowStart(direction, bar.dock_layer, panes, bar));
        distance = std::abs(depth);
      }
    } else if (depth >= -reach && depth < rows.front().from) {
      // Just outside the edge, or between it and the outermost row: a row at the edge.
      candidate = NewRow(direction, rows.front().layer, rows.front().row, 0, client, barSize,
                         RowStart(direction, rows.front().layer, panes, bar));
      distance = std::abs(depth);
    } else if (depth >= rows.back().to && depth < rows.back().to + reach) {
      // Just beyond the innermost row: a row of its own there.
      candidate = NewRow(direction, rows.back().layer, rows.back().row + 1, rows.back().to, client,
                         barSize, RowStart(direction, rows.back().layer, panes, bar));
      distance = depth - rows.back().to;
    }
    if (candidate && (!nearest || distance < nearestDistance)) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  return nearest;
}

void DockBarAt(wxAuiPaneInfoArray& panes, wxAuiPaneInfo& bar, const BarDockPlace& place) {
  const auto inRow = [&](const wxAuiPaneInfo& p) {
    return &p != &bar && !p.IsFloating() && p.dock_direction == place.direction &&
           p.dock_layer == place.layer;
  };
  if (place.newRow) {
    for (size_t i = 0; i < panes.GetCount(); ++i)
      if (inRow(panes[i]) && panes[i].dock_row >= place.row) ++panes[i].dock_row;
    bar.Dock().Direction(place.direction).Layer(place.layer).Row(place.row).Position(0);
    return;
  }
  // The row's bars in their order, the bar put in at its index, then numbered afresh: a bar's
  // position in a row of bars is where it starts at the least, so 0, 1, 2 ... packs them.
  std::vector<wxAuiPaneInfo*> row;
  for (size_t i = 0; i < panes.GetCount(); ++i)
    if (inRow(panes[i]) && panes[i].dock_row == place.row) row.push_back(&panes[i]);
  std::stable_sort(row.begin(), row.end(), [](const wxAuiPaneInfo* a, const wxAuiPaneInfo* b) {
    return std::tie(a->dock_pos, a->rect.x, a->rect.y) <
           std::tie(b->dock_pos, b->rect.x, b->rect.y);
  });
  bar.Dock().Direction(place.direction).Layer(place.layer).Row(place.row);
  row.insert(row.begin() + std::clamp<std::ptrdiff_t>(place.index, 0, row.size()), &bar);
  for (size_t i = 0; i < row.size(); ++i) row[i]->dock_pos = static_cast<int>(i);
}

void DockBarBack(wxAuiPaneInfoArray& panes, wxAuiPaneInfo& bar) {
  if (std::find(std::begin(kSides), std::end(kSides), bar.dock_direction) != std::end(kSides) &&
      MayDockOn(bar, bar.dock_direction)) {
    bar.Dock();
    return;
  }
  for (int direction : kSides) {
    if (!MayDockOn(bar, direction)) continue;
    int row = 0;
    for (size_t i = 0; i < panes.GetCount(); ++i) {
      const wxAuiPaneInfo& p = panes[i];
      if (&p != &bar && !p.IsFloating() && p.dock_direction == direction &&
          p.dock_layer == bar.dock_layer)
        row = std::max(row, p.dock_row + 1);
    }
    bar.Dock().Direction(direction).Row(row).Position(0);
    return;
  }
}

}  // namespace ui::detail
