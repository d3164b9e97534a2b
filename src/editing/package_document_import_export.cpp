// Import Items and Export Items: the file dialogs and what the open package sees of them; the
// copying itself is import_export.cpp's.

#include "editing/commands/add_records_command.h"
#include "editing/import_export.h"
#include "editing/package_document.h"
#include "platform/system/system.h"
#include "storage/xml_data_file.h"

namespace gp {

namespace {

// Both commands start in LastOpened's folder with no file name, when there is one.
void PointAtLastOpened(FileDialogState& dialog, const std::string& lastOpened) {
  if (lastOpened.empty()) return;
  dialog.FileName.clear();
  dialog.InitialDir = sys::FromPath(sys::ToPath(lastOpened).parent_path());
}

}  // namespace

void PackageDocument::ImportFromPackage() {
  if (!dataBase_) return;
  PointAtLastOpened(openDialog_, lastOpened_);
  const std::optional<std::string> file = prompts_.ChooseOpenFile(openDialog_);
  if (!file) return;
  // The package counts as changed from here on, whatever follows, unless the user cancels the
  // import when asked about a damaged file: then nothing happened.
  const bool wasModified = modified_;
  const int firstRow = RowCount();
  const int firstImage = strip_.Count();
  SetModified();
  if (ImportPackage(*dataBase_, strip_, workingList_, *file,
                    [this](const PackageDamage& damage) { return AcceptDamage(damage); }) < 0) {
    modified_ = wasModified;
    return;
  }
  FillRecordList();
  RebuildThumbnails();
  CommandDone(std::make_unique<AddRecordsCommand>(kImportRecordsText, firstRow,
                                                  RowCount() - firstRow, firstImage,
                                                  strip_.Count() - firstImage));
}

void PackageDocument::ExportSelectedRecords(const std::string& today) {
  if (!dataBase_ || !CanExport()) return;
  PointAtLastOpened(saveDialog_, lastOpened_);
  const std::optional<std::string> file = prompts_.ChooseSaveFile(saveDialog_);
  if (!file) return;
  std::vector<const XmlNode*> records;
  for (int row : SelectedRows()) records.push_back(rows_[row].Record);
  // Exporting onto the package's own file is this program's write, not another's: the next save
  // writes the package back over it without asking.
  const bool ownFileAsSeen = stamp_ && *file == stampedFile_ && fs::StampOf(*file) == stamp_;
  ExportRecords(records, strip_, workingList_, *file, today, [this](const PackageDamage& damage) {
    return prompts_.ConfirmReplaceDamaged(damage);
  });
  if (ownFileAsSeen) stamp_ = fs::StampOf(*file);
}

}  // namespace gp
