// The general error report, the real message boxes' keys, the file-dialog filters, the settings
// file's location and the version text.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "widgets/app_info.h"
#include "widgets/settings_location.h"
#include "widgets/testing/scripted_prompts.h"
#include "widgets/user_prompts.h"

// Drives the prompt code in two ways: through ScriptedPrompts, which records the messages, and
// through QtUserPrompts, which opens real modal dialogs. A real dialog blocks its caller, so those
// tests first queue a zero timer. It fires inside the dialog's own event loop, reads what is shown
// and sends a key or a click; only then does the blocked call return an answer to compare. The
// other tests check functions against tables of input and expected text. The file dialog tests
// work in folders under GP_TEST_TMP, which has to be writable.
class PromptsTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows pin a rule of character order: a full stop is added when the last character sorts
  // after '.'. So '/' (0x2F), digits and letters get one, while '-' (0x2D), ')', '!' and the quote
  // do not, and a final '.' is not doubled.
  void errorReportFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Invalid image size"
                            << "Invalid image size.";
    QTest::newRow("digit") << "List index out of bounds (0"
                           << "List index out of bounds (0.";
    QTest::newRow("slash sorts after") << "C:/dir/"
                                       << "C:/dir/.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation") << "Can't Save no file assigned!"
                                 << "Can't Save no file assigned!";
    QTest::newRow("bracket") << "List index out of bounds (0)"
                             << "List index out of bounds (0)";
    QTest::newRow("quote") << "Cannot open file \"a.xgp\""
                           << "Cannot open file \"a.xgp\"";
    QTest::newRow("hyphen sorts before") << "x-"
                                         << "x-";
    // The last letter here is a plain e; the row shows that umlaut and sharp s survive the way
    // through the exception as UTF-8.
    QTest::newRow("non-ASCII letter")
        << QString::fromUtf8("Fehler: Größe") << QString::fromUtf8("Fehler: Größe.");
    // With no last character to judge, the text stays empty instead of becoming a lone full stop.
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorReportFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    gp::testing::ScriptedPrompts prompts;
    // The exception must not leave RunCommand: it becomes one recorded message and a false result.
    // toStdString encodes as UTF-8, so RunCommand has to decode what() the same way.
    const bool ok =
        gp::RunCommand(prompts, [&] { throw std::runtime_error(message.toStdString()); });
    QVERIFY(!ok);
    // A failed QCOMPARE leaves the test function, so front() below is not reached with an empty
    // list.
    QCOMPARE(prompts.messages.size(), size_t(1));
    const gp::MessageRequest& m = prompts.messages.front();
    QCOMPARE(m.text, shown);
    QCOMPARE(m.title, QString("Grinpack Tool"));
    QVERIFY(m.icon == gp::PromptIcon::Error);
    QCOMPARE(m.buttons, int(gp::kButtonOk));
  }

  void commandWithoutErrorReportsNothing() {
    gp::testing::ScriptedPrompts prompts;
    int runs = 0;
    // True means the command ended without throwing; the counter shows that it ran once and was
    // not repeated.
    QVERIFY(gp::RunCommand(prompts, [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(prompts.messages.empty());
  }

  // The real message box: Enter and Esc choose what the program's dialogs say they choose.
  void realMessageBoxKeys_data() {
    QTest::addColumn<int>("which");  // 0 save changes, 1 delete items
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("save changes, Enter") << 0 << int(Qt::Key_Return) << int(gp::kButtonYes);
    QTest::newRow("save changes, Esc") << 0 << int(Qt::Key_Escape) << int(gp::kButtonCancel);
    QTest::newRow("delete, Enter") << 1 << int(Qt::Key_Return) << int(gp::kButtonYes);
    QTest::newRow("delete, Esc") << 1 << int(Qt::Key_Escape) << int(gp::kButtonNo);
  }
  void realMessageBoxKeys() {
    QFETCH(int, which);
    QFETCH(int, key);
    QFETCH(int, answer);
    const gp::MessageRequest request =
        which == 0 ? gp::SaveChangesRequest() : gp::DeleteItemsRequest();
    QString title, text;
    // Queued before Ask because Ask does not return while the box is open. The captured locals
    // outlive the callback, which runs during Ask.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      text = box->text();
      // A typed key goes to the widget with the focus, usually a button, so the test sends it
      // there and falls back to the box when nothing has the focus.
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      QTest::keyClick(target, Qt::Key(key));
    });
    gp::QtUserPrompts prompts;
    // Once Ask has returned the callback has run, so title and text are filled for the comparisons
    // below.
    QCOMPARE(int(prompts.Ask(request)), answer);
    QCOMPARE(title, which == 0 ? QString("Warning") : QString("Confirm"));
    QCOMPARE(text, which == 0 ? QString("Data has been changed do you want to save?")
                              : QString("Delete selected items ?"));
  }

  // Qt has no standard Replace button: the box shows one of its own, which answers Replace, while
  // Enter and Esc keep the damaged file.
  void realReplaceButton_data() {
    QTest::addColumn<QString>("press");  // "Replace" clicks that button; else a key
    QTest::addColumn<int>("answer");
    QTest::newRow("Replace clicked") << "Replace" << int(gp::kButtonReplace);
    QTest::newRow("Enter") << "Enter" << int(gp::kButtonCancel);
    QTest::newRow("Esc") << "Esc" << int(gp::kButtonCancel);
  }
  void realReplaceButton() {
    QFETCH(QString, press);
    QFETCH(int, answer);
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      QAbstractButton* replace = nullptr;
      for (QAbstractButton* button : box->buttons()) {
        // Button texts may carry a '&' that marks the shortcut letter. text() returns a copy, so
        // removing it here does not alter the button.
        buttons << button->text().remove('&');
        if (button->text().remove('&') == "Replace") replace = button;
      }
      if (press == "Replace" && replace) {
        replace->click();
        // The click has already answered the box, so no key may follow it.
        return;
      }
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      QTest::keyClick(target, press == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    gp::QtUserPrompts prompts;
    QCOMPARE(int(prompts.Ask(gp::DamagedTargetRequest("This package looks damaged", "details"))),
             answer);
    // The order of buttons in a message box depends on the platform's layout; sorting compares
    // only which buttons there are.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Cancel", "Replace"}));
  }

  // The real file dialogs: titles and filters as asked, the default extension added to a typed
  // name, the proposed name and folder, and Cancel giving nothing.
  void realFileDialogs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");  // empty: cancel
    QTest::addColumn<QString>("answer");
    QTest::newRow("open existing") << false << "pack.xgp"
                                   << "pack.xgp";
    QTest::newRow("open cancelled") << false << ""
                                    << "";
    // The typed name has no extension, so newpack must come back as newpack.xgp.
    QTest::newRow("save adds extension") << true << "newpack"
                                         << "newpack.xgp";
    QTest::newRow("save cancelled") << true << ""
                                    << "";
  }
  void realFileDialogs() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    const QDir dir(QDir(GP_TEST_TMP).filePath("dialogs"));
    QVERIFY(QDir().mkpath(dir.path()));
    // The open row picks this file by name, so it has to exist. It can stay empty, as the test
    // looks only at the path that comes back.
    QFile existing(dir.filePath("pack.xgp"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    gp::FileRequest request = save ? gp::SavePackageRequest() : gp::OpenPackageRequest();
    // The ready-made request supplies title and filters; folder and name are replaced here so that
    // the test can tell they reach the dialog.
    request.initialDir = dir.path();
    request.fileName = "proposed.xgp";
    QString title, proposed, shownDir;
    QStringList filters;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      title = d->windowTitle();
      filters = d->nameFilters();
      shownDir = d->directory().absolutePath();
      // fileNameEdit is the object name inside Qt's own file dialog. A native platform dialog has
      // no such child, so this test depends on the Qt one being shown.
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      // Read before setText below, which would overwrite the proposed name.
      if (edit) proposed = edit->text();
      if (typed.isEmpty()) {
        // Closing the dialog is also what lets the blocked OpenFile or SaveFile call return.
        d->reject();
      } else if (edit) {
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
      }
    });
    gp::QtUserPrompts prompts;
    const std::optional<QString> chosen =
        save ? prompts.SaveFile(request) : prompts.OpenFile(request);
    QCOMPARE(title, save ? QString("Save Snipvault") : QString("Open Snipvault"));
    QCOMPARE(filters, QStringList{"XML Grinpack (*.xgp)"});
    QCOMPARE(shownDir, dir.absolutePath());
    QCOMPARE(proposed, QString("proposed.xgp"));
    if (answer.isEmpty()) {
      QVERIFY(!chosen);
    } else {
      // Checked first because dereferencing an empty optional is undefined.
      QVERIFY(chosen);
      QCOMPARE(*chosen, dir.absoluteFilePath(answer));
    }
  }

  // The real dialogs check the folder before they accept: Save refuses a file in a folder that
  // does not exist; the folder dialog offers to create a typed folder that does not exist yet.
  void realDialogsCheckTheFolder_data() {
    // An answer of 0 means that no question may be asked; other values are the button given back
    // when one is. For the missing folder this is just OK on a notice, so the save is still
    // refused.
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");  // to the question, if one is asked
    QTest::addColumn<bool>("accepted");
    QTest::newRow("save into a missing folder")
        << true << "missing/newpack" << int(gp::kButtonOk) << false;
    QTest::newRow("save into an existing folder") << true << "there/newpack" << 0 << true;
    QTest::newRow("new folder, Yes") << false << "made/sub" << int(gp::kButtonYes) << true;
    QTest::newRow("new folder, No") << false << "made/sub" << int(gp::kButtonNo) << false;
    QTest::newRow("existing folder") << false << "there" << 0 << true;
  }
  void realDialogsCheckTheFolder() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    // The real dialogs with the questions answered here.
    struct AnsweringPrompts : gp::QtUserPrompts {
      // The dialogs put their questions through this virtual method. Overriding it keeps a second
      // modal box from opening, which would block inside the key press below, and records each
      // question.
      gp::PromptButton Ask(const gp::MessageRequest& request) override {
        asked.push_back(request);
        return gp::PromptButton(answer);
      }
      // Hides the test's own variable of the same name, which a local struct cannot use; it is
      // copied in below.
      int answer = 0;
      std::vector<gp::MessageRequest> asked;
    } prompts;
    prompts.answer = answer;
    QDir dir(QDir(GP_TEST_TMP).filePath("checked-dialogs"));
    // An earlier row or run may have created made/sub, and the No row needs it to be absent. The
    // mkpath below makes the scratch folder again along with its subfolder.
    dir.removeRecursively();
    QVERIFY(dir.mkpath("there"));
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      // Without the edit field there is nothing to type into; rejecting ends the dialog so that
      // the call does not wait forever.
      if (!edit) return d->reject();
      edit->setText(typed);
      QTest::keyClick(edit, Qt::Key_Return);
      // keyClick delivers the key before it returns, so by now the question has been asked and
      // answered, and the dialog has either closed or refused.
      stayedOpen = d->isVisible();
      // A dialog that refused the name is still running and has to be closed here; the call then
      // gives no path.
      if (stayedOpen) d->reject();
    });
    std::optional<QString> chosen;
    if (save) {
      gp::FileRequest request = gp::SavePackageRequest();
      request.initialDir = dir.path();
      chosen = prompts.SaveFile(request);
    } else {
      // The folder dialog starts where the test runs: make that the scratch folder.
      const QString before = QDir::currentPath();
      // The current folder belongs to the whole process, so it is put back right after the call
      // for the tests that follow.
      QDir::setCurrent(dir.path());
      chosen = prompts.ChooseFolder(QString());
      QDir::setCurrent(before);
    }
    QCOMPARE(stayedOpen, !accepted);
    QCOMPARE(chosen.has_value(), accepted);
    // The comparison gives 0 or 1: one question in the rows with an answer, none in the others.
    QCOMPARE(prompts.asked.size(), size_t(answer != 0));
    // The question must name the folder concerned. For a save that is the first part, missing out
    // of missing/newpack; for a folder the section runs to the end and gives all of made/sub.
    if (answer != 0)
      QVERIFY(prompts.asked[0].text.contains(
          QDir::toNativeSeparators(dir.absoluteFilePath(typed.section('/', 0, save ? 0 : -1)))));
    // Yes must really create the folder on disk, and No must leave none behind.
    if (!save) QCOMPARE(QFileInfo(dir.filePath(typed)).isDir(), accepted);
    if (accepted)
      QCOMPARE(*chosen, dir.absoluteFilePath(save ? typed + ".xgp" : typed));
    else
      QVERIFY(!dir.exists("missing"));
  }

  // The input alternates names and masks, all divided by '|'. In the third row four parts make two
  // filters, joined by ';;', and the ';' between masks becomes a space. A name that already shows
  // its mask does not get it twice.
  void qtFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("package") << "XML Grinpack|*.xgp"
                             << "XML Grinpack (*.xgp)";
    QTest::newRow("already shown") << "Bitmaps (*.bmp)|*.bmp"
                                   << "Bitmaps (*.bmp)";
    QTest::newRow("several") << "All|*.gif;*.png|GIF Image|*.gif"
                             << "All (*.gif *.png);;GIF Image (*.gif)";
    QTest::newRow("empty") << ""
                           << "";
  }
  void qtFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(gp::QtFilter(filter), qt);
  }

  // The file takes the program's name with .xdb for its last extension. It lies beside the program
  // if that folder is writable, else in the given settings folder. A dot in a folder name is no
  // extension, and tool.v2.exe loses only .exe.
  void settingsFileLocation_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside, no extension")
        << "/usr/local/bin/grinpack-tool" << true << "/usr/local/bin/grinpack-tool.xdb";
    QTest::newRow("fallback") << "/usr/local/bin/grinpack-tool" << false
                              << "/home/u/.config/gp/grinpack-tool.xdb";
    QTest::newRow("extension replaced") << "/opt/apps/tool.exe" << true << "/opt/apps/tool.xdb";
    QTest::newRow("last dot only") << "/opt/apps/tool.v2.exe" << true << "/opt/apps/tool.v2.xdb";
    QTest::newRow("dot in folder") << "/opt/my.apps/tool" << true << "/opt/my.apps/tool.xdb";
    QTest::newRow("renamed exe") << "/opt/apps/other-name" << false
                                 << "/home/u/.config/gp/other-name.xdb";
  }
  void settingsFileLocation() {
    QFETCH(QString, exe);
    QFETCH(bool, writable);
    QFETCH(QString, expected);
    QStringList asked;
    // The callback replaces the real check of the disk, so the paths need not exist, and it notes
    // which folders are asked about.
    const QString chosen = gp::ChooseSettingsFile(exe, "/home/u/.config/gp", [&](const QString& d) {
      asked << d;
      return writable;
    });
    QCOMPARE(chosen, expected);
    // Just one question, about the program's own folder; the fallback is taken without asking
    // whether it is writable.
    QCOMPARE(asked, QStringList{QFileInfo(exe).path()});
  }

  void folderWritable() {
    QVERIFY(gp::FolderWritable(GP_TEST_TMP));
    QVERIFY(!gp::FolderWritable(QString(GP_TEST_TMP) + "/no-such-folder"));
  }

  void versionText() {
    // The test reads its own executable, so the expected text has to change together with the
    // version this test program is built with.
    QCOMPARE(GetFileVersionString(QCoreApplication::applicationFilePath()), QString("1.5.1.17"));
    // Another program, a folder and a missing file carry no version.
    QCOMPARE(GetFileVersionString("/bin/sh"), QString());
    QCOMPARE(GetFileVersionString(GP_TEST_TMP), QString());
    QCOMPARE(GetFileVersionString(QString(GP_TEST_TMP) + "/missing.exe"), QString());
    QCOMPARE(GetFileVersionString(""), QString());
  }
};

// Supplies a main with a QApplication, which the widgets above need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PromptsTest)
#include "prompts_test.moc"
