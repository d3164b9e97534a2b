// Export Items and Import Items.

#include <QLocale>

#include "ui/main_window.h"

void TfrmMain::actnExportExecute() {
  // The export date is written in the user's short date format, in the package's code page.
  const std::string today = FromScreen(QLocale::system().toString(Today(), QLocale::ShortFormat));
  Run([this, &today] { document_->actnExportExecute(today); });
}

void TfrmMain::actnImportExecute() {
  Run([this] { document_->actnImportExecute(); });
}
