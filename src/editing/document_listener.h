#pragma once
// What the package document tells whoever shows or records it: which rows came, went, moved or
// changed, and that the strip, the animated-image column, the settings, the modified flag, the
// caption or the protocols changed. The document's own
// operations send these, so a listener hears every change however it was made (a command, an
// undo, a drop) and nobody has to be told by the command itself.
//
// Row changes come in pairs, "about to" before the rows change and the plain one after, so that
// an item model can bracket the change as Qt requires. Rows are counted as the document held
// them when the notice was sent. Every method does nothing unless overridden.

namespace gp {

class DocumentListener {
 public:
  virtual ~DocumentListener() = default;

  // Rows first .. first + count - 1 are inserted (they do not exist yet in the "about to").
  virtual void RecordsAboutToBeInserted(int /*first*/, int /*count*/) {}
  virtual void RecordsInserted(int /*first*/, int /*count*/) {}

  // Rows first .. first + count - 1 are removed (they still exist in the "about to").
  virtual void RecordsAboutToBeRemoved(int /*first*/, int /*count*/) {}
  virtual void RecordsRemoved(int /*first*/, int /*count*/) {}

  // Rows first .. first + count - 1 go before row `destination`, counted before the move (so
  // moving row 2 down by one has destination 4); `destination` is never inside the moved rows.
  virtual void RecordsAboutToBeMoved(int /*first*/, int /*count*/, int /*destination*/) {}
  virtual void RecordsMoved(int /*first*/, int /*count*/, int /*destination*/) {}

  // Every row is replaced: a package was loaded, or the list was filled again (Import).
  virtual void RecordsAboutToBeReset() {}
  virtual void RecordsReset() {}

  // What rows first .. first + count - 1 show changed: caption, static image, animated image.
  virtual void RecordsChanged(int /*first*/, int /*count*/) {}

  // The static strip's images, size or depth changed.
  virtual void StripChanged() {}
  // The strip was made anew, empty, for another image size or colour depth, while the document
  // held its own changes back (ChangesSuppressed): what shows the strip's images shows none now.
  virtual void StripRecreated() {}
  // The animated-image column (AnimWidth, AnimHeight) was sized again; the thumbnails it holds
  // may be larger or smaller now.
  virtual void AnimColumnChanged() {}
  // The package's name, notes, author, image size or icon depth changed.
  virtual void SettingsChanged() {}
  virtual void ModifiedChanged(bool /*modified*/) {}
  // The window's caption (Caption()): a package file's name, or the new package's caption.
  virtual void CaptionChanged() {}
  // A protocol was added to ProtocolList(), or the list was emptied for another package.
  virtual void ProtocolsChanged() {}
};

}  // namespace gp
