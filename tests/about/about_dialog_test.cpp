// The About dialog: what it shows for the application title and version, the licence text, how
// it closes, and the links it opens.

#include "ui/about_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

#include "storage/xml_data_file.h"
#include "ui/about_dialog_parts.h"
#include "ui/page_window.h"
#include "widgets/app_info.h"
#include "widgets/settings_location.h"
#include "widgets/testing/window_part.h"

namespace {

namespace parts = gp::about_dialog_parts;
using gp::testing::Part;

// Records every link the dialog opens instead of handing it to the desktop.
// `opens`: whether the desktop takes them.
class CapturedUrls {
 public:
  // The opener captures this, so the object must stay where it is while installed. Returning opens
  // lets a test play a desktop that refuses the link.
  explicit CapturedUrls(bool opens = true) {
    previous_ = gp::SetUrlOpener([this, opens](const QUrl& url) {
      urls.push_back(url);
      return opens;
    });
  }
  // Puts the former opener back even when a failed check leaves the test early. Nested captures
  // must end in reverse order, which scoping gives them.
  ~CapturedUrls() { gp::SetUrlOpener(previous_); }
  // In the order of the clicks, so tests can tell the links apart by index.
  std::vector<QUrl> urls;

 private:
  gp::UrlOpener previous_;
};

// Removes what an earlier run left under that name, so the test starts without the file; it does
// not create one.
QString TempFile(const QString& name) {
  const QString path = QDir(QStringLiteral(GP_TEST_TMP)).filePath(name);
  QFile::remove(path);
  return path;
}

// Runs action on the modal dialog as soon as it shows; fails the test when none shows.
template <class Action>
void WhenModal(Action action, bool* seen) {
  // Must be called before exec(): the timer fires inside the event loop that exec() starts, when
  // the dialog is already modal. The action is copied, but what it captures by reference, and
  // seen, must live until the dialog has closed.
  QTimer::singleShot(0, [action, seen] {
    QWidget* modal = QApplication::activeModalWidget();
    *seen = modal != nullptr;
    // The action is skipped here, so callers have to check seen themselves; otherwise a test whose
    // checks sit in the action would pass without running them.
    if (modal == nullptr) return;
    // A failed QVERIFY or QCOMPARE in the action returns from the action only. The dialog is still
    // open then, and done(-1) ends it with a result that differs from Accepted, so a check on
    // exec() fails as well.
    action(modal);
    // A failed check must not leave the test waiting for a person.
    if (modal->isVisible()) static_cast<QDialog*>(modal)->done(-1);
  });
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. Each test builds its own dialog, so text set in
// one does not reach the next.
class AboutDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The caption wraps the title in double quotes, and the version text is a fixed prefix plus the
  // version.
  void captionTitleAndVersion_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("versionText");
    QTest::newRow("the program") << QStringLiteral("Grinpack Tool") << QStringLiteral("1.5.1.17")
                                 << QStringLiteral("About \"Grinpack Tool\"")
                                 << QStringLiteral("version 1.5.1.17");
    // An empty version leaves the prefix with its trailing space; the label is not hidden or
    // reworded.
    QTest::newRow("no version information")
        << QStringLiteral("Grinpack Tool") << QString() << QStringLiteral("About \"Grinpack Tool\"")
        << QStringLiteral("version ");
    // A title beyond ASCII, written as escapes so that it does not depend on the encoding of the
    // source.
    QTest::newRow("another title")
        << QStringLiteral("\u0421\u043c\u0430\u0439\u043b\u044b") << QStringLiteral("2.0.0.1")
        << QStringLiteral("About \"\u0421\u043c\u0430\u0439\u043b\u044b\"")
        << QStringLiteral("version 2.0.0.1");
  }
  void captionTitleAndVersion() {
    QFETCH(QString, title);
    QFETCH(QString, version);
    QFETCH(QString, caption);
    QFETCH(QString, versionText);
    AboutDialog dialog;
    dialog.Fill(title, version, gp::DefaultAboutContacts());
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(Part<QLabel>(dialog, parts::kTitle)->text(), title);  // without the quotes
    QCOMPARE(Part<QLabel>(dialog, parts::kVersion)->text(), versionText);
  }

  // Checks the text before and after Fill. The template holds the quoted placeholder four times,
  // and afterwards the quoted title is found four times, so each place was filled and its quotes
  // were kept.
  void licenceTextHasItsLinesAndEveryPlaceholderReplaced() {
    const QString title = QStringLiteral("Grinpack Tool");
    AboutDialog dialog;
    // Before Fill the dialog shows the raw template, placeholders included.
    QCOMPARE(Part<QPlainTextEdit>(dialog, parts::kLicenceText)->toPlainText(),
             gp::AboutLicenceTemplate());
    QCOMPARE(gp::AboutLicenceTemplate().count(QStringLiteral("\"<%APPTITLE%>\"")), 4);
    dialog.Fill(title, QStringLiteral("1.5.1.17"), gp::DefaultAboutContacts());

    const QString text = Part<QPlainTextEdit>(dialog, parts::kLicenceText)->toPlainText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Twenty-six parts from split mean twenty-five line breaks; the empty third entry is the blank
    // line below the heading.
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines[0], QStringLiteral("  License"));
    QCOMPARE(lines[1], QStringLiteral("  ===================================="));
    QCOMPARE(lines[2], QString());
    QVERIFY(lines[3].startsWith(QStringLiteral("  \"Grinpack Tool\"")));
    QCOMPARE(lines[4], QStringLiteral("  This means:"));
    // Looks for the opening mark alone, so a placeholder under another name would be noticed too.
    QVERIFY(!text.contains(QStringLiteral("<%")));
    QCOMPARE(text.count(QStringLiteral("\"Grinpack Tool\"")), 4);
    QVERIFY(Part<QPlainTextEdit>(dialog, parts::kLicenceText)->isReadOnly());
  }

  // Only the exact placeholder is replaced; the title label's own placeholder never shows.
  void placeholderIsCaseSensitive() {
    AboutDialog dialog;
    QCOMPARE(Part<QLabel>(dialog, parts::kTitle)->text(), QStringLiteral("<%APP Title%>"));
    // Replaces the licence with four spellings of the placeholder. Fill works on the text the
    // control holds at that moment, not on a fresh template, which is why this takes effect.
    Part<QPlainTextEdit>(dialog, parts::kLicenceText)
        ->setPlainText(QStringLiteral("<%APPTITLE%> <%apptitle%> <%APP Title%> <%AppTitle%>"));
    dialog.Fill(QStringLiteral("T"), QString(), gp::DefaultAboutContacts());
    QCOMPARE(Part<QPlainTextEdit>(dialog, parts::kLicenceText)->toPlainText(),
             QStringLiteral("T <%apptitle%> <%APP Title%> <%AppTitle%>"));
    QCOMPARE(Part<QLabel>(dialog, parts::kTitle)->text(), QStringLiteral("T"));
  }

  // The targets cover controls that handle keys differently: a text control, a button, a link
  // label and the dialog itself, for which the name is empty.
  void escapeClosesWithOkFromAnyControl_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("licence text") << QString::fromLatin1(parts::kLicenceText);
    QTest::newRow("OK button") << QString::fromLatin1(parts::kOkButton);
    QTest::newRow("a link label") << QString::fromLatin1(parts::kSyntaxHelpLink);
    QTest::newRow("the dialog") << QString();
  }
  // Esc normally rejects a QDialog, but here it must give Accepted, and no control that has the
  // focus may swallow the key.
  void escapeClosesWithOkFromAnyControl() {
    QFETCH(QString, target);
    AboutDialog dialog;
    dialog.Fill(QStringLiteral("Grinpack Tool"), QStringLiteral("1.5.1.17"),
                gp::DefaultAboutContacts());
    bool seen = false;
    WhenModal(
        [&](QWidget* modal) {
          QWidget* widget = target.isEmpty() ? modal : modal->findChild<QWidget*>(target);
          QVERIFY(widget);
          widget->setFocus();
          QTest::keyClick(widget, Qt::Key_Escape);
        },
        &seen);
    // Blocks until the action has pressed Esc, so the references captured above are still valid
    // while it runs.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(seen);
  }

  // The button is not focused by the test: it must already be the focus widget when the dialog
  // opens. Space then presses it, which proves that the focus leads to closing with Accepted.
  void okButtonHasTheFocusAndCloses() {
    AboutDialog dialog;
    bool seen = false;
    WhenModal(
        [&](QWidget* modal) {
          auto* ok = Part<QPushButton>(*modal, parts::kOkButton);
          QCOMPARE(modal->focusWidget(), ok);
          QTest::keyClick(ok, Qt::Key_Space);
        },
        &seen);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(seen);
  }

  // ShowAbout itself: the application title and the program's version, then Esc.
  void showAboutFillsAndShowsModally() {
    // The title is global to the program, so it is set here rather than relied on from another
    // test.
    gp::SetApplicationTitle(QStringLiteral("Grinpack Tool"));
    // Read the same way as the expected value needs it, so the test holds for whatever version the
    // test executable carries, or for none.
    const QString version = GetFileVersionString(gp::ExecutablePath());
    bool seen = false;
    // Filled inside the action and compared after ShowAbout returns, since the dialog can no
    // longer be asked by then.
    QString caption, versionText, licence;
    WhenModal(
        [&](QWidget* modal) {
          auto* about = qobject_cast<AboutDialog*>(modal);
          QVERIFY(about);
          caption = about->windowTitle();
          versionText = Part<QLabel>(*about, parts::kVersion)->text();
          licence = Part<QPlainTextEdit>(*about, parts::kLicenceText)->toPlainText();
          QTest::keyClick(Part<QPlainTextEdit>(*about, parts::kLicenceText), Qt::Key_Escape);
        },
        &seen);
    // A null settings pointer is a valid argument: the dialog still shows, with the title and
    // version filled in.
    ShowAbout(nullptr);
    QVERIFY(seen);
    QCOMPARE(caption, QStringLiteral("About \"Grinpack Tool\""));
    QCOMPARE(versionText, QStringLiteral("version ") + version);
    QCOMPARE(licence.count(QStringLiteral("\"Grinpack Tool\"")), 4);
    // ShowAbout must not return with its dialog still up.
    QVERIFY(!QApplication::activeModalWidget());
  }

  // The mail links: "mailto:" the address, the subject "About <title> <version label>" in double
  // quotes, percent-encoded so that the mail program gets it back unchanged.
  void mailLinks_data() {
    // The subject column is the decoded text the mail program should end up with; encoded is the
    // exact link, or empty where only the decoded result is checked.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("encoded");
    // In the link each double quote becomes %22 and each space %20, so "About Grinpack ... starts
    // as %22About%20Grinpack.
    QTest::newRow("author") << QString::fromLatin1(parts::kAuthorLink)
                            << QStringLiteral("Grinpack Tool") << QStringLiteral("1.5.1.17")
                            << QStringLiteral("author@example.org")
                            << QStringLiteral("\"About Grinpack Tool version 1.5.1.17\"")
                            << QByteArray(
                                   "mailto:author@example.org?subject=%22About%20Grinpack%20Tool%"
                                   "20version%201.5.1.17%22");
    QTest::newRow("modifier, no version")
        << QString::fromLatin1(parts::kModifierLink) << QStringLiteral("Grinpack Tool") << QString()
        << QStringLiteral("mod@example.net") << QStringLiteral("\"About Grinpack Tool version \"")
        << QByteArray("mailto:mod@example.net?subject=%22About%20Grinpack%20Tool%20version%20%22");
    // Each odd character would do harm if left bare: "&" would split the query, "#" would start a
    // fragment, and "%41" would come back as "A", turning 100%41 into 100A. The exact bytes are
    // left open here; the round trip is what counts.
    QTest::newRow("delimiters, percent and letters beyond ASCII")
        << QString::fromLatin1(parts::kAuthorLink)
        << QStringLiteral("Sm\u00efl\u0435s & Co+ 100%41 #1?") << QStringLiteral("1.5.1.17")
        << QStringLiteral("author@example.org")
        << QStringLiteral("\"About Sm\u00efl\u0435s & Co+ 100%41 #1? version 1.5.1.17\"")
        << QByteArray();
    // Without an address the link still opens, with nothing between "mailto:" and the question
    // mark.
    QTest::newRow("no address configured")
        << QString::fromLatin1(parts::kModifierLink) << QStringLiteral("Grinpack Tool")
        << QStringLiteral("1.5.1.17") << QString()
        << QStringLiteral("\"About Grinpack Tool version 1.5.1.17\"")
        << QByteArray("mailto:?subject=%22About%20Grinpack%20Tool%20version%201.5.1.17%22");
  }
  void mailLinks() {
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QString, version);
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QByteArray, encoded);
    gp::AboutContacts contacts = gp::DefaultAboutContacts();
    // Both addresses get the same value, so the test body need not know which of the two labels
    // the row clicks.
    contacts.authorMail = address;
    contacts.modifierMail = address;
    AboutDialog dialog;
    dialog.Fill(title, version, contacts);
    dialog.show();
    // Installed after the dialog is shown and before the click, so only the link under test is
    // recorded.
    CapturedUrls captured;
    auto* link = dialog.findChild<gp::LinkLabel*>(label);
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton);
    // Checked before urls[0] is read, which needs at least one entry.
    QCOMPARE(captured.urls.size(), size_t(1));
    const QUrl url = captured.urls[0];
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(QUrl::FullyDecoded), address);
    const QUrlQuery query(url);
    // One item proves that an "&" in the title stayed inside the subject rather than starting a
    // second parameter.
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    const QByteArray wire = url.toEncoded();
    // Looks at the encoded bytes: each must be printable ASCII and neither a space nor a double
    // quote. On failure the whole link is printed.
    for (char c : wire) QVERIFY2(c > ' ' && c < 127 && c != '"', wire.constData());
    if (!encoded.isEmpty()) QCOMPARE(wire, encoded);
  }

  // An empty configured address selects the page that comes with the program; a configured one
  // must be passed on unchanged.
  void syntaxHelpLink_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected");  // empty: the page shipped with the program
    QTest::newRow("default") << QString() << QString();
    QTest::newRow("a web address") << QStringLiteral("https://example.org/expressions/syntax.html")
                                   << QStringLiteral("https://example.org/expressions/syntax.html");
  }
  void syntaxHelpLink() {
    QFETCH(QString, configured);
    QFETCH(QString, expected);
    gp::AboutContacts contacts = gp::DefaultAboutContacts();
    contacts.syntaxHelpUrl = configured;
    AboutDialog dialog;
    dialog.Fill(QStringLiteral("Grinpack Tool"), QString(), contacts);
    dialog.show();
    CapturedUrls captured;
    QCOMPARE(Part<gp::LinkLabel>(dialog, parts::kSyntaxHelpLink)->text(),
             QStringLiteral("Help for regular expressions"));
    QTest::mouseClick(Part<gp::LinkLabel>(dialog, parts::kSyntaxHelpLink), Qt::LeftButton);
    QCOMPARE(captured.urls.size(), size_t(1));
    const QUrl url = captured.urls[0];
    if (expected.isEmpty()) {
      // Only the file name and its existence are checked, because the folder depends on where the
      // program was built or installed.
      QVERIFY(url.isLocalFile());
      QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), QStringLiteral("expression-syntax.html"));
      QVERIFY(QFileInfo(url.toLocalFile()).isFile());
    } else {
      QCOMPARE(url.toString(), expected);
    }
  }

  // Without a URL handler on the desktop the page opens in a window of the program's own; with
  // one, no such window appears.
  void syntaxHelpWithoutAUrlHandler_data() {
    // The row's value is what the captured opener returns, so it stands for the desktop's answer
    // and not for a setting of the dialog.
    QTest::addColumn<bool>("desktopOpens");
    QTest::newRow("the desktop opens it") << true;
    QTest::newRow("nothing on the desktop opens it") << false;
  }
  void syntaxHelpWithoutAUrlHandler() {
    QFETCH(bool, desktopOpens);
    AboutDialog dialog;
    dialog.Fill(QStringLiteral("Grinpack Tool"), QString(), gp::DefaultAboutContacts());
    dialog.show();
    CapturedUrls captured(desktopOpens);
    QTest::mouseClick(Part<gp::LinkLabel>(dialog, parts::kSyntaxHelpLink), Qt::LeftButton);
    // The opener is asked exactly once in both rows; the program's own window is a fallback after
    // a refusal, not a replacement for asking.
    QCOMPARE(captured.urls.size(), size_t(1));
    QTextBrowser* shown = nullptr;
    // The window belongs to no variable of the test, so it is searched for among the top-level
    // widgets by the browser's object name. Hidden windows do not count.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = w->findChild<QTextBrowser*>(QString::fromLatin1(gp::kPageBrowserName)))
        if (w->isVisible()) shown = b;
    if (desktopOpens) {
      QVERIFY(shown == nullptr);
      return;
    }
    QVERIFY(shown != nullptr);
    // The window must show the very page the desktop refused.
    QCOMPARE(shown->source(), captured.urls[0]);
    // A browser keeps its source address even with a page that has no content; a text of more than
    // 100 characters shows that something was really loaded.
    QVERIFY(shown->toPlainText().size() > 100);
    shown->window()->close();  // deleted on close
  }

  // Names and addresses come from the application settings file, with neutral defaults.
  void contactsFromTheSettingsFile() {
    // The file does not exist yet, so the first read has to give the defaults; the same object is
    // then filled and read again.
    const QString path = TempFile(QStringLiteral("about.xdb"));
    XmlDataFile settings(path.toStdString());
    const gp::AboutContacts defaults = gp::ReadAboutContacts(&settings);
    QCOMPARE(defaults.authorName, gp::DefaultAboutContacts().authorName);
    QVERIFY(defaults.authorMail.isEmpty());
    QVERIFY(defaults.syntaxHelpUrl.isEmpty());

    // Written and read through one XmlDataFile object, with no Save in between.
    settings.WriteSetting(gp::kAboutAuthorNameKey, "Ann Author");
    settings.WriteSetting(gp::kAboutAuthorMailKey, "ann@example.org");
    settings.WriteSetting(gp::kAboutModifierNameKey, "Max Modifier");
    settings.WriteSetting(gp::kAboutModifierMailKey, "max@example.org");
    settings.WriteSetting(gp::kAboutThanksNameKey, "Tess Tester");
    settings.WriteSetting(gp::kRegExpHelpUrlKey, "https://example.org/re.html");
    const gp::AboutContacts contacts = gp::ReadAboutContacts(&settings);

    AboutDialog dialog;
    dialog.Fill(QStringLiteral("Grinpack Tool"), QStringLiteral("1.5.1.17"), contacts);
    QCOMPARE(Part<gp::LinkLabel>(dialog, parts::kAuthorLink)->text(), QStringLiteral("Ann Author"));
    QCOMPARE(Part<gp::LinkLabel>(dialog, parts::kModifierLink)->text(),
             QStringLiteral("Max Modifier"));
    // The name goes into a fixed phrase, unlike the two link labels above, whose text is the bare
    // name.
    QCOMPARE(Part<QLabel>(dialog, parts::kThanks)->text(),
             QStringLiteral("special thanks to Tess Tester"));
    QCOMPARE(Part<QLabel>(dialog, parts::kProgramBy)->text(), QStringLiteral("a program by"));
    QCOMPARE(Part<QLabel>(dialog, parts::kModifiedBy)->text(), QStringLiteral("modified by"));
    dialog.show();
    CapturedUrls captured;
    // Author, modifier, help: this order fixes what the indexes 0, 1 and 2 mean below.
    QTest::mouseClick(Part<gp::LinkLabel>(dialog, parts::kAuthorLink), Qt::LeftButton);
    QTest::mouseClick(Part<gp::LinkLabel>(dialog, parts::kModifierLink), Qt::LeftButton);
    QTest::mouseClick(Part<gp::LinkLabel>(dialog, parts::kSyntaxHelpLink), Qt::LeftButton);
    QCOMPARE(captured.urls.size(), size_t(3));
    QCOMPARE(captured.urls[0].path(), QStringLiteral("ann@example.org"));
    QCOMPARE(captured.urls[1].path(), QStringLiteral("max@example.org"));
    QCOMPARE(captured.urls[2], QUrl(QStringLiteral("https://example.org/re.html")));
  }

  // Installed where users cannot write, the program keeps each user's settings in their own
  // folder; the names and addresses the deployment put beside the program still show, and a
  // user's own file may override them.
  void contactsOfTheDeploymentBesideTheProgram() {
    // The settings file that belongs to the running test executable. One left by an earlier run is
    // removed first, so only the values written below count.
    const QString beside = gp::SettingsFileNameFor(gp::ExecutablePath());
    QFile::remove(beside);
    {
      // The inner scope ends this object before the dialog reads the file, so the values can come
      // only from what Save wrote.
      XmlDataFile deployed(QFile::encodeName(beside).toStdString());
      deployed.WriteSetting(gp::kAboutAuthorNameKey, "Dee Ployed");
      deployed.WriteSetting(gp::kAboutAuthorMailKey, "dee@example.org");
      deployed.WriteSetting(gp::kAboutThanksNameKey, "the deployment's testers");
      deployed.Save();
    }
    // A copy of the bytes as deployed, compared at the end to show that opening the dialog leaves
    // the file alone.
    const QByteArray deployedBytes = [&] {
      QFile f(beside);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    XmlDataFile user(TempFile(QStringLiteral("user.xdb")).toStdString());
    // The user's file sets only the thanks. Three cases result: thanks from the user, author from
    // the deployment, and the modifier, set in neither, from the defaults.
    user.WriteSetting(gp::kAboutThanksNameKey, "my own testers");
    CapturedUrls captured;
    bool seen = false;
    QString author, thanks, modifier;
    WhenModal(
        [&](QWidget* modal) {
          auto* about = qobject_cast<AboutDialog*>(modal);
          QVERIFY(about);
          author = Part<gp::LinkLabel>(*about, parts::kAuthorLink)->text();
          modifier = Part<gp::LinkLabel>(*about, parts::kModifierLink)->text();
          thanks = Part<QLabel>(*about, parts::kThanks)->text();
          about->show();
          // The click shows that the deployed mail address reaches the link as well, not just the
          // name on the label.
          QTest::mouseClick(Part<gp::LinkLabel>(*about, parts::kAuthorLink), Qt::LeftButton);
          QTest::keyClick(about, Qt::Key_Escape);
        },
        &seen);
    ShowAbout(&user);
    QFile f(beside);
    const QByteArray after = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    // Removed before the checks: a failing check returns from the test at once and would leave the
    // file beside the executable, where later tests could read it.
    QFile::remove(beside);
    QVERIFY(seen);
    QCOMPARE(author, QStringLiteral("Dee Ployed"));
    QCOMPARE(modifier, gp::DefaultAboutContacts().modifierName);
    QCOMPARE(thanks, QStringLiteral("special thanks to my own testers"));
    QCOMPARE(captured.urls.size(), size_t(1));
    QCOMPARE(captured.urls[0].path(), QStringLiteral("dee@example.org"));
    QCOMPARE(after, deployedBytes);  // only read
  }
};

// Creates the QApplication the widgets need and runs the slots. The .moc include that follows is
// needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
