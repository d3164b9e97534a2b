/*
 * Undo moves the added records and images out of the document into this command, and Redo puts
 * them back, so Redo relies on an Undo having filled records_ and taken_.
 */
#include "editing/commands/add_records_command.h"

#include <utility>

#include "editing/package_document.h"

namespace gp {

AddRecordsCommand::AddRecordsCommand(std::string text, int firstRow, int rows, int firstImage,
                                     int images, SettingsEdit strip)
    : DocumentCommand(std::move(text)),
      firstImage_(firstImage),
      images_(images),
      strip_(std::move(strip)) {
  // Row numbers, not nodes, are kept: firstRow 5 with 3 rows gives 5, 6, 7.
  for (int row = firstRow; row < firstRow + rows; ++row) rows_.push_back(row);
}

void AddRecordsCommand::Undo(PackageDocument& document) {
  records_ = document.TakeRecords(rows_);
  taken_ = document.TakeStripImages(firstImage_, images_);
  // Swapped last, once the added images have left the strip made for them.
  if (strip_.OtherStrip) document.RestoreSettings(strip_, true);
  document.SelectRecords({});
}

void AddRecordsCommand::Redo(PackageDocument& document) {
  // The strip and its images first: the records point at them.
  if (strip_.OtherStrip) document.RestoreSettings(strip_, false);
  document.PutBackStripImages(taken_);
  document.PutBackRecords(records_);
}

}  // namespace gp
