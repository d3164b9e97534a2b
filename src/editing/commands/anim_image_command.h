#pragma once
// Add Animated Image and Clear Animated Image: the record's Image element, and its row's
// thumbnail, before and after.

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

class AnimImageCommand : public DocumentCommand {
 public:
  AnimImageCommand(const XmlNode& record, StoredAnimImage before, StoredAnimImage after);
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  const XmlNode& record_;
  StoredAnimImage before_;
  StoredAnimImage after_;
};

}  // namespace gp
