// Packages whose names the system's ANSI code page cannot spell: Windows gives a program one page
// (1252 on a Western system, 1251 on a Cyrillic one), and a name such as "Смайл.xgp" or a folder
// such as "José" must open, save, back up, go into Recent Files and come back at the next start
// under that same name. The Windows suite runs this under both pages.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "window_fixture.h"

using namespace gp::testing;

class MainWindowFileNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void packageKeepsItsNameThroughOpenSaveAndRestart_data();
  void packageKeepsItsNameThroughOpenSaveAndRestart();
};

void MainWindowFileNamesTest::packageKeepsItsNameThroughOpenSaveAndRestart_data() {
  QTest::addColumn<QString>("folder");  // under the test's scratch folder
  QTest::addColumn<QString>("name");
  QTest::newRow("Cyrillic name") << "pk" << QString::fromUtf8("Смайл.xgp");
  QTest::newRow("accented name") << "pk" << QString::fromUtf8("café.xgp");
  QTest::newRow("Greek folder") << QString::fromUtf8("Χρήστης") << "pkg.xgp";
  QTest::newRow("accented folder") << QString::fromUtf8("José") << QString::fromUtf8("Ёж.xgp");
}

void MainWindowFileNamesTest::packageKeepsItsNameThroughOpenSaveAndRestart() {
  QFETCH(QString, folder);
  QFETCH(QString, name);
  const QString dir = Scratch(QString("names-") + QTest::currentDataTag());
  const QString packageDir = QDir(dir).filePath(folder);
  QVERIFY(QDir().mkpath(packageDir));
  const QString path = CopyExample(packageDir, name);
  const QString base = QFileInfo(name).completeBaseName();
  {
    Window w(dir);
    w.prompts.AnswerOpenFile(path);
    w.Trigger("actnOpen");
    QVERIFY(w.prompts.messages.empty());
    QCOMPARE(w->windowTitle(), path);
    QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Heart"}));

    w.ClickRow(0);
    Window::Type(Part<QLineEdit>(*w, parts::kNameField), "Grin");
    QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w.prompts.messages.empty());
    QVERIFY(!w.Action("actnSave")->isEnabled());
    QCOMPARE(QDir(packageDir).entryList(QDir::Files, QDir::Name),
             (QStringList{base + ".bak", name}));
    QVERIFY(ReadAll(path).contains("Grin"));
    QCOMPARE(ReadAll(packageDir + "/" + base + ".bak"), ReadAll(ExamplePackage()));
    const QStringList recent = [&] {
      QStringList out;
      for (QAction* entry : Part<QMenu>(*w, parts::kRecentMenu)->actions())
        out << entry->text().section(' ', 1);
      return out;
    }();
    QCOMPARE(recent, QStringList{QDir::toNativeSeparators(path)});
  }
  // The settings written at close name the package; the next start opens it again.
  Window again(dir);
  QCOMPARE(again->windowTitle(), path);
  QCOMPARE(again.RowTexts(), (QStringList{"Grin", "Heart"}));
}

QTEST_MAIN(MainWindowFileNamesTest)
#include "main_window_file_names_test.moc"
