/*
 * Builds the program's standard questions as plain request values and turns such requests into
 * modal Qt dialogs. The builders touch no widget, so what a question says is settled apart from
 * how it is shown. QtUserPrompts gives each call a dialog of its own, runs it until it closes and
 * translates the outcome back into a button, an index or paths. The file dialogs share
 * CheckedFileDialog, whose extra questions go back through the UserPrompts object that opened it.
 * RunCommand closes the circle: an exception from a command ends in ShowError, which is itself an
 * Ask.
 */
#include "widgets/user_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <exception>
#include <iterator>

#include "widgets/app_info.h"

namespace gp {

// The caller has to tell three outcomes apart; Esc maps to Cancel so that closing the box is not
// taken for No, the answer that gives up the changes.
MessageRequest SaveChangesRequest() {
  return {.title = "Warning",
          .text = "Data has been changed do you want to save?",
          .icon = PromptIcon::Warning,
          .buttons = kButtonYes | kButtonNo | kButtonCancel,
          .enterButton = kButtonYes,
          .escapeButton = kButtonCancel};
}

MessageRequest DeleteItemsRequest() {
  return {.title = "Confirm",
          .text = "Delete selected items ?",
          .icon = PromptIcon::Question,
          .buttons = kButtonYes | kButtonNo,
          .enterButton = kButtonYes,
          .escapeButton = kButtonNo};
}

// Enter and Esc share Cancel, so neither key opens a damaged file: Open has to be picked on
// purpose.
MessageRequest DamagedFileRequest(const QString& question, const QString& details) {
  return {.title = "Warning",
          .text = question,
          .icon = PromptIcon::Warning,
          .buttons = kButtonOpen | kButtonCancel,
          .enterButton = kButtonCancel,
          .escapeButton = kButtonCancel,
          .details = details};
}

// Starts from the damaged-file question, so its title, icon and Cancel as the answer to Enter and
// Esc carry over, and a change there shows up here too.
MessageRequest DamagedTargetRequest(const QString& question, const QString& details) {
  MessageRequest request = DamagedFileRequest(
      question, details +
                    "\n\nExport replaces it, with no backup: what it holds now could not "
                    "be recovered from it afterwards.");
  // Assigned rather than or-ed in: adding Replace to the value already there would leave Open on
  // offer as well.
  request.buttons = kButtonReplace | kButtonCancel;
  return request;
}

// File and backup go into separate strings with one arg() each, so a file name that itself
// contains "%1" is not filled in a second time, as it would be in a chain of arg() calls.
MessageRequest ChangedOnDiskRequest(const QString& file, const QString& backup) {
  return {.title = "Warning",
          .text = QString("\"%1\" has been changed by another program since it was opened or "
                          "saved here. Save over it?")
                      .arg(file),
          .icon = PromptIcon::Warning,
          .buttons = kButtonYes | kButtonCancel,
          .enterButton = kButtonCancel,
          .escapeButton = kButtonCancel,
          .details = backup.isEmpty()
                         ? QString("No backup is made of what it holds now.")
                         : QString("What it holds now is kept as \"%1\".").arg(backup)};
}

// An empty copy path changes the wording of the details only; the buttons stay the same, and the
// save can still be agreed to.
MessageRequest InPlaceRequest(const QString& file, const QString& copy) {
  return {.title = "Warning",
          .text = QString("The folder of \"%1\" does not let this program make a new file there, "
                          "so the package can only be written over in place: if the save fails "
                          "midway, the package will be damaged. Save over it in place?")
                      .arg(file),
          .icon = PromptIcon::Warning,
          .buttons = kButtonYes | kButtonCancel,
          .enterButton = kButtonCancel,
          .escapeButton = kButtonCancel,
          .details = copy.isEmpty()
                         ? QString("No copy of it can be kept: the user's data folder is unknown.")
                         : QString("A copy of it as it is now goes to \"%1\" first.").arg(copy)};
}

// OK is the only button, so Enter and Esc both take it (the defaults).
MessageRequest WarningRequest(const QString& text) {
  return {.title = "Warning", .text = text, .icon = PromptIcon::Warning};
}

MessageRequest ErrorReportRequest(const QString& message) {
  return {.title = ApplicationTitle(), .text = ErrorReportText(message), .icon = PromptIcon::Error};
}

// The test compares character codes, with "." at 0x2E. "Failed" ends in "d" (0x64) and gets a
// stop; a message ending in a quoted name ends in a double quote (0x22) and stays as it is. The
// empty check must come first, because back() needs at least one character.
QString ErrorReportText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

namespace {

// What the open and save dialogs have in common; each caller then sets only the flags that differ.
FileRequest PackageFileRequest(const QString& title) {
  FileRequest r;
  r.title = title;
  r.filter = "XML Grinpack|*.xgp";
  r.defaultExtension = "xgp";
  return r;
}

}  // namespace

FileRequest OpenPackageRequest() {
  FileRequest r = PackageFileRequest("Open Snipvault");
  r.mustExist = true;
  r.showHidden = true;
  return r;
}

FileRequest SavePackageRequest() {
  FileRequest r = PackageFileRequest("Save Snipvault");
  r.overwritePrompt = true;
  return r;
}

// Reads the parts in pairs, description then patterns. For "All|*.bmp;*.png" the pair is "All" and
// "*.bmp;*.png"; the patterns are rejoined with spaces, giving "All (*.bmp *.png)". A last
// description without a partner counts as having no patterns and is passed on alone.
QString QtFilter(const QString& filter) {
  if (filter.isEmpty()) return {};
  const QStringList parts = filter.split('|');
  QStringList entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patterns =
        i + 1 < parts.size() ? parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ') : QString();
    // Qt takes the patterns from the last bracket pair, so a description that already ends in
    // its own "(*.bmp)" must not get a second one.
    if (patterns.isEmpty() || description.endsWith('(' + patterns + ')'))
      entries << description;
    else
      entries << description + " (" + patterns + ')';
  }
  return entries.join(";;");
}

namespace {

// Null when no window of the program is active; the dialog is then a top-level window without a
// parent.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// Replace has no counterpart here and would come out as NoButton, so Ask must deal with it before
// calling this.
QMessageBox::StandardButton ToQt(PromptButton b) {
  switch (b) {
    case kButtonYes:
      return QMessageBox::Yes;
    case kButtonNo:
      return QMessageBox::No;
    case kButtonOk:
      return QMessageBox::Ok;
    case kButtonCancel:
      return QMessageBox::Cancel;
    case kButtonOpen:
      return QMessageBox::Open;
    default:
      return QMessageBox::NoButton;
  }
}

// A relative name is joined to initialDir; an absolute one wins over it. With "/a" and "b.xgp" the
// result is "/a/b.xgp", with "/a" and "/c/b.xgp" it is "/c/b.xgp". With neither set the result is
// empty, and Configure leaves the dialog where Qt starts it.
QString StartPath(const FileRequest& r) {
  if (r.fileName.isEmpty()) return r.initialDir;
  if (QFileInfo(r.fileName).isAbsolute() || r.initialDir.isEmpty()) return r.fileName;
  return QDir(r.initialDir).filePath(r.fileName);
}

// One configured dialog; the Qt widget dialog rather than a native one, so every platform shows
// the same titles, filters and overwrite question.
void Configure(QFileDialog& d, const FileRequest& r) {
  d.setWindowTitle(r.title);
  d.setNameFilter(QtFilter(r.filter));
  QString ext = r.defaultExtension;
  if (ext.startsWith('.')) ext.remove(0, 1);
  d.setDefaultSuffix(ext);
  d.setOption(QFileDialog::DontUseNativeDialog);
  // Or-ed into the current filter, since replacing it would drop the entries the dialog already
  // lists.
  if (r.showHidden) d.setFilter(d.filter() | QDir::Hidden);
  const QString start = StartPath(r);
  const QFileInfo info(start);
  if (!start.isEmpty() && info.isDir()) {
    // The start path is itself a folder, so there is no file name to propose.
    d.setDirectory(start);
  } else if (!start.isEmpty()) {
    // A folder that has gone missing is skipped, but the file name is still proposed. The
    // directory is set first because the bare name is then taken within it.
    if (info.dir().exists()) d.setDirectory(info.dir());
    d.selectFile(info.fileName());
  }
}

// The file dialog with the checks the program's dialogs make before they accept: a file is
// saved only into a folder that exists (so no later save can fail for want of it), and a folder
// typed into the folder dialog that does not exist yet is offered for creation.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(UserPrompts& prompts) : QFileDialog(DialogParent()), prompts_(prompts) {}

  // Returning without calling the base class keeps the dialog open, so the user can correct the
  // entry. Only the first selected path is looked at, which is enough for the save and folder
  // modes that the checks apply to.
  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo chosen(files.front());
      if (acceptMode() == AcceptSave && !QFileInfo(chosen.absolutePath()).isDir()) {
        prompts_.Ask(WarningRequest(FolderMissingText(chosen.absolutePath())));
        return;
      }
      // After a successful CreateFolder the path exists, so the base class accepts it like any
      // other folder.
      if (fileMode() == Directory && !chosen.exists() && !CreateFolder(chosen.absoluteFilePath()))
        return;
    }
    QFileDialog::accept();
  }

 private:
  static QString FolderMissingText(const QString& folder) {
    return QString("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder));
  }

  // True when the folder exists now; false leaves the dialog open.
  bool CreateFolder(const QString& folder) {
    const MessageRequest question{.title = "Confirm",
                                  .text = FolderMissingText(folder) + " Do you want to create it?",
                                  .icon = PromptIcon::Question,
                                  .buttons = kButtonYes | kButtonNo,
                                  .enterButton = kButtonYes,
                                  .escapeButton = kButtonNo};
    if (prompts_.Ask(question) != kButtonYes) return false;
    // mkpath also makes missing parent folders, so a whole typed path can be created in one go.
    if (QDir().mkpath(folder)) return true;
    prompts_.ShowError(
        QString("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(folder)));
    return false;
  }

  // Not owned; it must outlive the dialog. The methods below pass *this and keep the dialog on the
  // stack, which ensures that.
  UserPrompts& prompts_;
};

}  // namespace

// Adds the requested buttons in a fixed order, remembers each pointer at its index in that order,
// and after exec() finds the clicked pointer to get back to the PromptButton. A requested
// enterButton or escapeButton that is not among the buttons is simply not set.
PromptButton QtUserPrompts::Ask(const MessageRequest& r) {
  QMessageBox box(DialogParent());
  box.setWindowTitle(r.title);
  box.setText(r.text);
  switch (r.icon) {
    case PromptIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case PromptIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case PromptIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case PromptIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  if (!r.details.isEmpty()) {
    box.setInformativeText(r.details);
    // The box takes the width of its short question and wraps the details into a narrow column;
    // a spacer across the bottom keeps each detail on a line or two. It goes in after the icon,
    // which lays the box out anew.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(440, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                    grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (!r.detailedText.isEmpty()) box.setDetailedText(r.detailedText);
  const PromptButton order[] = {kButtonYes,  kButtonNo,      kButtonOk,
                                kButtonOpen, kButtonReplace, kButtonCancel};
  // Entries stay null for buttons that were not requested. The search after exec() skips them,
  // because a null clicked button would otherwise match the first gap: with Yes | Cancel that
  // would be No.
  QPushButton* shown[std::size(order)] = {};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    const PromptButton b = order[i];
    if (!(r.buttons & b)) continue;
    // Qt has no standard button for Replace: it accepts, as Open does.
    shown[i] = b == kButtonReplace ? box.addButton("Replace", QMessageBox::AcceptRole)
                                   : box.addButton(ToQt(b));
    if (b == r.enterButton) box.setDefaultButton(shown[i]);
    if (b == r.escapeButton) box.setEscapeButton(shown[i]);
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (std::size_t i = 0; i < std::size(order); ++i)
    if (shown[i] != nullptr && clicked == shown[i]) return order[i];
  // Reached when the box closed without one of its own buttons being recorded as clicked.
  return r.escapeButton;
}

// Only the choices go into the list, not Cancel. Clicking the second choice gives index 1, while
// Cancel or no button at all is not found, and indexOf returns -1.
int QtUserPrompts::Choose(const ChoiceRequest& r) {
  QMessageBox box(DialogParent());
  box.setWindowTitle(r.title);
  box.setText(r.text);
  box.setIcon(QMessageBox::Question);
  if (!r.details.isEmpty()) box.setInformativeText(r.details);
  QList<QPushButton*> buttons;
  for (int i = 0; i < r.choices.size(); ++i) {
    buttons << box.addButton(r.choices[i], QMessageBox::AcceptRole);
    if (i == r.defaultChoice) box.setDefaultButton(buttons.back());
  }
  box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  box.exec();
  return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

std::optional<QString> QtUserPrompts::OpenFile(const FileRequest& r) {
  CheckedFileDialog d(*this);
  Configure(d, r);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  // Without mustExist the user may type the name of a file that is not there, so the caller has to
  // cope with a missing file.
  d.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The empty check protects front(), which needs at least one element.
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles().front();
}

QStringList QtUserPrompts::OpenFiles(const FileRequest& r) {
  CheckedFileDialog d(*this);
  Configure(d, r);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFiles);
  if (d.exec() != QDialog::Accepted) return {};
  return d.selectedFiles();
}

std::optional<QString> QtUserPrompts::SaveFile(const FileRequest& r) {
  CheckedFileDialog d(*this);
  Configure(d, r);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  // Qt asks before replacing a file unless told not to, so the option is needed only to switch the
  // question off.
  if (!r.overwritePrompt) d.setOption(QFileDialog::DontConfirmOverwrite);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles().front();
}

// Does not use Configure, since there is no filter, suffix or proposed name; the non-native option
// therefore has to be set here again.
std::optional<QString> QtUserPrompts::ChooseFolder(const QString& title) {
  CheckedFileDialog d(*this);
  d.setWindowTitle(title);
  d.setOption(QFileDialog::DontUseNativeDialog);
  // A typed folder that does not exist is offered for creation (CheckedFileDialog).
  d.setFileMode(QFileDialog::Directory);
  d.setOption(QFileDialog::ShowDirsOnly);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles().front();
}

// Created on the first call and kept until the program ends; callers share the reference and must
// not delete it.
UserPrompts& DefaultUserPrompts() {
  static QtUserPrompts prompts;
  return prompts;
}

// An empty std::function is reported too, as calling it throws std::bad_function_call. Whatever
// the command had changed before it threw stays changed; nothing is rolled back here.
bool RunCommand(UserPrompts& prompts, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    // Error texts are ASCII apart from file names, which are UTF-8 on the platforms we run on.
    prompts.ShowError(QString::fromUtf8(e.what()));
  } catch (...) {
    prompts.ShowError("Unknown error");
  }
  return false;
}

}  // namespace gp
