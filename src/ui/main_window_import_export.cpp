// Export Items and Import Items.

#include <QLocale>

#include "ui/main_window.h"

void MainWindow::ExportSelectedRecords() {
  // The export date is written in the user's short date format, in the package's code page.
  const std::string today = FromScreen(QLocale::system().toString(Today(), QLocale::ShortFormat));
  Run([this, &today] { document_->ExportSelectedRecords(today); });
}

void MainWindow::ImportFromPackage() {
  Run([this] { document_->ImportFromPackage(); });
}
