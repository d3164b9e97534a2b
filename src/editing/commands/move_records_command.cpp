/*
 * Keeps one OrderChange and applies it in either direction, the flag true meaning back to the
 * order before the move.
 */
#include "editing/commands/move_records_command.h"

#include <cstddef>
#include <utility>

#include "editing/package_document.h"

namespace gp {

namespace {

const char* MoveText(RecordMove how, std::size_t records) {
  switch (how) {
    case RecordMove::Up:
      return "Move Record Up";
    case RecordMove::Down:
      return "Move Record Down";
    case RecordMove::Other:
      break;
  }
  // Reached for Other alone: one moved record gives the singular, any other count the plural.
  return records == 1 ? "Move Record" : "Move Records";
}

}  // namespace

// The moved records are counted before change is moved into change_, as the base is initialised
// first.
MoveRecordsCommand::MoveRecordsCommand(OrderChange change, RecordMove how)
    : DocumentCommand(MoveText(how, change.Moved.size())), change_(std::move(change)) {}

void MoveRecordsCommand::Undo(PackageDocument& document) { document.RestoreOrder(change_, true); }

void MoveRecordsCommand::Redo(PackageDocument& document) { document.RestoreOrder(change_, false); }

}  // namespace gp
