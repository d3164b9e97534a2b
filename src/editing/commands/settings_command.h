#pragma once
// DataBase Settings: the package's name, notes, author and icon depth before and after, and,
// when the size or depth changed, the whole strip it replaced.

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

class SettingsCommand : public DocumentCommand {
 public:
  explicit SettingsCommand(SettingsEdit edit);
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  SettingsEdit edit_;
};

}  // namespace gp
