// The dialog base's keys and the package options dialog's size validation.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "widgets/package_options_dialog.h"
#include "widgets/package_options_dialog_parts.h"
#include "widgets/testing/window_part.h"
#include "widgets/yes_no_dialog.h"
#include "widgets/yes_no_dialog_parts.h"

namespace {

namespace options = gp::package_options_dialog_parts;
namespace yes_no = gp::yes_no_dialog_parts;
using gp::testing::Part;

// Sends a key to whatever has the focus in the dialog, as the keyboard would.
void PressKey(QDialog& dialog, Qt::Key key) {
  // focusWidget() is null when no child has been given the focus; the key then goes to the dialog
  // itself.
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key);
}

QLineEdit* Field(const QDialog& dialog, const char* name) { return Part<QLineEdit>(dialog, name); }
QPushButton* OkButton(const QDialog& dialog) {
  return Part<QPushButton>(dialog, yes_no::kOkButton);
}

// Compares with the dialog's own InvalidColor(), so the tests don't depend on the actual shade.
bool Pink(const QLineEdit* field) {
  return field->palette().color(QPalette::Base) == PackageOptionsDialog::InvalidColor();
}

}  // namespace

// The slots share no state: each builds its own dialogs on the stack, so they can run alone or in
// any order. Qt Test calls a slot once for each row of its _data partner.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void yesNoKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true << true << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << true << int(QDialog::Accepted);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << true << true << int(QDialog::Rejected);
    // With OK disabled Enter must do nothing, so the expected result is the -1 preset by the test,
    // which is neither Accepted (1) nor Rejected (0).
    QTest::newRow("Enter, OK disabled") << int(Qt::Key_Return) << false << false << -1;
    QTest::newRow("Esc, OK disabled")
        << int(Qt::Key_Escape) << false << true << int(QDialog::Rejected);
  }
  void yesNoKeys() {
    QFETCH(int, key);
    QFETCH(bool, okEnabled);
    QFETCH(bool, closes);
    QFETCH(int, result);
    // The options dialog stands for every derived dialog: the focus sits in an edit field.
    PackageOptionsDialog dialog;
    // open() returns at once, where exec() would block the test in its own event loop.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 7 is just below the lower bound of 8, so the dialog's own validation disables OK.
    if (!okEnabled) Field(dialog, options::kWidthField)->setText("7");
    Field(dialog, options::kNameField)->setFocus();
    // Must come after open(), which resets the result to 0. As 0 is also Rejected, an untouched
    // dialog would otherwise look like a cancelled one.
    dialog.setResult(-1);
    PressKey(dialog, Qt::Key(key));
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(dialog.result(), result);
  }

  void closeBoxMeansCancel() {
    YesNoDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Base Yes-No Form"));
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // QDialog turns the closing of a visible window into reject(), hence the wait for exposure
    // first.
    dialog.close();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(OkButton(dialog)->isDefault());
  }

  void opensInTheMiddleOfTheDesktop() {
    QWidget owner;  // placed elsewhere: the dialog still centres on the desktop
    owner.setGeometry(5, 5, 100, 80);
    owner.show();
    PackageOptionsDialog dialog(&owner);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The sum of the horizontal and vertical distances may be 2, which leaves room for rounding
    // when sizes are halved: off by (1, 1) passes, off by (2, 1) fails.
    QVERIFY((dialog.frameGeometry().center() - middle).manhattanLength() <= 2);
  }

  // Valid means plain digits with a value from 8 to 32, both ends included. A leading zero is
  // accepted, but "1e1" is refused although it equals 10, and "99999999999" does not fit a 32-bit
  // int.
  void sizeValidation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("8") << "8" << true;
    QTest::newRow("32") << "32" << true;
    QTest::newRow("25") << "25" << true;
    QTest::newRow("08") << "08" << true;
    QTest::newRow("7") << "7" << false;
    QTest::newRow("33") << "33" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "x" << false;
    QTest::newRow("exponent") << "1e1" << false;
    QTest::newRow("negative") << "-8" << false;
    QTest::newRow("decimal") << "8.0" << false;
    QTest::newRow("huge") << "99999999999" << false;
  }
  void sizeValidation() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Each field separately; the other one stays valid.
    for (int which = 0; which < 2; ++which) {
      // A new dialog for each pass, so the other field starts from its valid 25.
      PackageOptionsDialog dialog;
      QLineEdit* field =
          which == 0 ? Field(dialog, options::kWidthField) : Field(dialog, options::kHeightField);
      QLineEdit* other =
          which == 0 ? Field(dialog, options::kHeightField) : Field(dialog, options::kWidthField);
      // Select all and delete first, or the keys would be added to the 25 already there. In the
      // "empty" row no key follows, so the cleared field itself is judged.
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Backspace);
      QTest::keyClicks(field, text);
      // Bad input must stay in the field as typed: it is marked invalid, not filtered out.
      QCOMPARE(field->text(), text);
      QCOMPARE(PackageOptionsDialog::SizeValid(field), valid);
      QCOMPARE(Pink(field), !valid);
      QVERIFY(!Pink(other));
      // The other field is valid, so OK depends on the tested field alone.
      QCOMPARE(OkButton(dialog)->isEnabled(), valid);
    }
  }

  void okNeedsBothSizesValid() {
    PackageOptionsDialog dialog;
    // As designed: 25 x 25, both valid.
    QCOMPARE(Field(dialog, options::kWidthField)->text(), QString("25"));
    QVERIFY(OkButton(dialog)->isEnabled() && !Pink(Field(dialog, options::kWidthField)) &&
            !Pink(Field(dialog, options::kHeightField)));
    // A package whose strip is 48 wide: pink at once, OK disabled.
    dialog.SetImageSize(48, 25);
    QVERIFY(Pink(Field(dialog, options::kWidthField)) && !OkButton(dialog)->isEnabled());
    // Both fields are now invalid: the width is still 48, the height is empty. Correcting the
    // width must neither clear the height's pink nor enable OK.
    Field(dialog, options::kHeightField)->setText("");
    Field(dialog, options::kWidthField)->setText("16");  // only one corrected
    QVERIFY(!Pink(Field(dialog, options::kWidthField)) &&
            Pink(Field(dialog, options::kHeightField)));
    QVERIFY(!OkButton(dialog)->isEnabled());
    Field(dialog, options::kHeightField)->setText("32");
    QVERIFY(OkButton(dialog)->isEnabled());
    QCOMPARE(dialog.ImageWidth(), 16);
    QCOMPARE(dialog.ImageHeight(), 32);
    // The window colour comes back: the same as an untouched field's.
    QCOMPARE(Field(dialog, options::kWidthField)->palette().color(QPalette::Base),
             QLineEdit().palette().color(QPalette::Base));
  }

  void fieldsRoundTrip() {
    PackageOptionsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Package Options"));
    dialog.SetPackageName("Smileys");
    dialog.SetAuthor("Ann");
    dialog.SetNotes("first\r\nsecond\nthird");
    dialog.SetXPIcons(true);
    dialog.SetXPIconsEnabled(false);
    QCOMPARE(dialog.PackageName(), QString("Smileys"));
    QCOMPARE(dialog.Author(), QString("Ann"));
    // Both kinds of line break come back as CR LF. The count of three blocks below shows that the
    // CR LF passed in was taken as one break, not two.
    QCOMPARE(dialog.Notes(), QString("first\r\nsecond\r\nthird"));
    QCOMPARE(Part<QPlainTextEdit>(dialog, options::kNotesBox)->document()->blockCount(), 3);
    // A no-break space in the notes stays one; a line typed with Shift+Enter ends in CR LF too.
    dialog.SetNotes("non\u00a0breaking");
    // Moves the cursor to the end of the text, so that the new line follows "breaking".
    QTest::keyClick(Part<QPlainTextEdit>(dialog, options::kNotesBox), Qt::Key_End,
                    Qt::ControlModifier);
    // Shift+Enter puts a line separator character (U+2028) inside the block instead of starting a
    // new block, so Notes() has to convert that character as well.
    QTest::keyClick(Part<QPlainTextEdit>(dialog, options::kNotesBox), Qt::Key_Return,
                    Qt::ShiftModifier);
    QTest::keyClicks(Part<QPlainTextEdit>(dialog, options::kNotesBox), "x");
    QCOMPARE(dialog.Notes(), QString("non\u00a0breaking\r\nx"));
    // Disabling the switch must not lose its value: it still reads as checked.
    QVERIFY(dialog.XPIcons() && !Part<QCheckBox>(dialog, options::kXPIconsSwitch)->isEnabled());
    QCOMPARE(Field(dialog, options::kWidthField)->toolTip(),
             QString("Enter an integer value in the interval [8..32]"));
  }

  void disabledOkShowsGreyGlyph() {
    PackageOptionsDialog dialog;
    Field(dialog, options::kWidthField)->setText("x");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!OkButton(dialog)->isEnabled());
    // Both pictures are taken at the same size and ratio, so equal coordinates refer to the same
    // spot of the glyph.
    const QImage normal = OkButton(dialog)
                              ->icon()
                              .pixmap(QSize(16, 16), 1.0, QIcon::Normal)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    const QImage grey = OkButton(dialog)
                            ->icon()
                            .pixmap(QSize(16, 16), 1.0, QIcon::Disabled)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    int coloured = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb n = normal.pixel(x, y), g = grey.pixel(x, y);
        // Fully transparent pixels show no colour, so they are left out.
        if (qAlpha(n) == 0) continue;
        ++coloured;
        // Grey means equal red, green and blue: (90, 90, 90) passes, (90, 80, 90) does not.
        QCOMPARE(qRed(g), qGreen(g));
        QCOMPARE(qGreen(g), qBlue(g));
      }
    // Without this an empty icon would pass, since the loop would have compared nothing.
    QVERIFY(coloured > 10);
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
