/*
 * Keeps a memory device context with a bitmap to draw into off screen. Create must succeed before
 * CreateBitmap, which replaces any earlier bitmap.
 */
#include "sondrix/DoubleBufDC.h"

#include "ui/wnd.h"

namespace sondrix {

CDoubleBufDC::~CDoubleBufDC() {
  DeleteBitmap();
}

BOOL CDoubleBufDC::Create(CWnd* window) {
  if (!window || !window->GetWx()) return FALSE;
  CClientDC client(window);
  if (!CreateCompatibleDC(&client)) return FALSE;
  SelectFont(window->GetFont());
  return TRUE;
}

BOOL CDoubleBufDC::CreateBitmap(int cx, int cy) {
  DeleteBitmap();
  if (!IsMemoryDC() || cx <= 0 || cy <= 0) return FALSE;
  if (!m_bitmap.CreateCompatibleBitmap(this, cx, cy)) return FALSE;
  m_oldBitmap = SelectObject(&m_bitmap);
  m_selected = true;
  return TRUE;
}

void CDoubleBufDC::DeleteBitmap() {
  if (!m_selected) return;
  // The old bitmap goes back first, since a bitmap must not be deleted while a context has it
  // selected.
  SelectObject(m_oldBitmap);
  m_bitmap.DeleteObject();
  m_oldBitmap = nullptr;
  m_selected = false;
}

}  // namespace sondrix
