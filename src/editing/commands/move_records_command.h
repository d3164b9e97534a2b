#pragma once
// Move Record Up, Move Record Down, Move Records: the places of the tree that the move changed.

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

enum class RecordMove { Up, Down, Other };

class MoveRecordsCommand : public DocumentCommand {
 public:
  MoveRecordsCommand(OrderChange change, RecordMove how);
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

  const OrderChange& Change() const { return change_; }

 private:
  OrderChange change_;
};

}  // namespace gp
