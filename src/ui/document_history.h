#pragma once
// The main window's history: a QUndoStack with one command per user action, made from what the
// package document tells its EditRecorder. The modified flag follows the stack's clean state, so
// that taking every change back to the saved package leaves nothing to save.

#include <QObject>
#include <QString>
#include <QUndoStack>

#include "editing/document_edits.h"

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
  void Push(QUndoCommand* command);
  void Apply(void (QUndoStack::*step)());

  // gp::EditRecorder
  void HistoryCleared() override;
  void RecordEdited(const XmlNode& record, gp::RecordValues before,
                    gp::RecordValues after) override;
  void ImageChosen(const XmlNode& record, gp::RecordValues before, gp::RecordValues after) override;
  void RecordAdded(int row) override;
  void RecordsImported(int firstRow, int rows, int firstImage, int images) override;
  void RecordsAppended(int firstRow, int rows, int firstImage, int images,
                       gp::SettingsEdit strip) override;
  void RecordsRemoved(gp::TakenRecords records) override;
  void RecordsMoved(gp::OrderChange change, gp::RecordMove how) override;
  void StripImagesAdded(int first, int count, gp::SettingsEdit strip) override;
  void StripImageRemoved(gp::TakenImages image, gp::StoredImageIndexes before) override;
  void AnimImageChanged(const XmlNode& record, gp::StoredAnimImage before,
                        gp::StoredAnimImage after) override;
  void SettingsChanged(gp::SettingsEdit edit) override;

  gp::PackageDocument& document_;
  QUndoStack stack_;
  // Set while the stack takes a change back or makes it again: what the document reports then
  // is that step itself, not a new edit.
  bool applying_ = false;
};
