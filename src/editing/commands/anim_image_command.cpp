/*
 * Undo and Redo write one of two stored states back through RestoreAnim.
 */
#include "editing/commands/anim_image_command.h"

#include <utility>

#include "editing/package_document.h"

namespace gp {

// The base is built first, so the text is chosen while after.Value is still unmoved. The record is
// held by reference and must outlive the command.
AnimImageCommand::AnimImageCommand(const XmlNode& record, StoredAnimImage before,
                                   StoredAnimImage after)
    : DocumentCommand(after.Value.empty() ? "Clear Animated Image" : "Add Animated Image"),
      record_(record),
      before_(std::move(before)),
      after_(std::move(after)) {}

void AnimImageCommand::Undo(PackageDocument& document) { document.RestoreAnim(record_, before_); }

void AnimImageCommand::Redo(PackageDocument& document) { document.RestoreAnim(record_, after_); }

}  // namespace gp
