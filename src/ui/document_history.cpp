#include "ui/document_history.h"

#include <utility>

#include "editing/package_document.h"
#include "ui/image_commands.h"
#include "ui/record_commands.h"
#include "ui/settings_command.h"

namespace {
constexpr char kPanelEditText[] = "Edit Record";
}

DocumentHistory::DocumentHistory(gp::PackageDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
  document_.SetEditRecorder(this);
  connect(&stack_, &QUndoStack::cleanChanged, this,
          [this](bool clean) { document_.SetModified(!clean); });
}

DocumentHistory::~DocumentHistory() {
  document_.SetEditRecorder(nullptr);
  // The commands go without a word to the document.
  stack_.blockSignals(true);
  stack_.clear();
}

bool DocumentHistory::CanUndo() const { return document_.PanelDiffers() || stack_.canUndo(); }
bool DocumentHistory::CanRedo() const { return !document_.PanelDiffers() && stack_.canRedo(); }

QString DocumentHistory::UndoText() const {
  return document_.PanelDiffers() ? QString(kPanelEditText) : stack_.undoText();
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
    const bool saved = std::exchange(applying_, true);
    struct Restore {
      bool& flag;
      bool value;
      ~Restore() { flag = value; }
    } restore{applying_, saved};
    (stack_.*step)();
  }
  document_.ShowRecord();
}

void DocumentHistory::NoteSavedState() {
  if (!document_.Modified() && !stack_.isClean()) stack_.setClean();
}

void DocumentHistory::Push(QUndoCommand* command) {
  if (applying_) {
    delete command;
    return;
  }
  stack_.push(command);
}

// --- gp::EditRecorder
// -----------------------------------------------------------------------------

void DocumentHistory::HistoryCleared() {
  if (!applying_) stack_.clear();
}

void DocumentHistory::RecordEdited(const XmlNode& record, gp::RecordValues before,
                                   gp::RecordValues after) {
  Push(new EditRecordCommand(document_, kPanelEditText, record, std::move(before),
                             std::move(after)));
}

void DocumentHistory::ImageChosen(const XmlNode& record, gp::RecordValues before,
                                  gp::RecordValues after) {
  Push(new EditRecordCommand(document_, "Choose Image", record, std::move(before),
                             std::move(after)));
}

void DocumentHistory::RecordAdded(int row) {
  Push(new AddRecordsCommand(document_, "Add Record", row, 1, 0, 0));
}

void DocumentHistory::RecordsImported(int firstRow, int rows, int firstImage, int images) {
  Push(new AddRecordsCommand(document_, "Import Records", firstRow, rows, firstImage, images));
}

void DocumentHistory::RecordsAppended(int firstRow, int rows, int firstImage, int images,
                                      gp::SettingsEdit strip) {
  Push(new AddRecordsCommand(document_, "Add Records", firstRow, rows, firstImage, images,
                             std::move(strip)));
}

void DocumentHistory::RecordsRemoved(gp::TakenRecords records) {
  Push(new RemoveRecordsCommand(document_, std::move(records)));
}

void DocumentHistory::RecordsMoved(gp::OrderChange change, gp::RecordMove how) {
  Push(new MoveRecordsCommand(document_, std::move(change), how));
}

void DocumentHistory::StripImagesAdded(int first, int count, gp::SettingsEdit strip) {
  if (count > 0) Push(new AddStripImagesCommand(document_, first, count, std::move(strip)));
}

void DocumentHistory::StripImageRemoved(gp::TakenImages image, gp::StoredImageIndexes before) {
  Push(new RemoveStripImageCommand(document_, std::move(image), std::move(before)));
}

void DocumentHistory::AnimImageChanged(const XmlNode& record, gp::StoredAnimImage before,
                                       gp::StoredAnimImage after) {
  Push(new AnimImageCommand(document_, record, std::move(before), std::move(after)));
}

void DocumentHistory::SettingsChanged(gp::SettingsEdit edit) {
  Push(new SettingsCommand(document_, std::move(edit)));
}
