#pragma once
// Remove Image: the image taken out of the strip and every record's index before the
// renumbering.

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

class RemoveStripImageCommand : public DocumentCommand {
 public:
  RemoveStripImageCommand(TakenImages image, StoredImageIndexes before);
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  int index_;
  TakenImages image_;
  StoredImageIndexes before_;
};

}  // namespace gp
