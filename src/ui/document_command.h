#pragma once
// The base of the history's commands: a change the document has already made by the time the
// command is pushed, so the first redo does nothing, and later ones make the change again
// through the document's inverse operations.

#include <QUndoCommand>
#include <utility>

#include "editing/package_document.h"

class DocumentCommand : public QUndoCommand {
 public:
  DocumentCommand(gp::PackageDocument& document, const QString& text) : document_(document) {
    setText(text);
  }

  void undo() final { Undo(document_); }
  void redo() final {
    if (std::exchange(done_, false)) return;
    Redo(document_);
  }

 protected:
  virtual void Undo(gp::PackageDocument& document) = 0;
  virtual void Redo(gp::PackageDocument& document) = 0;

 private:
  gp::PackageDocument& document_;
  bool done_ = true;
};
