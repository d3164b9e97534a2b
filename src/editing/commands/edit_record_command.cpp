/*
 * Holds a record's values from both sides of an edit; Undo and Redo each write one whole set back,
 * whichever fields differ.
 */
#include "editing/commands/edit_record_command.h"

#include <utility>

#include "editing/package_document.h"

namespace gp {

// The record is kept by reference, not copied, so its node must outlive this command.
EditRecordCommand::EditRecordCommand(std::string text, const XmlNode& record, RecordValues before,
                                     RecordValues after)
    : DocumentCommand(std::move(text)),
      record_(record),
      before_(std::move(before)),
      after_(std::move(after)) {}

void EditRecordCommand::Undo(PackageDocument& document) {
  document.RestoreValues(record_, before_);
}

void EditRecordCommand::Redo(PackageDocument& document) { document.RestoreValues(record_, after_); }

}  // namespace gp
