// The view of a document: draws the wave's outline, one column of the window per stretch of
// frames (each channel in a band of its own).
#pragma once

#include "sondrix/engine_names.h"
#include "ui/docview.h"

namespace sondrix {

class CSondrixDoc;

class CSondrixView : public CView {
 public:
  CSondrixDoc* GetDocument() const;
  void OnDraw(CDC* dc) override;
};

}  // namespace sondrix
