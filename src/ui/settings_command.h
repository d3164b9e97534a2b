#pragma once
// The history's command for DataFile Settings: the package's name, notes, author and icon depth
// before and after, and, when the size or depth changed, the whole strip it replaced.

#include "ui/document_command.h"

class SettingsCommand : public DocumentCommand {
 public:
  SettingsCommand(gp::PackageDocument& document, gp::SettingsEdit edit);

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  gp::SettingsEdit edit_;
};
