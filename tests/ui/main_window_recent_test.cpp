// The recent packages under the Menu, kept in the application settings file from one run to the
// next, and the package named on the command line.

#include <QMenu>
#include <QTest>

#include "storage/xml_data_file.h"
#include "window_fixture.h"

using namespace gp::testing;

namespace {

// The paths the Recent Files menu offers, in order, from the entries' own texts ("&1 /a.xgp").
QStringList RecentEntries(const Window& w) {
  QStringList out;
  // section(' ', 1) keeps everything after the first space, so a path with spaces of its own stays
  // whole: "&2 /x/c && d.xgp" gives "/x/c && d.xgp". The doubled ampersand stays in, hence
  // Escaped() on the expected side.
  for (QAction* entry : Part<QMenu>(*w, parts::kRecentMenu)->actions())
    out << entry->text().section(' ', 1);
  return out;
}

// The entries show an ampersand of a path doubled, so that it does not mark a shortcut key.
QStringList Escaped(QStringList paths) { return paths.replaceInStrings("&", "&&"); }

// Numbers start at 1, as in the entry texts. findChild gives null when no entry has that name, and
// the callers use the result unchecked, so ask only for a number the menu should hold.
QAction* RecentEntry(const Window& w, int number) {
  return w->findChild<QAction*>(QString("actnRecentFile%1").arg(number));
}

}  // namespace

class MainWindowRecentTest : public QObject {
  Q_OBJECT

 private slots:
  void recentFilesAcrossARestart();
  void aMissingRecentFileIsTakenOffWithAMessage();
  void anEntryOpensAsOpenDoes();
  void namedOnTheCommandLine_data();
  void namedOnTheCommandLine();
};

// Two windows run one after the other on the same folder, so the second can know the order only
// from what the first left on disk.
void MainWindowRecentTest::recentFilesAcrossARestart() {
  const QString dir = Scratch("recent-restart");
  const QString a = CopyExample(dir, "a.xgp"), b = CopyExample(dir, "b.xgp");
  const QString c = dir + "/c & d.xgp";
  {
    Window w(dir);
    QVERIFY(!Part<QMenu>(*w, parts::kRecentMenu)->isEnabled());
    QVERIFY(w.MainMenu()->actions().indexOf(Part<QMenu>(*w, parts::kRecentMenu)->menuAction()) ==
            w.MainMenu()->actions().indexOf(w.Action(parts::kOpenAction)) + 1);
    // Each answer is queued before its action is triggered, because the prompt comes up while the
    // trigger is still running.
    w.prompts.AnswerOpenFile(a);
    w.Trigger(parts::kOpenAction);
    w.prompts.AnswerSaveFile(c);
    w.Trigger(parts::kSaveAsAction);
    w.prompts.AnswerOpenFile(b);
    w.Trigger(parts::kOpenAction);
    QVERIFY(Part<QMenu>(*w, parts::kRecentMenu)->isEnabled());
    // Newest first: opening a, saving as c and opening b puts each in front of the one before.
    // Save As counts as a use of the new path and leaves a in the list.
    QCOMPARE(RecentEntries(w), Escaped({b, c, a}));
    QCOMPARE(RecentEntry(w, 2)->text(), "&2 " + dir + "/c && d.xgp");
    w.Destroy();
  }
  Window again(dir);
  QCOMPARE(again->windowTitle(), c);  // saved last
  // The start-up package moves to the front: the stored b, c, a becomes c, b, a once c is opened.
  QCOMPARE(RecentEntries(again), Escaped({c, b, a}));
  // Entry 2 is b here. Opening it moves it to the front without listing it twice.
  RecentEntry(again, 2)->trigger();
  QCOMPARE(again->windowTitle(), b);
  QCOMPARE(RecentEntries(again), Escaped({b, c, a}));
  QVERIFY(again.prompts.messages.empty());
}

void MainWindowRecentTest::aMissingRecentFileIsTakenOffWithAMessage() {
  const QString dir = Scratch("recent-missing");
  const QString a = CopyExample(dir, "a.xgp");
  const QString gone = dir + "/gone.xgp";
  // The missing file is stored first, but opening a at start-up moves a ahead of it, which makes
  // it entry 2 below.
  WriteSettings(SettingsFile(dir), {{"LastOpened", a}, {"RecentFile1", gone}, {"RecentFile2", a}});
  {
    Window w(dir);
    w.Trigger(parts::kAddRecordAction);  // unsaved changes: still no question for a file that is
                                         // not there
    // The start-up package went first.
    QCOMPARE(RecentEntries(w), (QStringList{a, gone}));
    RecentEntry(w, 2)->trigger();
    // A count of one shows that the warning came alone, with no question about saving before it.
    QCOMPARE(w.prompts.messages.size(), std::size_t(1));
    QCOMPARE(w.prompts.messages[0].title, QString("Warning"));
    QCOMPARE(w.prompts.messages[0].text,
             "The file \"" + gone + "\" no longer exists and has been taken off the recent files.");
    QCOMPARE(RecentEntries(w), QStringList{a});
    QCOMPARE(w->windowTitle(), a);
    QVERIFY(w.Doc().Modified());
    // The added record is still unsaved, so closing asks about it; No lets the window close and
    // leaves a as it was.
    w.prompts.AnswerAsk(gp::kButtonNo);
    w->close();
    w.Destroy();
  }
  XmlDataFile settings(QFile::encodeName(SettingsFile(dir)).toStdString());
  // The remaining path moves up to number 1 and number 2 reads as empty, so no gap or stale path
  // is left for the next start.
  QCOMPARE(settings.ReadSetting("RecentFile1", {}).Text(), QFile::encodeName(a).toStdString());
  QCOMPARE(settings.ReadSetting("RecentFile2", {}).Text(), std::string());
  Window again(dir);
  QCOMPARE(RecentEntries(again), QStringList{a});
}

void MainWindowRecentTest::anEntryOpensAsOpenDoes() {
  const QString dir = Scratch("recent-prompt");
  const QString a = CopyExample(dir, "a.xgp"), b = CopyExample(dir, "b.xgp");
  WriteSettings(SettingsFile(dir), {{"LastOpened", a}, {"RecentFile1", a}, {"RecentFile2", b}});
  Window w(dir);
  w.Trigger(parts::kAddRecordAction);
  w.prompts.AnswerAsk(gp::kButtonCancel);
  RecentEntry(w, 2)->trigger();
  QCOMPARE(w->windowTitle(), a);
  // The example's two records and the added one: Cancel keeps both the package and its unsaved
  // row.
  QCOMPARE(w.RowTexts().size(), 3);
  w.prompts.AnswerAsk(gp::kButtonYes);
  RecentEntry(w, 2)->trigger();
  QVERIFY(w.prompts.AllAnswered());
  QCOMPARE(w.prompts.messages.back().text, QString("Data has been changed do you want to save?"));
  QCOMPARE(w->windowTitle(), b);
  QCOMPARE(w.RowTexts(), (QStringList{"Smile", "Heart"}));
  QVERIFY2(ReadAll(a) != ReadAll(ExamplePackage()), "Yes saved the changes first");
  // Neither the save nor the opening asks for a file name, since both paths are already known.
  QVERIFY(w.prompts.fileRequests.empty());
}

void MainWindowRecentTest::namedOnTheCommandLine_data() {
  QTest::addColumn<QString>("named");  // a file name in the scratch folder, or empty
  QTest::addColumn<QString>("opens");
  QTest::addColumn<bool>("error");
  QTest::newRow("named") << "b.xgp"
                         << "b.xgp" << false;
  QTest::newRow("none named") << ""
                              << "a.xgp" << false;
  QTest::newRow("named file missing") << "gone.xgp"
                                      << "a.xgp" << true;
}

void MainWindowRecentTest::namedOnTheCommandLine() {
  QFETCH(QString, named);
  QFETCH(QString, opens);
  QFETCH(bool, error);
  // The row's tag is part of the folder name, so no row sees the settings or packages of another.
  const QString dir = Scratch(QString("named-") + QTest::currentDataTag());
  const QString a = CopyExample(dir, "a.xgp");
  CopyExample(dir, "b.xgp");
  OpenOnStart(dir, a);
  Window w(dir, false);
  // The name is handed over before the window is shown; with none given, the call is left out and
  // a opens from the settings.
  if (!named.isEmpty()) w->OpenAtStart(dir + "/" + named);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  QCOMPARE(w->windowTitle(), dir + "/" + opens);
  // Holds for every row: even with b named and open, the remembered package is still a.
  QCOMPARE(QString::fromStdString(w.Doc().LastOpened()), a);
  QCOMPARE(w.prompts.Errors().size(), error ? 1 : 0);
  if (error) QVERIFY(w.prompts.Errors()[0].contains(dir + "/gone.xgp"));
}

QTEST_MAIN(MainWindowRecentTest)
#include "main_window_recent_test.moc"
