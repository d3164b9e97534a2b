#pragma once
// Remove Records: the records taken out, with their places and thumbnails, wait here until Undo.

#include <vector>

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

class RemoveRecordsCommand : public DocumentCommand {
 public:
  explicit RemoveRecordsCommand(TakenRecords records);
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  std::vector<int> rows_;
  TakenRecords records_;
};

}  // namespace gp
