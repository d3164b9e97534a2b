// Appending records made elsewhere: the document's side of theme imports and of records made
// from picture files.
#include "editing/commands/add_records_command.h"
#include "editing/package_document.h"
#include "storage/xml_data_file.h"

namespace gp {

void PackageDocument::AppendRecords(const std::function<void(XmlDataFile&, ImageList&)>& append,
                                    std::optional<StripSize> emptyStrip) {
  if (!dataBase_) return;
  SetModified();
  const int firstRow = RowCount();
  const int firstImage = strip_.Count();
  // A strip made anew keeps the one it replaced, for Undo, as a size change does.
  SettingsEdit strip;
  if (emptyStrip && strip_.Count() == 0) strip = MakeEmptyStripAnew(*emptyStrip, true);
  // What went in before a failure (running out of memory midway) stays: it is shown and taken
  // back by Undo like a whole append, and the failure still reaches the caller.
  auto finish = [&] {
    FillRecordList();
    RebuildThumbnails();
    CommandDone(std::make_unique<AddRecordsCommand>(kAddRecordsText, firstRow,
                                                    RowCount() - firstRow, firstImage,
                                                    strip_.Count() - firstImage, std::move(strip)));
  };
  try {
    append(*dataBase_, strip_);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace gp
