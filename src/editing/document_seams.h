#pragma once
// What the package document needs from the window that shows it, and from the person in front of
// it: the editing panel's fields and its show and hide, the record list's selection, the prompts.
// (What the document changed, the window hears as a DocumentListener.) The document never
// touches a widget: the window implements DocumentView as a thin adapter (widgets <-> plain values,
// code-page bytes <-> screen text), and tests implement both interfaces with scripted doubles.

#include <optional>
#include <string>
#include <vector>

#include "storage/package_damage.h"

namespace gp {

enum class PromptAnswer { Yes, No, Cancel };

// A file dialog that is one object of the window: the file name and folder set on one use stay
// until a later use changes them.
struct FileDialogState {
  std::string FileName;
  std::string InitialDir;
};

// The package options dialog's fields, in and out. Sizes are text, as the dialog edits them.
struct PackageOptions {
  std::string Name;
  std::string Notes;
  std::string Author;
  std::string Width;
  std::string Height;
  bool XPIcons = false;
  bool XPIconsEnabled = true;
};

class DocumentPrompts {
 public:
  virtual ~DocumentPrompts() = default;
  // "Data has been changed do you want to save?" with Yes, No and Cancel.
  virtual PromptAnswer AskSaveChanges() = 0;
  // "Delete selected items ?" with Yes and No; true for Yes.
  virtual bool ConfirmRemove() = 0;
  // The package file dialogs. They start from `state` and, when the user confirms, return the
  // chosen full path and leave its name and folder in `state`.
  virtual std::optional<std::string> ChooseOpenFile(FileDialogState& state) = 0;
  virtual std::optional<std::string> ChooseSaveFile(FileDialogState& state) = 0;
  // The modal options dialog filled from `options`; true for OK, with the fields read back.
  virtual bool EditOptions(PackageOptions& options) = 0;
  // A file to open or import that was read but holds what no package holds: damage.Question()
  // with damage.DetailText(), Open and Cancel; true for Open.
  virtual bool ConfirmOpenDamaged(const PackageDamage& damage) = 0;
  // An existing file that Export would replace, without a backup, and that holds what no package
  // holds: the same question and details, Replace and Cancel; true for Replace.
  virtual bool ConfirmReplaceDamaged(const PackageDamage& damage) = 0;
  // The package's own file was written by someone else since it was opened or saved here: save
  // over it (its present content becoming the backup `backupName`, empty when none is made)? True
  // for Yes.
  virtual bool ConfirmSaveOverChanged(const std::string& fileName,
                                      const std::string& backupName) = 0;
  // The package's folder takes no new file, so it can only be written over in place, and a save
  // that fails midway would leave it damaged: do so, after a copy of it goes to `copyName`
  // (empty: there is no folder for one, and the save will say so)? True for Yes.
  virtual bool ConfirmWriteInPlace(const std::string& fileName, const std::string& copyName) = 0;
  // What a save did beyond saving (fs::SaveResult::Notes), one sentence each: a warning.
  virtual void ShowSaveNotes(const std::vector<std::string>& notes) = 0;
};

// The editing panel's fields as plain values (code-page bytes).
struct PanelValues {
  std::string Name;
  std::string Expression;
  std::string PasteText;
  std::string Proto;
  int ImageIndex = -1;  // the image selector's selected entry, -1 for none

  friend bool operator==(const PanelValues&, const PanelValues&) = default;
};

class DocumentView {
 public:
  virtual ~DocumentView() = default;

  virtual PanelValues ReadPanel() const = 0;
  // Called with SuppressChanges set, so the fields' change handlers do nothing.
  virtual void WritePanel(const PanelValues& values) = 0;
  virtual int ImageSelectorCount() const = 0;

  // The editing panel shows, or hides, a moment later.
  virtual void ShowPanelSoon() = 0;
  virtual void HidePanelSoon() = 0;
  // Hiding outside the all-expressions view: the record's title, the animated-image frame.
  virtual void ClearRecordDisplay() = 0;
  // The title over the editing panel: the record's display name.
  virtual void ShowRecordTitle(const std::string& text) = 0;

  // The record list's selection and current row belong to the list the user clicks in; the
  // document reads them there. Selected rows in ascending order; -1 for no current row.
  virtual std::vector<int> SelectedRows() const = 0;
  virtual int CurrentRow() const = 0;
  // Makes exactly these rows (ascending) the selected ones and the first of them the current row;
  // none leaves no row selected or current.
  virtual void SelectRows(const std::vector<int>& rows) = 0;
  virtual void ScrollToRow(int row) = 0;
  // The all-expressions view: shown with this text, or hidden.
  virtual void SetAllExpressionsView(bool visible, const std::string& text) = 0;
};

}  // namespace gp
