/*
 * Puts edits, additions, removals and moves of records into the undo history as commands that hand
 * the work to the document. The constructors store a change without applying it, so the document
 * must already be in the state after it. For added and removed records Undo has to come before
 * Redo; from then on the records pass back and forth between document and command, by row numbers
 * fixed at construction.
 */
#include "ui/record_commands.h"

namespace {

QString MoveText(gp::RecordMove how, std::size_t records) {
  switch (how) {
    case gp::RecordMove::Up:
      return "Move Record Up";
    case gp::RecordMove::Down:
      return "Move Record Down";
    case gp::RecordMove::Other:
      break;
  }
  // Only Other depends on the count: 1 gives "Move Record", 3 gives "Move Records". Up and Down
  // keep the singular for any number.
  return records == 1 ? "Move Record" : "Move Records";
}

}  // namespace

// The command keeps a reference to record, not a copy, so the node must outlive it.
EditRecordCommand::EditRecordCommand(gp::PackageDocument& document, const QString& text,
                                     const XmlNode& record, gp::RecordValues before,
                                     gp::RecordValues after)
    : DocumentCommand(document, text),
      record_(record),
      before_(std::move(before)),
      after_(std::move(after)) {}

void EditRecordCommand::Undo(gp::PackageDocument& document) {
  document.RestoreValues(record_, before_);
}

void EditRecordCommand::Redo(gp::PackageDocument& document) {
  document.RestoreValues(record_, after_);
}

AddRecordsCommand::AddRecordsCommand(gp::PackageDocument& document, const QString& text,
                                     int firstRow, int rows, int firstImage, int images,
                                     gp::SettingsEdit strip)
    : DocumentCommand(document, text),
      firstImage_(firstImage),
      images_(images),
      strip_(std::move(strip)) {
  // A firstRow of 5 with 3 rows gives 5, 6 and 7.
  for (int row = firstRow; row < firstRow + rows; ++row) rows_.push_back(row);
}

// The reverse order of Redo: the records leave before the images they point at, and the old strip
// returns last.
void AddRecordsCommand::Undo(gp::PackageDocument& document) {
  records_ = document.TakeRecords(rows_);
  taken_ = document.TakeStripImages(firstImage_, images_);
  if (strip_.OtherStrip) document.RestoreSettings(strip_, true);
  document.SelectRecords({});
}

void AddRecordsCommand::Redo(gp::PackageDocument& document) {
  // The strip and its images first: the records point at them.
  if (strip_.OtherStrip) document.RestoreSettings(strip_, false);
  document.PutBackStripImages(taken_);
  document.PutBackRecords(records_);
}

RemoveRecordsCommand::RemoveRecordsCommand(gp::PackageDocument& document, gp::TakenRecords records)
    : DocumentCommand(document, records.size() == 1 ? "Remove Record" : "Remove Records"),
      records_(std::move(records)) {
  // Reads records_, because the parameter has been moved from by now.
  for (const gp::TakenRecord& record : records_) rows_.push_back(record.Row);
}

void RemoveRecordsCommand::Undo(gp::PackageDocument& document) {
  document.PutBackRecords(records_);
}

void RemoveRecordsCommand::Redo(gp::PackageDocument& document) {
  records_ = document.TakeRecords(rows_);
}

// The base class is initialized first, so MoveText reads the size before change is moved into the
// member.
MoveRecordsCommand::MoveRecordsCommand(gp::PackageDocument& document, gp::OrderChange change,
                                       gp::RecordMove how)
    : DocumentCommand(document, MoveText(how, change.Moved.size())), change_(std::move(change)) {}

void MoveRecordsCommand::Undo(gp::PackageDocument& document) {
  document.RestoreOrder(change_, true);
}

void MoveRecordsCommand::Redo(gp::PackageDocument& document) {
  document.RestoreOrder(change_, false);
}
