#pragma once
// Add Image: strip images appended at the end, with the empty strip made anew at another size
// for them, if any; undone, they wait here.

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

class AddStripImagesCommand : public DocumentCommand {
 public:
  // Strip images first .. first + count - 1 went in; `strip` holds the strip they replaced when
  // an empty one was made anew at another size for them (OtherStrip null when the strip stayed).
  AddStripImagesCommand(int first, int count, SettingsEdit strip = {});
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  int first_;
  int count_;
  TakenImages taken_;
  SettingsEdit strip_;
};

}  // namespace gp
