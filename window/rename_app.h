// CRenameApp: the application object; shows the main window modally.
#pragma once

#include "ui/app.h"

class CRenameApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

extern CRenameApp theApp;
