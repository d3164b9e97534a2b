/*
 * Undo parks the appended images in taken_ and Redo returns them, so Redo must follow an Undo.
 */
#include "editing/commands/add_strip_images_command.h"

#include <utility>

#include "editing/package_document.h"

namespace gp {

AddStripImagesCommand::AddStripImagesCommand(int first, int count, SettingsEdit strip)
    : DocumentCommand(count == 1 ? "Add Image" : "Add Images"),
      first_(first),
      count_(count),
      strip_(std::move(strip)) {}

void AddStripImagesCommand::Undo(PackageDocument& document) {
  // The images come out before the old strip returns, because first_ counts within the strip they
  // were added to.
  taken_ = document.TakeStripImages(first_, count_);
  if (strip_.OtherStrip) document.RestoreSettings(strip_, true);
}

void AddStripImagesCommand::Redo(PackageDocument& document) {
  // The strip's size first: the images are of that size.
  if (strip_.OtherStrip) document.RestoreSettings(strip_, false);
  document.PutBackStripImages(taken_);
}

}  // namespace gp
