/*
 * Keeps characters that the active code page cannot store out of text fields. StorableText splits
 * a text into a kept part, which goes on into the field, and a refused part, which feeds the
 * tooltip. On a single-line field one validator object is also the event filter: the filter stops
 * key presses and input-method commits before the field changes, and validate handles text that
 * arrives another way, such as a paste. The multi-line box has no validator, so it overrides its
 * key, input-method and insertion handlers instead.
 */
#include "widgets/code_page_input.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>
#include <limits>

#include "platform/codepage/code_page.h"

namespace gp {

namespace {

// At the caret, where the user's eyes are.
void ShowRefusal(QWidget* field, const QPoint& caretBottom, const QString& refused) {
  QToolTip::showText(field->mapToGlobal(caretBottom),
                     RefusedCharactersMessage(refused, ActiveCodePage()), field);
}

// QLineEdit keeps its cursorRect protected, so the caret's place is asked for through the
// input-method query.
void ShowRefusal(QLineEdit* field, const QString& refused) {
  ShowRefusal(field, field->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft(), refused);
}

// The refused characters of a typed text; empty when the page stores all of it.
QString RefusedIn(const QString& typed) {
  // Keys such as the arrows carry no text and pass without a look at the page. Keys whose text is
  // a control character are checked like any other.
  QString refused;
  if (!typed.isEmpty()) StorableText(typed, ActiveCodePage(), &refused);
  return refused;
}

}  // namespace

// Works through UTF-16 units. If the page has no byte for Ж, "aЖbЖ" returns "ab" and adds a single
// "Ж" to *refused. The function appends to *refused without clearing it, so callers start with an
// empty string.
QString StorableText(const QString& text, const CodePage& page, QString* refused) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    QString character(c);
    const bool storable = !c.isSurrogate() && page.FromUnicode(c.unicode()) >= 0;
    // The low half of a pair is consumed here, so the pair is reported as one character and the
    // loop does not meet its second half again. A surrogate without its partner is refused by
    // itself.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      character += text[++i];
    if (storable)
      kept += c;
    else if (refused && !refused->contains(character))
      *refused += character;
  }
  return kept;
}

QString RefusedCharactersMessage(const QString& refused, const CodePage& page) {
  const QString pageName = QString::fromStdString(page.Name());
  // Two units that begin with a high surrogate are one character to the user, so they take the
  // singular wording.
  const bool one = refused.size() == 1 || (refused.size() == 2 && refused[0].isHighSurrogate());
  return (one ? QStringLiteral("This character cannot be stored in the package's code page, %1: %2")
              : QStringLiteral(
                    "These characters cannot be stored in the package's code page, %1: %2"))
      .arg(pageName, refused);
}

namespace {

CodePageValidator* GuardField(QLineEdit* field) {
  field->setMaxLength(std::numeric_limits<int>::max());
  auto* validator = new CodePageValidator(field);
  field->setValidator(validator);
  return validator;
}

}  // namespace

void MakePackageTextField(QLineEdit* field) { GuardField(field); }

void MakePackageTextField(QComboBox* box) {
  // A drop-down that is not editable has no line edit and is left as it is.
  if (QLineEdit* field = box->lineEdit()) {
    // The drop-down takes the keys of its field and hands them on past the field's filters.
    box->installEventFilter(GuardField(field));
  }
}

// --- single-line fields
// ---------------------------------------------------------------------------

CodePageValidator::CodePageValidator(QLineEdit* field)
    : QValidator(field), field_(field), last_(field->text()) {
  field->installEventFilter(this);
}

// Suppose the page lacks Ж and the field holds "ab". Pasting "cЖ" at the end gives input "abcЖ"
// with pos 4, which becomes "abc" with pos 3 and is accepted. Pasting "Ж" alone leaves "ab", equal
// to last_, so the change is invalid.
QValidator::State CodePageValidator::validate(QString& input, int& pos) const {
  const CodePage& page = ActiveCodePage();
  QString refused;
  const QString kept = StorableText(input, page, &refused);
  if (refused.isEmpty()) {
    last_ = input;
    return Acceptable;
  }
  ShowRefusal(field_, refused);
  if (kept == last_) return Invalid;  // the field undoes the change: nothing was taken
  // The caret moves left by the number of units dropped before it. This has to be worked out
  // before input is overwritten, because pos still counts in the unfiltered text.
  pos = static_cast<int>(StorableText(input.left(pos), page).size());
  input = kept;
  last_ = kept;
  return Acceptable;
}

bool CodePageValidator::eventFilter(QObject* watched, QEvent* event) {
  // Typing over a selection must not delete it for a character that is then refused, so keys
  // are stopped before the field sees them; the validator sees only what gets through.
  if (event->type() == QEvent::KeyPress) {
    const QString refused = RefusedIn(static_cast<QKeyEvent*>(event)->text());
    if (!refused.isEmpty()) {
      ShowRefusal(field_, refused);
      return true;
    }
  } else if (event->type() == QEvent::InputMethod) {
    auto* input = static_cast<QInputMethodEvent*>(event);
    QString refused;
    const QString kept = StorableText(input->commitString(), ActiveCodePage(), &refused);
    if (!refused.isEmpty()) {
      ShowRefusal(field_, refused);
      // The composition text, its attributes and the replacement range are carried over, so only
      // the committed characters differ from the original event.
      QInputMethodEvent storable(input->preeditString(), input->attributes());
      storable.setCommitString(kept, input->replacementStart(), input->replacementLength());
      // The new event passes through this filter again. Its commit string now holds only storable
      // characters, so the second pass lets it through and the recursion ends there.
      QCoreApplication::sendEvent(watched, &storable);
      return true;
    }
  }
  return QValidator::eventFilter(watched, event);
}

// --- multi-line boxes
// -----------------------------------------------------------------------------

CodePageTextEdit::CodePageTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void CodePageTextEdit::keyPressEvent(QKeyEvent* event) {
  const QString refused = RefusedIn(event->text());
  if (refused.isEmpty()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  ShowRefusal(viewport(), cursorRect().bottomLeft(), refused);
  // Accepted although nothing was typed, so the key press does not travel on to the parent widget.
  event->accept();
}

void CodePageTextEdit::inputMethodEvent(QInputMethodEvent* event) {
  QString refused;
  const QString kept = StorableText(event->commitString(), ActiveCodePage(), &refused);
  if (refused.isEmpty()) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  ShowRefusal(viewport(), cursorRect().bottomLeft(), refused);
  QInputMethodEvent storable(event->preeditString(), event->attributes());
  storable.setCommitString(kept, event->replacementStart(), event->replacementLength());
  // The base handler is called directly, so the replacement event does not enter this override
  // again.
  QPlainTextEdit::inputMethodEvent(&storable);
}

void CodePageTextEdit::insertFromMimeData(const QMimeData* source) {
  // A plain-text box inserts only the text of what is pasted or dropped.
  QString refused;
  const QString kept = StorableText(source->text(), ActiveCodePage(), &refused);
  if (refused.isEmpty()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  ShowRefusal(viewport(), cursorRect().bottomLeft(), refused);
  // With nothing left to insert, returning here leaves the text and any selection as they were.
  if (kept.isEmpty()) return;
  QMimeData storable;
  storable.setText(kept);
  QPlainTextEdit::insertFromMimeData(&storable);
}

}  // namespace gp
