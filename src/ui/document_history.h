#pragma once
// The main window's history: a QUndoStack with one step per user action, each holding the
// document's command for it (editing/commands/) as the document hands it over. The modified flag
// follows the stack's clean state, so that taking every change back to the saved package leaves
// nothing to save.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>

#include "editing/commands/document_command.h"

namespace gp {
class PackageDocument;
}

class DocumentHistory : public QObject, private gp::EditRecorder {
  Q_OBJECT

 public:
  explicit DocumentHistory(gp::PackageDocument& document, QObject* parent = nullptr);
  ~DocumentHistory() override;

  QUndoStack& Stack() { return stack_; }

  // What Undo and Redo would take back or make again; Undo also takes back the panel's values
  // not yet committed, as the edit they become.
  bool CanUndo() const;
  bool CanRedo() const;
  QString UndoText() const;
  QString RedoText() const;

  // The user's Undo and Redo: the panel is committed first, and the record selected afterwards
  // is shown.
  void Undo();
  void Redo();

  // Called after every command: a document without changes is the saved one.
  void NoteSavedState();

 private:
  void Apply(void (QUndoStack::*step)());

  // gp::EditRecorder
  void HistoryCleared() override;
  void CommandDone(std::unique_ptr<gp::DocumentCommand> command) override;

  gp::PackageDocument& document_;
  QUndoStack stack_;
};
