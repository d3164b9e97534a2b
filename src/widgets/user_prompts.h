#pragma once

// Every question, message box and file dialog the windows show goes through UserPrompts, so that
// tests can answer them without a person. QtUserPrompts shows the real Qt dialogs;
// testing/scripted_prompts.h answers from a script and records what was asked.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gp {

// The application title: task bar, caption of the general error report, About dialog.
inline constexpr char kApplicationTitle[] = "Grinpack Tool";

enum class PromptIcon { Warning, Error, Information, Question };

// Buttons of a message box; several are or-ed together in MessageRequest::buttons.
enum PromptButton : int {
  kButtonNone = 0,
  kButtonYes = 1,
  kButtonNo = 2,
  kButtonOk = 4,
  kButtonCancel = 8,
  kButtonOpen = 16,
  kButtonReplace = 32,  // "Replace"
};

struct MessageRequest {
  QString title;  // "Warning", "Confirm", "Error", "Information" or the app title
  QString text;
  PromptIcon icon = PromptIcon::Information;
  int buttons = kButtonOk;                // or-ed PromptButton values
  PromptButton enterButton = kButtonOk;   // what Enter chooses
  PromptButton escapeButton = kButtonOk;  // what Esc and the close box choose
  QString details;                        // shown below the text; empty for none
  QString detailedText;  // long lists, behind the box's "Show Details..." button; empty for none
};

// A question whose answers are named choices ("Scale to the strip's size", ...) besides Cancel.
struct ChoiceRequest {
  QString title;
  QString text;
  QString details;  // shown below the text, as in MessageRequest
  QStringList choices;
  int defaultChoice = 0;  // what Enter chooses
};

// The standard message dialogs of the program.
// "Data has been changed do you want to save?" — warning; Yes, No, Cancel; Enter Yes, Esc Cancel.
MessageRequest SaveChangesRequest();
// "Delete selected items ?" — confirmation; Yes, No; Enter Yes, Esc No.
MessageRequest DeleteItemsRequest();
// A file to open or import that looks damaged: the question ("This package looks damaged", ...)
// with the details below it — warning; Open, Cancel; Enter and Esc Cancel.
MessageRequest DamagedFileRequest(const QString& question, const QString& details);
// An existing file that Export would replace, without a backup, and that looks damaged: the same
// question and details, a last line that says what replacing it costs — warning; Replace,
// Cancel; Enter and Esc Cancel.
MessageRequest DamagedTargetRequest(const QString& question, const QString& details);
// The package's file was written by another program since it was opened or saved here: save over
// it? The details name the backup its present content becomes (empty: none) — warning; Yes,
// Cancel; Enter and Esc Cancel.
MessageRequest ChangedOnDiskRequest(const QString& file, const QString& backup);
// The package's folder takes no new file: write it over in place, which a failure midway would
// leave damaged? The details name where its copy goes first (empty: nowhere) — warning; Yes,
// Cancel; Enter and Esc Cancel.
MessageRequest InPlaceRequest(const QString& file, const QString& copy);
// A warning with only an OK button (title "Warning").
MessageRequest WarningRequest(const QString& text);
// The general error report: the application title (gp::ApplicationTitle) as caption, error icon,
// OK; the text is ErrorReportText(message).
MessageRequest ErrorReportRequest(const QString& message);

// The message as the general error report shows it: a full stop is added when the last
// character sorts after "." (so "Failed" gets one, "Failed." and "Failed!" do not).
QString ErrorReportText(const QString& message);

struct FileRequest {
  QString title;
  // In the "Description|pattern|Description|pattern" form; patterns of one entry separated by ";".
  QString filter;
  QString defaultExtension;  // without or with the leading dot: "xgp", ".xgp"
  QString fileName;          // proposed file name (may be a full path)
  QString initialDir;
  bool overwritePrompt = false;  // save: ask before replacing an existing file
  bool mustExist = false;        // open: path and file must exist
  bool showHidden = false;
};

// The package file dialogs.
FileRequest
OpenPackageRequest();  // "Open Snipvault", "XML Grinpack|*.xgp", must exist, hidden shown
FileRequest
SavePackageRequest();  // "Save Snipvault", "XML Grinpack|*.xgp", asks before overwriting

// "XML Grinpack|*.xgp" -> "XML Grinpack (*.xgp)"; "All|*.bmp;*.png|..." -> "All (*.bmp
// *.png);;...". A description that already shows its patterns in brackets ("Bitmaps (*.bmp)") is
// kept as it is.
QString QtFilter(const QString& filter);

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // The chosen button: one of request.buttons.
  virtual PromptButton Ask(const MessageRequest& request) = 0;
  // The index of the chosen entry of request.choices; -1 for Cancel, Esc or the close box.
  virtual int Choose(const ChoiceRequest& request) = 0;
  // Empty when the user cancels.
  virtual std::optional<QString> OpenFile(const FileRequest& request) = 0;
  // Several files at once; empty when the user cancels.
  virtual QStringList OpenFiles(const FileRequest& request) = 0;
  virtual std::optional<QString> SaveFile(const FileRequest& request) = 0;
  // An existing folder; a typed one that does not exist is created when the user agrees. Empty
  // when the user cancels.
  virtual std::optional<QString> ChooseFolder(const QString& title) = 0;

  // The general error report (see ErrorReportRequest).
  void ShowError(const QString& message) { Ask(ErrorReportRequest(message)); }
};

// The real dialogs (QMessageBox, QFileDialog), parented to the active window. A save dialog
// refuses a file in a folder that does not exist; the questions the file dialogs ask go through
// Ask.
class QtUserPrompts : public UserPrompts {
 public:
  PromptButton Ask(const MessageRequest& request) override;
  int Choose(const ChoiceRequest& request) override;
  std::optional<QString> OpenFile(const FileRequest& request) override;
  QStringList OpenFiles(const FileRequest& request) override;
  std::optional<QString> SaveFile(const FileRequest& request) override;
  std::optional<QString> ChooseFolder(const QString& title) override;
};

// One QtUserPrompts for the whole program.
UserPrompts& DefaultUserPrompts();

// Runs one command. An exception that escapes it ends the command and reaches the user through
// the general error report; the program goes on. Returns false when the command failed.
bool RunCommand(UserPrompts& prompts, const std::function<void()>& command);

}  // namespace gp
