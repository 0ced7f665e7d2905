// A memory drawing context with its own off-screen bitmap: controls that redraw often compose a
// frame in it and copy it to the window in one step, so the window never flickers.
#pragma once

#include "ui/gdi.h"

class CWnd;

namespace sondrix {

class CDoubleBufDC : public CDC {
 public:
  CDoubleBufDC() = default;
  ~CDoubleBufDC() override;

  // Makes this a memory context for the window.
  BOOL Create(CWnd* window);
  // Frees the off-screen bitmap, then makes one of cx × cy pixels and selects it; FALSE (no own
  // bitmap) when it cannot be made, a zero size included.
  BOOL CreateBitmap(int cx, int cy);
  // Selects the earlier bitmap back and frees the own one.
  void DeleteBitmap();
  bool HasBitmap() const { return m_selected; }
  CSize GetBitmapSize() const { return m_bitmap.GetSize(); }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  bool m_selected = false;
};

}  // namespace sondrix
