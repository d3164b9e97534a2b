/*
 * The records belong to this command while removed; Undo returns them and Redo takes the same rows
 * again.
 */
#include "editing/commands/remove_records_command.h"

#include <utility>

#include "editing/package_document.h"

namespace gp {

RemoveRecordsCommand::RemoveRecordsCommand(TakenRecords records)
    : DocumentCommand(records.size() == 1 ? "Remove Record" : "Remove Records"),
      records_(std::move(records)) {
  // Reads records_, because the parameter has already been moved from.
  for (const TakenRecord& record : records_) rows_.push_back(record.Row);
}

void RemoveRecordsCommand::Undo(PackageDocument& document) { document.PutBackRecords(records_); }

void RemoveRecordsCommand::Redo(PackageDocument& document) {
  records_ = document.TakeRecords(rows_);
}

}  // namespace gp
