// Package-text fields: a character the active code page cannot store is refused as it is typed or
// pasted, with the reason in a tooltip at the field; the fields take text of any length. Checked
// on each kind of field (line edit, editable drop-down, multi-line box) and on the fields of the
// package options dialog.

#include "widgets/code_page_input.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <functional>
#include <memory>

#include "platform/codepage/code_page.h"
#include "widgets/package_options_dialog.h"
#include "widgets/package_options_dialog_parts.h"
#include "widgets/testing/window_part.h"

namespace {

namespace options = gp::package_options_dialog_parts;
using gp::testing::Part;

// One field under test, whatever its kind.
struct Field {
  std::unique_ptr<QWidget> owner;
  QWidget* keys = nullptr;  // where the keyboard's events go
  std::function<QString()> text;
  std::function<void(const QString&)> setText;
  std::function<void()> selectAll;
  // Emitted on every change of the text.
  std::unique_ptr<QSignalSpy> changes;
};

Field MakeField(const QString& kind) {
  Field f;
  if (kind == "line") {
    auto* e = new QLineEdit;
    gp::MakePackageTextField(e);
    f.owner.reset(e);
    f.keys = e;
    f.text = [e] { return e->text(); };
    f.setText = [e](const QString& t) { e->setText(t); };
    f.selectAll = [e] { e->selectAll(); };
    f.changes = std::make_unique<QSignalSpy>(e, &QLineEdit::textChanged);
  } else if (kind == "drop-down") {
    auto* c = new QComboBox;
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    gp::MakePackageTextField(c);
    f.owner.reset(c);
    f.keys = c;
    f.text = [c] { return c->currentText(); };
    f.setText = [c](const QString& t) { c->setCurrentText(t); };
    f.selectAll = [c] { c->lineEdit()->selectAll(); };
    f.changes = std::make_unique<QSignalSpy>(c, &QComboBox::currentTextChanged);
  } else {
    auto* m = new gp::CodePageTextEdit;
    f.owner.reset(m);
    f.keys = m;
    f.text = [m] { return m->toPlainText(); };
    f.setText = [m](const QString& t) { m->setPlainText(t); };
    f.selectAll = [m] { m->selectAll(); };
    f.changes = std::make_unique<QSignalSpy>(m, &QPlainTextEdit::textChanged);
  }
  f.owner->show();
  f.keys->setFocus();
  return f;
}

// A tooltip left over from an earlier step must not pass for a new one.
void HideToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel")) w->hide();
}

// Types text key by key. QTest::keyClicks knows the keys of ASCII only; other characters go as key
// events carrying the character (a pair of UTF-16 units for one outside the BMP), as a keyboard
// layout sends them.
void Type(QWidget* target, const QString& text) {
  for (char32_t c : text.toUcs4()) {
    if (c < 0x80)
      QTest::keyClicks(target, QString(QChar(c)));
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&c, 1), {});
  }
}

void Paste(QWidget* target, const QString& clip) {
  QGuiApplication::clipboard()->setText(clip);
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

void AddKinds() {
  QTest::addColumn<QString>("kind");
  for (const char* kind : {"line", "drop-down", "memo"}) QTest::newRow(kind) << QString(kind);
}

}  // namespace

class CodePageInputTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    HideToolTip();
    gp::SetActiveCodePage(1252);
  }

  void typingKeepsOnlyWhatThePageStores_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The last character refused, which the tooltip names; empty: no refusal, no tooltip.
    QTest::addColumn<QString>("refused");
    const QString cyrillic = QString::fromUtf8("Привет €");
    for (const char* kind : {"line", "drop-down", "memo"}) {
      QTest::addRow("%s, Cyrillic in 1252", kind)
          << kind << 1252 << cyrillic << QString::fromUtf8(" €") << QString::fromUtf8("т");
      QTest::addRow("%s, Cyrillic in 1251", kind) << kind << 1251 << cyrillic << cyrillic << "";
      QTest::addRow("%s, accent in 1251", kind)
          << kind << 1251 << QString::fromUtf8("café") << "caf" << QString::fromUtf8("é");
      QTest::addRow("%s, outside the BMP", kind)
          << kind << 1252 << QString::fromUtf8("a😀b") << "ab" << QString::fromUtf8("😀");
    }
  }
  void typingKeepsOnlyWhatThePageStores() {
    QFETCH(QString, kind);
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refused);
    gp::SetActiveCodePage(page);
    Field f = MakeField(kind);
    Type(f.keys, typed);
    QCOMPARE(f.text(), shown);
    QCOMPARE(QToolTip::isVisible(), !refused.isEmpty());
    if (!refused.isEmpty()) {
      QVERIFY2(QToolTip::text().contains(refused), qPrintable(QToolTip::text()));
      QVERIFY(QToolTip::text().contains(QString::fromStdString(gp::ActiveCodePage().Name())));
    }
  }

  void aRefusedKeyChangesNothing_data() { AddKinds(); }
  void aRefusedKeyChangesNothing() {
    QFETCH(QString, kind);
    Field f = MakeField(kind);
    f.setText("abc");
    f.selectAll();
    f.changes->clear();
    Type(f.keys, QString::fromUtf8("Ж"));
    QCOMPARE(f.text(), QString("abc"));
    QCOMPARE(f.changes->count(), 0);
    // The selection survived: the next storable key replaces it.
    QTest::keyClicks(f.keys, "x");
    QCOMPARE(f.text(), QString("x"));
  }

  void pastingKeepsTheStorableCharacters_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("changes");
    for (const char* kind : {"line", "drop-down", "memo"}) {
      QTest::addRow("%s, mixed", kind)
          << kind << QString::fromUtf8("Hi Привет €!") << QString::fromUtf8("x:Hi  €!") << 1;
      QTest::addRow("%s, nothing storable", kind)
          << kind << QString::fromUtf8("Привет") << QString("x:") << 0;
    }
  }
  void pastingKeepsTheStorableCharacters() {
    QFETCH(QString, kind);
    QFETCH(QString, clip);
    QFETCH(QString, shown);
    QFETCH(int, changes);
    Field f = MakeField(kind);
    QTest::keyClicks(f.keys, "x:");
    f.changes->clear();
    Paste(f.keys, clip);
    QCOMPARE(f.text(), shown);
    QCOMPARE(f.changes->count(), changes);
    QVERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QString::fromUtf8("Привет")));
  }

  void takesTextOfAnyLength_data() { AddKinds(); }
  void takesTextOfAnyLength() {
    QFETCH(QString, kind);
    Field f = MakeField(kind);
    const QString longText(40000, QChar('w'));
    f.setText(longText);
    QCOMPARE(f.text().size(), longText.size());
    QTest::keyClick(f.keys, Qt::Key_End, kind == "memo" ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClicks(f.keys, "!");
    QCOMPARE(f.text(), longText + "!");
  }

  // The options dialog's package texts: name, author and notes.
  void optionsDialogFieldsArePackageTextFields() {
    PackageOptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString longText(40000, QChar('n'));
    dialog.SetPackageName(longText);
    dialog.SetAuthor(longText);
    dialog.SetNotes(longText);
    QCOMPARE(dialog.PackageName(), longText);
    QCOMPARE(dialog.Author(), longText);
    QCOMPARE(dialog.Notes(), longText);

    for (QWidget* field :
         std::initializer_list<QWidget*>{Part<QLineEdit>(dialog, options::kNameField),
                                         Part<QLineEdit>(dialog, options::kAuthorField),
                                         Part<QPlainTextEdit>(dialog, options::kNotesBox)}) {
      HideToolTip();
      field->setFocus();
      Type(field, QString::fromUtf8("Ж"));
      QVERIFY2(QToolTip::isVisible(), qPrintable(field->objectName()));
    }
    QCOMPARE(dialog.PackageName(), longText);
    QCOMPARE(dialog.Author(), longText);
    QCOMPARE(dialog.Notes(), longText);
  }
};

QTEST_MAIN(CodePageInputTest)
#include "code_page_input_test.moc"
