// The docking geometry of CMagDialog without windows: the 20-pixel zones around an owner's edges,
// which side a dragged dialog docks to, and where docked and attached dialogs are placed.
#pragma once

#include "ui/types.h"

namespace dialer::controls {

constexpr int kDockNone = 0;
constexpr int kDockAny = 1;
constexpr int kDockLeft = 2;
constexpr int kDockRight = 4;
constexpr int kDockTop = 8;
constexpr int kDockBottom = 16;
constexpr int kDockZone = 20;

// Whether the side's test point of the proposed rectangle lies in the side's zone of the owner.
bool InDockZone(int side, const CRect& proposed, const CRect& owner);
// For a dialog that is not docked: the side it docks to (tested right, left, top, bottom; a
// later match wins), or kDockNone. allowedSide 1 lets any side dock, 0 none.
int ChooseDockSide(const CRect& proposed, const CRect& owner, int allowedSide);

// One attached dialog as its holder moves it.
struct AttachedPlacement {
  int side = kDockNone;
  bool offsetCaptured = false;
  int offset = 0;
};
// The attached dialog's new rectangle when its holder moves to `holder`; captures the offset on
// the first move (left, top and bottom sides).
CRect MoveAttached(AttachedPlacement& entry, const CRect& holder, const CRect& current, int gapX,
                   int offsetY);

// WM_WINDOWPOSCHANGING of a docked dialog: the glued rectangle (same size) for the requested
// one; records the offset along the side.
CRect GlueToOwner(int side, const CRect& current, const CRect& owner, const CRect& requested,
                  int gapX, int offsetY, int* offsetAlongSide);
// WM_SHOWWINDOW of a docked dialog: where it appears next to its owner.
CRect PlaceOnShow(int side, const CRect& current, const CRect& owner, int gapX, int offsetY,
                  int offsetAlongSide);

// A docked dialog's rectangle (`placed`, beside its owner on `side`) kept on the work area: slid
// along the owner's side into it when that is enough; else beside the owner's other side when
// there is room there; else moved the least onto the work area, over its owner. A dialog larger
// than the work area keeps its top-left corner on it.
CRect KeepOnWorkArea(int side, const CRect& placed, const CRect& owner, const CRect& workArea);

}  // namespace dialer::controls
