#pragma once
// The history's commands on images: static images added to or removed from the strip, and a
// record's animated image stored or cleared.

#include "editing/strip_images.h"
#include "ui/document_command.h"

// Add Image: strip images appended at the end, with the empty strip made anew at another size
// for them, if any; undone, they wait here.
class AddStripImagesCommand : public DocumentCommand {
 public:
  AddStripImagesCommand(gp::PackageDocument& document, int first, int count,
                        gp::SettingsEdit strip = {});

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  int first_;
  int count_;
  gp::TakenImages taken_;
  gp::SettingsEdit strip_;
};

// Remove Image: the image and every record's index before the renumbering.
class RemoveStripImageCommand : public DocumentCommand {
 public:
  RemoveStripImageCommand(gp::PackageDocument& document, gp::TakenImages image,
                          gp::StoredImageIndexes before);

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  int index_;
  gp::TakenImages image_;
  gp::StoredImageIndexes before_;
};

// Add Animated Image and Clear Animated Image: the record's Image element before and after.
class AnimImageCommand : public DocumentCommand {
 public:
  AnimImageCommand(gp::PackageDocument& document, const XmlNode& record, gp::StoredAnimImage before,
                   gp::StoredAnimImage after);

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  const XmlNode& record_;
  gp::StoredAnimImage before_;
  gp::StoredAnimImage after_;
};
