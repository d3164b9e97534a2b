// Export Items and Import Items.

#include "main_window.h"

void TfrmMain::actnExportExecute() {}
void TfrmMain::actnImportExecute() {}
