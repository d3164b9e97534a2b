// The dialogs the main window opens besides the package options: the expression tool and About.

#include "about_dialog.h"
#include "main_window.h"

void TfrmMain::actnAboutExecute() {
  Run([this] { ShowAbout(AppSettings.get()); });
}

void TfrmMain::actnRegExpToolExecute() {}
