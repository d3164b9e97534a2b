/*
 * Undo and Redo pass the removed image between the strip and this command, Redo repeating the
 * removal through TakeStripImage.
 */
#include "editing/commands/remove_strip_image_command.h"

#include <utility>

#include "editing/package_document.h"
#include "editing/strip_images.h"

namespace gp {

RemoveStripImageCommand::RemoveStripImageCommand(TakenImages image, StoredImageIndexes before)
    : DocumentCommand("Remove Image"),
      index_(image.First),
      image_(std::move(image)),
      before_(std::move(before)) {}

void RemoveStripImageCommand::Undo(PackageDocument& document) {
  document.PutBackStripImages(image_);
  // Indexes follow the image, since the old numbers count it as present in the strip.
  document.RestoreIndexes(before_);
}

void RemoveStripImageCommand::Redo(PackageDocument& document) {
  StripImageRemoval removal = TakeStripImage(document, index_);
  image_ = std::move(removal.Image);
}

}  // namespace gp
