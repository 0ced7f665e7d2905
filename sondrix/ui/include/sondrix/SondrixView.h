// The view of a wave document: one horizontal band per channel with time running left to
// right, each pixel column drawn as the span between its smallest and largest sample from a
// display cache. It scrolls over waves wider than a scroll bar can count, zooms in time and per
// channel in amplitude, and turns mouse and keys into cursor moves, selections, channel
// selections and band resizing. The geometry and rules live in CWaveViewModel; the time ruler
// and the channel bar of the document window follow the view's zoom, scroll and bands.
#pragma once

#include "sondrix/EditCommandRules.h"
#include "sondrix/WaveDisplayCache.h"
#include "sondrix/WaveEditor.h"
#include "sondrix/WavePainter.h"
#include "sondrix/WaveViewModel.h"
#include "ui/docview.h"
#include "ui/types.h"

#include <memory>
#include <vector>

class CStatic;

namespace sondrix {

class CSondrixDoc;
class CTimeRulerCtrl;
class CChannelBar;
class COptionsInfo;

class CSondrixView : public CView {
 public:
  // Update hints, or-ed together.
  enum : LPARAM { HINT_WAVE = 1, HINT_TIME_UNIT = 2, HINT_CHANNELS = 4, HINT_CHANNEL_NAMES = 8 };
  // Passed as the object of HINT_WAVE after an edit of frames [first, last): only the columns
  // those frames fall into are rescanned.
  struct FrameRange {
    int64_t first = 0;
    int64_t last = 0;
  };
  // Drag modes of the left button.
  enum {
    DRAG_NONE,
    DRAG_PRESSED,
    DRAG_SELECTION,
    DRAG_SPLITTER,
    DRAG_CHANNEL_PRESSED,
    DRAG_CHANNELS
  };
  static constexpr UINT_PTR kAutoScrollTimer = 1789;

  CSondrixView();
  ~CSondrixView() override;

  CSondrixDoc* GetDocument() const;
  BOOL CreateView(CWnd* parent) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, void* object) override;
  void OnDraw(CDC* dc) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;

  // --- the document window binds these right after creation -----------------------------------
  void SetTimeRuler(CTimeRulerCtrl* ruler) { m_pTimeRuler = ruler; }
  void SetChannelBar(CChannelBar* bar) { m_pChannelBar = bar; }
  CTimeRulerCtrl* GetTimeRuler() const { return m_pTimeRuler; }
  CChannelBar* GetChannelBar() const { return m_pChannelBar; }

  const CWaveViewModel& GetModel() const { return m_model; }
  const CWaveDisplayCache& GetCache() const { return m_cache; }
  // (smaller of client width and total width, client height).
  CSize GetDrawSize() const;
  int GetRulerOffset() const { return m_rulerOffset; }
  int GetDragMode() const { return m_dragMode; }
  bool IsFitPending() const { return m_fitPending; }

  // --- horizontal zoom and scrolling -----------------------------------------------------------
  bool SetZoom(double anchorX, double zoom);
  void StepZoom(double anchorX, bool zoomIn);
  void FitInWindow();
  void ScrollToPosition(int64_t origin);
  void ScrollBy(ScrollCode code, uint32_t thumb = 0);
  void EnsureVisible(double frame, bool center);
  void UpdateRulerOffset();

  // --- cursor and selection: the view's own, and the user's changes (clamped to the wave) ------
  void SetNow(double frame);
  void SetSelection(double start, double end);
  void UserSetNow(double frame, bool center = false);
  void UserSetSelection(double start, double end);

  // --- channels --------------------------------------------------------------------------------
  bool SetChannelZoom(int channel, double zoom);
  void SetChannelOrigin(int channel, double origin);
  bool SetChannelZoomAt(int channel, int y, double zoom);
  void StepChannelZoom(int channel, bool zoomIn);
  void StepChannelZoomAt(int channel, int y, bool zoomIn);
  void MaximizeChannel(int channel);
  void FitVertically();
  void RebuildChannels();
  void LayoutChannels(int height);
  void ShowChannelNames(bool show);
  bool AreChannelNamesShown() const { return m_showNames; }
  void InvalidateChannel(int channel);
  void SetChannelSelected(int channel, bool selected);
  void SetChannelSelection(const std::vector<uint8_t>* flags);

  // --- input -----------------------------------------------------------------------------------
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnCancelMode() override;
  // The mouse wheel: Ctrl zooms time, Shift zooms the channel under the pointer, else scrolls.
  void OnMouseWheel(bool ctrl, bool shift, int delta, int linesPerNotch, CPoint point);
  // Opens the context menu at the client point; (-1, -1) stands for the keyboard (the centre).
  void OnContextMenu(CPoint client);
  // Where the context menu's commands act; (-1, -1) stands for the view's centre.
  void SetContextPoint(CPoint client);
  // Runs a context-menu command at the context point.
  void RunContextCommand(UINT id);
  CPoint GetContextPoint() const { return m_contextPoint; }

  // Paints the client rectangle into the picture (the paint copies it to the screen).
  void Render(CPixelImage& image, const CRect& clip) const;
  void RefreshWave();

  // --- edits, clipboard, undo and the Audio menu (SondrixViewEdit.cpp) -------------------------
  // The document's edits through this view; null before the view has its document.
  CWaveEditor* GetEditor() const { return m_editor.get(); }
  // Binds the document's undo manager to this view's editor (the child frame does so when the
  // view is activated), so that the history bar's jumps act through this window.
  void BindUndoManager();
  // Runs plug-in command `command` (0xD000 + index): its parameter dialog, then the plug-in.
  bool ApplyPlugin(UINT command);

 private:
  void MapEditCommands();
  // What the rules of the edit and context-menu commands look at now.
  EditCommandContext EditContext() const;
  void BindEditor();
  void ReleaseEditor();
  std::unique_ptr<IWaveEditView> m_editHost;  // a CViewEditHost
  std::unique_ptr<CWaveEditor> m_editor;

  const COptionsInfo& Options() const;
  void EndDrag();
  void UpdateScrollBar();
  void UpdateRulerZoom();
  void UpdateTimeUnit();
  void RefreshFrames(const FrameRange& range);
  void FillColumns(int x1, int x2);
  void UpdateChannelRuler(int channel);
  void UpdateAllChannelRulers();
  void HideCaptions(bool hide);
  void BuildCaptions();
  void MoveCaption(int channel);
  void DragSelectionTo(int x);
  void UpdateAutoScroll(CPoint client);
  void InvalidateColumns(int x1, int x2);
  LRESULT OnInitialFitMessage(WPARAM, LPARAM);
  void MapCommands();

  CWaveViewModel m_model;
  CWaveDisplayCache m_cache;
  mutable CPixelImage m_image;
  CTimeRulerCtrl* m_pTimeRuler = nullptr;
  CChannelBar* m_pChannelBar = nullptr;
  std::vector<std::unique_ptr<CStatic>> m_captions;
  int m_rulerOffset = 0;
  bool m_zooming = false;
  bool m_fitPending = false;
  bool m_showNames = false;
  bool m_tracked = false;
  int m_dragMode = DRAG_NONE;
  CPoint m_down;
  int m_dragIndex = 0;  // splitter (mode 3) or anchor channel (modes 4, 5)
  int m_grabOffset = 0;
  double m_anchor = 0;
  int m_autoScroll = 0;
  CPoint m_contextPoint;
};

}  // namespace sondrix
