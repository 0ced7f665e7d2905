// The transport bar's Play place: while playback runs it holds the Pause button, otherwise the
// Play button; the frame swaps them whenever the playing state may have changed.
#include "sondrix/MainFrame.h"
#include "sondrix/TransportBarTools.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>

namespace sondrix {

namespace {

constexpr int kToolSize = 16;

// The theme's symbolic picture, as for the other transport tools, else its coloured one;
// without either, the stock arrow for Play and two drawn bars for Pause (the stock set has no
// pause picture).
wxBitmap PlayToolBitmap(const TransportPlayTool& tool) {
  const wxSize size(kToolSize, kToolSize);
  wxBitmap bitmap =
      wxArtProvider::GetBitmap(std::string(tool.theme) + "-symbolic", wxART_TOOLBAR, size);
  if (bitmap.IsOk()) return bitmap;
  bitmap = wxArtProvider::GetBitmap(tool.theme, wxART_TOOLBAR, size);
  if (bitmap.IsOk()) return bitmap;
  if (tool.command == PlayPauseTool(false).command) {
    bitmap = wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_TOOLBAR, size);
    if (bitmap.IsOk()) return bitmap;
  }
  wxImage image(kToolSize, kToolSize);
  image.InitAlpha();
  for (int y = 0; y < kToolSize; ++y)
    for (int x = 0; x < kToolSize; ++x) {
      const bool bar = y >= 3 && y <= 12 && ((x >= 4 && x <= 6) || (x >= 9 && x <= 11));
      image.SetRGB(x, y, 0x30, 0x30, 0x30);
      image.SetAlpha(x, y, bar ? 255 : 0);
    }
  return wxBitmap(image);
}

}  // namespace

void CMainFrame::UpdatePlayPauseTool() {
  if (!m_aui) return;
  wxAuiPaneInfo& pane = m_aui->GetPane("Transport");
  auto* bar = pane.IsOk() ? dynamic_cast<wxAuiToolBar*>(pane.window) : nullptr;
  if (!bar) return;
  const bool playing = m_Player.IsPlaying();
  const TransportPlayTool wanted = PlayPauseTool(playing);
  wxAuiToolBarItem* tool = bar->FindTool(ui::WxIdFromCommand(PlayPauseTool(!playing).command));
  if (!tool) return;  // the place already holds the wanted button
  const wxBitmap bitmap = PlayToolBitmap(wanted);
  tool->SetId(ui::WxIdFromCommand(wanted.command));
  tool->SetBitmap(bitmap);
  tool->SetDisabledBitmap(bitmap.ConvertToDisabled());
  tool->SetShortHelp(wanted.tip);
  bar->Realize();
  bar->Refresh(false);
}

}  // namespace sondrix
