#pragma once
// One undoable change to the package, as one type: the document's operation makes the change
// (asking the user first, and keeping what went in when it fails part way), then hands the
// command, complete, to its EditRecorder. The command keeps what it needs to take the change
// back: Undo takes it back and Redo makes it again, to the byte, through the document's
// operations. A new undoable operation is a new command type here and a row of
// tests/editing/document_commands_test.cpp.

#include <memory>
#include <string>
#include <utility>

namespace gp {

class PackageDocument;

class DocumentCommand {
 public:
  explicit DocumentCommand(std::string text) : text_(std::move(text)) {}
  virtual ~DocumentCommand() = default;
  DocumentCommand(const DocumentCommand&) = delete;
  DocumentCommand& operator=(const DocumentCommand&) = delete;

  // What Undo and Redo name: "Add Record".
  const std::string& Text() const { return text_; }

  // Each leaves the records it touched selected, so that the user sees what came back or
  // changed again. Neither commits the panel nor shows a record: the history commits before and
  // shows the selected record after. Neither tells the recorder.
  virtual void Undo(PackageDocument& document) = 0;
  virtual void Redo(PackageDocument& document) = 0;

 private:
  std::string text_;
};

// Told of every change the document's operations make, once it is complete. The document works
// without one; a recorder must not change the document while it is told.
class EditRecorder {
 public:
  virtual ~EditRecorder() = default;
  // A package was loaded or made new: nothing before it can be taken back.
  virtual void HistoryCleared() = 0;
  // A change was made; `command` takes it back and makes it again.
  virtual void CommandDone(std::unique_ptr<DocumentCommand> command) = 0;
};

}  // namespace gp
