// CLumtrexApp: the import program's application object. It shows the main dialog modally and
// ends when the dialog closes.
#pragma once

#include "ui/app.h"

class CLumtrexApp : public CWinAppEx {
 public:
  CLumtrexApp() : CWinAppEx("Lumtrex") {}
  BOOL InitInstance() override;
};
