/*
 * Undo and Redo pass the same edit to RestoreSettings, which swaps the replaced strip in and out,
 * so the two must alternate.
 */
#include "editing/commands/settings_command.h"

#include <utility>

#include "editing/package_document.h"

namespace gp {

SettingsCommand::SettingsCommand(SettingsEdit edit)
    : DocumentCommand("DataBase Settings"), edit_(std::move(edit)) {}

void SettingsCommand::Undo(PackageDocument& document) { document.RestoreSettings(edit_, true); }

void SettingsCommand::Redo(PackageDocument& document) { document.RestoreSettings(edit_, false); }

}  // namespace gp
