/*
 * Takes pictures out of a package and puts them back as the history steps to and fro.
 * DocumentCommand skips the first redo, so a Redo here runs after an Undo, and each step leaves
 * behind what the next one needs: one keeps the images it takes, the other returns them.
 */
#include "ui/image_commands.h"

AddStripImagesCommand::AddStripImagesCommand(gp::PackageDocument& document, int first, int count,
                                             gp::SettingsEdit strip)
    : DocumentCommand(document, count == 1 ? "Add Image" : "Add Images"),
      first_(first),
      count_(count),
      strip_(std::move(strip)) {}

void AddStripImagesCommand::Undo(gp::PackageDocument& document) {
  taken_ = document.TakeStripImages(first_, count_);
  if (strip_.OtherStrip) document.RestoreSettings(strip_, true);
}

void AddStripImagesCommand::Redo(gp::PackageDocument& document) {
  // The strip's size first: the images are of that size.
  if (strip_.OtherStrip) document.RestoreSettings(strip_, false);
  document.PutBackStripImages(taken_);
}

// The index is read from the image before the image is moved: index_ is declared before image_,
// and members are initialised in that order.
RemoveStripImageCommand::RemoveStripImageCommand(gp::PackageDocument& document,
                                                 gp::TakenImages image,
                                                 gp::StoredImageIndexes before)
    : DocumentCommand(document, "Remove Image"),
      index_(image.First),
      image_(std::move(image)),
      before_(std::move(before)) {}

void RemoveStripImageCommand::Undo(gp::PackageDocument& document) {
  // The image goes back first, since the old indexes in before_ count it as part of the strip.
  document.PutBackStripImages(image_);
  document.RestoreIndexes(before_);
}

void RemoveStripImageCommand::Redo(gp::PackageDocument& document) {
  gp::StripImageRemoval removal = gp::TakeStripImage(document, index_);
  // The image just taken is kept for the next undo; before_ still holds, as each redo starts from
  // the state it describes.
  image_ = std::move(removal.Image);
}

AnimImageCommand::AnimImageCommand(gp::PackageDocument& document, const XmlNode& record,
                                   gp::StoredAnimImage before, gp::StoredAnimImage after)
    : DocumentCommand(document,
                      after.Value.empty() ? "Clear Animated Image" : "Add Animated Image"),
      record_(record),
      before_(std::move(before)),
      after_(std::move(after)) {}

void AnimImageCommand::Undo(gp::PackageDocument& document) {
  document.RestoreAnim(record_, before_);
}

void AnimImageCommand::Redo(gp::PackageDocument& document) {
  document.RestoreAnim(record_, after_);
}
