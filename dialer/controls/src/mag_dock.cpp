/*
 * Works out where a window sits when it docks beside an owner window, using rectangle arithmetic
 * alone. ChooseDockSide tests a dragged rectangle against the zones of InDockZone, and the side it
 * returns is the code that the placing functions switch on. GlueToOwner reports an offset along
 * the owner's side, which PlaceOnShow takes back with the same sign, while MoveAttached keeps its
 * own in AttachedPlacement. KeepOnWorkArea corrects a placed rectangle that would leave the work
 * area.
 */
#include "dialer/controls/mag_dock.h"

#include <algorithm>

namespace dialer::controls {

namespace {

bool Within(int v, int low, int high) {
  return v >= low && v <= high;
}

// The point lies on the window edge that would touch the owner, so docking at the owner's right
// measures from the window's left edge.
CPoint TestPoint(int side, const CRect& r) {
  switch (side) {
    case kDockRight: return {r.left, (r.top + r.bottom) / 2};  // left edge's midpoint
    case kDockLeft: return {r.right, (r.top + r.bottom) / 2};  // right edge's midpoint
    case kDockTop: return {(r.left + r.right) / 2, r.bottom};  // bottom edge's midpoint
    case kDockBottom: return {(r.left + r.right) / 2, r.top};  // top edge's midpoint
    default: return {};
  }
}

CRect SameSizeAt(const CRect& r, int left, int top) {
  return CRect(left, top, left + r.Width(), top + r.Height());
}

bool Inside(const CRect& r, const CRect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

// The position on [low, high) closest to `at` for a length `size` (the low end when it is longer).
int Clamp(int at, int size, int low, int high) {
  // The minimum comes first so that the low end wins when the length does not fit: at 50 with size
  // 300 on [0, 200) gives -100, then 0.
  return std::max(low, std::min(at, high - size));
}

// Slid along the owner's side (down or up for the left and right sides, sideways for top and
// bottom) so that it lies within the work area in that direction.
CRect SlideAlongSide(int side, const CRect& r, const CRect& area) {
  if (side == kDockLeft || side == kDockRight)
    return SameSizeAt(r, r.left, Clamp(r.top, r.Height(), area.top, area.bottom));
  return SameSizeAt(r, Clamp(r.left, r.Width(), area.left, area.right), r.top);
}

// The same rectangle beside the owner's opposite side.
CRect Mirrored(int side, const CRect& r, const CRect& owner) {
  switch (side) {
    case kDockRight: return SameSizeAt(r, owner.left - r.Width(), r.top);
    case kDockLeft: return SameSizeAt(r, owner.right, r.top);
    case kDockTop: return SameSizeAt(r, r.left, owner.bottom);
    case kDockBottom: return SameSizeAt(r, r.left, owner.top - r.Height());
    default: return r;
  }
}

}  // namespace

bool InDockZone(int side, const CRect& proposed, const CRect& o) {
  const CPoint p = TestPoint(side, proposed);
  const int z = kDockZone;
  switch (side) {
    case kDockRight:
      return Within(p.x, o.right - z, o.right + z) && Within(p.y, o.top - z, o.bottom + z);
    case kDockLeft:
      return Within(p.x, o.left - z, o.left + z) && Within(p.y, o.top - z, o.bottom + z);
    case kDockTop: return Within(p.x, o.left - z, o.right + z) && Within(p.y, o.top - z, o.top + z);
    case kDockBottom:
      return Within(p.x, o.left - z, o.right + z) && Within(p.y, o.bottom - z, o.bottom + z);
    default: return false;
  }
}

// Where zones overlap near a corner the later side in the loop wins, so bottom beats top and both
// beat left and right.
int ChooseDockSide(const CRect& proposed, const CRect& owner, int allowedSide) {
  int chosen = kDockNone;
  for (int side : {kDockRight, kDockLeft, kDockTop, kDockBottom}) {
    if (allowedSide != kDockAny && allowedSide != side) continue;
    if (InDockZone(side, proposed, owner)) chosen = side;
  }
  return chosen;
}

CRect MoveAttached(AttachedPlacement& e, const CRect& r, const CRect& c, int gapX, int offsetY) {
  auto capture = [&](int value) {
    if (!e.offsetCaptured) {
      e.offset = value;
      e.offsetCaptured = true;
    }
  };
  switch (e.side) {
    case kDockLeft:
      capture(r.top - c.top);
      return SameSizeAt(c, r.left - c.Width(), r.top - e.offset);
    case kDockRight: return SameSizeAt(c, r.right + gapX, r.top + offsetY);
    case kDockTop:
      capture(r.left - c.left);
      return SameSizeAt(c, r.left + gapX - e.offset, r.top - c.Height());
    case kDockBottom: capture(r.left - c.left); return SameSizeAt(c, r.left - e.offset, r.bottom);
    default: return c;
  }
}

CRect GlueToOwner(int side, const CRect& c, const CRect& o, const CRect& requested, int gapX,
                  int offsetY, int* offsetAlongSide) {
  int along = 0;
  CRect result = requested;
  switch (side) {
    case kDockRight:
      along = o.top - c.top;
      result = SameSizeAt(c, o.right + gapX, o.top + offsetY);
      break;
    case kDockLeft:
      along = o.top - c.top;
      result = SameSizeAt(c, o.left - c.Width(), requested.top);
      break;
    case kDockTop:
      along = o.left - c.left;
      result = SameSizeAt(c, requested.left, o.top - c.Height());
      break;
    case kDockBottom:
      along = o.left - c.left;
      result = SameSizeAt(c, requested.left, o.bottom);
      break;
    // An unknown side returns before the offset is written, so the caller's value stays as it was.
    default: return requested;
  }
  if (offsetAlongSide) *offsetAlongSide = along;
  return result;
}

// `along` is the owner's position minus the window's, hence the subtraction: o.top 200 with along
// -40 gives 240.
CRect PlaceOnShow(int side, const CRect& c, const CRect& o, int gapX, int offsetY, int along) {
  switch (side) {
    case kDockLeft: return SameSizeAt(c, o.left - c.Width(), o.top - along);
    case kDockRight: return SameSizeAt(c, o.right + gapX, o.top + offsetY - along);
    case kDockTop: return SameSizeAt(c, o.left - along, o.top - c.Height());
    case kDockBottom: return SameSizeAt(c, o.left - along, o.bottom);
    default: return c;
  }
}

// Tries the least disturbing fix first: slide along the side, then the opposite side. With an area
// of 0 to 1000 and an owner ending at 980, a window 100 wide does not fit on the right and is
// tried on the left.
CRect KeepOnWorkArea(int side, const CRect& placed, const CRect& owner, const CRect& area) {
  if (area.IsRectEmpty()) return placed;
  const CRect along = SlideAlongSide(side, placed, area);
  if (Inside(along, area)) return along;
  const CRect other = SlideAlongSide(side, Mirrored(side, placed, owner), area);
  if (Inside(other, area)) return other;
  // Neither side fits, so staying on the work area takes priority and the window may cover the
  // owner.
  return SameSizeAt(placed, Clamp(placed.left, placed.Width(), area.left, area.right),
                    Clamp(placed.top, placed.Height(), area.top, area.bottom));
}

}  // namespace dialer::controls
