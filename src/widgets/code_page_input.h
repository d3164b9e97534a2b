#pragma once

// Fields that edit package text. Package text is stored in one single-byte code page, so a
// character that page has no byte for could only be written as "?": such a field refuses the
// character instead (it never appears) and tells the user why in a tooltip at the field. The rule
// follows the active code page at every keystroke, so switching pages needs no set-up. A refused
// keystroke changes nothing, so no change handler runs and nothing counts as an edit; a paste or a
// drop keeps the characters the page can store.
//
// Such fields also take text of any length: Qt's line edits stop at 32,767 characters unless told
// otherwise, and a longer text would be cut as soon as it is shown.

#include <QPlainTextEdit>
#include <QString>
#include <QValidator>

class QComboBox;
class QLineEdit;

namespace gp {

class CodePage;

// The characters of text that page can store, in order. The others go to *refused, each once,
// when refused is given. A character outside the Basic Multilingual Plane (a surrogate pair) is
// one character here, and no page can store it.
QString StorableText(const QString& text, const CodePage& page, QString* refused = nullptr);

// Why a field did not take these characters, naming the page.
QString RefusedCharactersMessage(const QString& refused, const CodePage& page);

// Makes a single-line field (or an editable drop-down's field) a package-text field: no length
// limit, and only characters of the active code page.
void MakePackageTextField(QLineEdit* field);
void MakePackageTextField(QComboBox* box);

// The rule for a QLineEdit: typing is filtered before the field sees it; pasted and dropped text
// loses the refused characters here. MakePackageTextField installs it.
class CodePageValidator : public QValidator {
  Q_OBJECT
 public:
  explicit CodePageValidator(QLineEdit* field);

  State validate(QString& input, int& pos) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field_;
  // The field's text as last validated. A change whose storable part leaves the text as it was
  // is refused as a whole, so that the field reports no change it did not make.
  mutable QString last_;
};

// A multi-line package-text box (notes, the expression tool's sample).
class CodePageTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CodePageTextEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace gp
