/*
 * Keeps one settings edit for the history and hands it to RestoreSettings both ways, with true to
 * undo and false to redo.
 */
#include "ui/settings_command.h"

SettingsCommand::SettingsCommand(gp::PackageDocument& document, gp::SettingsEdit edit)
    : DocumentCommand(document, "DataBase Settings"), edit_(std::move(edit)) {}

void SettingsCommand::Undo(gp::PackageDocument& document) { document.RestoreSettings(edit_, true); }

void SettingsCommand::Redo(gp::PackageDocument& document) {
  document.RestoreSettings(edit_, false);
}
