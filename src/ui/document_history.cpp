#include "ui/document_history.h"

#include <QUndoCommand>
#include <utility>

#include "editing/commands/edit_record_command.h"
#include "editing/package_document.h"

namespace {

// The stack's step for one of the document's commands. The change is made by the time the step
// is pushed, so the first redo, which QUndoStack::push calls, does nothing.
class DocumentStep : public QUndoCommand {
 public:
  DocumentStep(gp::PackageDocument& document, std::unique_ptr<gp::DocumentCommand> command)
      : document_(document), command_(std::move(command)) {
    setText(QString::fromStdString(command_->Text()));
  }

  void undo() override { command_->Undo(document_); }
  void redo() override {
    if (std::exchange(done_, false)) return;
    command_->Redo(document_);
  }

 private:
  gp::PackageDocument& document_;
  std::unique_ptr<gp::DocumentCommand> command_;
  bool done_ = true;
};

}  // namespace

DocumentHistory::DocumentHistory(gp::PackageDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
  document_.SetEditRecorder(this);
  connect(&stack_, &QUndoStack::cleanChanged, this,
          [this](bool clean) { document_.SetModified(!clean); });
}

DocumentHistory::~DocumentHistory() {
  // Detached first, so the document cannot report to a recorder that is being destroyed.
  document_.SetEditRecorder(nullptr);
  // The commands go without a word to the document.
  stack_.blockSignals(true);
  stack_.clear();
}

// Uncommitted panel values count as the newest edit: they can be undone even with an empty stack,
// and they rule out a redo, because committing them pushes a command and so discards what could be
// made again.
bool DocumentHistory::CanUndo() const { return document_.PanelDiffers() || stack_.canUndo(); }
bool DocumentHistory::CanRedo() const { return !document_.PanelDiffers() && stack_.canRedo(); }

QString DocumentHistory::UndoText() const {
  return document_.PanelDiffers() ? QString(gp::kEditRecordText) : stack_.undoText();
}

QString DocumentHistory::RedoText() const { return stack_.redoText(); }

void DocumentHistory::Undo() {
  if (!CanUndo()) return;
  Apply(&QUndoStack::undo);
}

void DocumentHistory::Redo() {
  if (!CanRedo()) return;
  Apply(&QUndoStack::redo);
}

void DocumentHistory::Apply(void (QUndoStack::*step)()) {
  // Values typed into the panel become an edit of their own, the first to be taken back.
  document_.CommitRecord();
  {
    auto quiet = document_.SuppressRecording();
    (stack_.*step)();
  }
  document_.ShowRecord();
}

void DocumentHistory::NoteSavedState() {
  // Saved after three commands, the stack is clean at position 3: one undo marks the document
  // modified, and redoing that command marks it unmodified again.
  if (!document_.Modified() && !stack_.isClean()) stack_.setClean();
}

void DocumentHistory::HistoryCleared() { stack_.clear(); }

void DocumentHistory::CommandDone(std::unique_ptr<gp::DocumentCommand> command) {
  stack_.push(new DocumentStep(document_, std::move(command)));
}
