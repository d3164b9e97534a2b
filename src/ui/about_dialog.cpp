/*
 * Builds the About dialog, fills it and opens its links. ShowAbout gathers the contacts in layers
 * (the caller's settings, the settings file beside the executable, the built-in defaults) and
 * gives them to AboutDialog::Fill before the dialog runs modally. The constructor only sets up the
 * parts with placeholder texts, so Fill has to come before showing. A click on a link turns the
 * stored contacts into a URL for OpenUrl, which uses the process-wide opener that SetUrlOpener
 * swaps.
 */
#include "ui/about_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

#include "platform/codepage/code_page.h"
#include "regex_tool/syntax_help.h"
#include "storage/xml_data_file.h"
#include "ui/about_dialog_parts.h"
#include "ui/page_window.h"
#include "widgets/app_info.h"
#include "widgets/file_name.h"
#include "widgets/settings_location.h"

namespace gp {

namespace {

// Every text of the dialog, in one place.
constexpr char kCaptionWord[] = "About";
constexpr char kTitlePlaceholder[] = "<%APP Title%>";
constexpr char kVersionPlaceholder[] = "lVersion";
constexpr char kVersionWord[] = "version ";
constexpr char kProgramBy[] = "a program by";
constexpr char kModifiedBy[] = "modified by";
constexpr char kSpecialThanks[] = "special thanks to";
constexpr char kSyntaxHelp[] = "Help for regular expressions";
constexpr char kOk[] = "OK";
// Fill searches the licence text for exactly this, case included. A line of kLicenceLines that
// spells it differently would keep the raw placeholder on screen.
constexpr char kLicencePlaceholder[] = "<%APPTITLE%>";

// One entry per line, without a line break of its own, since AboutLicenceTemplate adds them when
// joining. The bytes are decoded as Latin-1, so a UTF-8 letter typed here would come out as two or
// more wrong characters.
constexpr const char* kLicenceLines[] = {
    "  License",
    "  ====================================",
    "",
    "  \"<%APPTITLE%>\" is free for private and business use.",
    "  This means:",
    "",
    "  1. You may use the program on any number of",
    "     computers and give copies of it to others, as",
    "     long as every copy is complete and free of charge.",
    "",
    "  2. You may not sell the program, rent it out or",
    "     bundle it with a product that is sold.",
    "",
    "  3. \"<%APPTITLE%>\" comes as is, without warranty",
    "     of any kind. Its authors are not liable for any",
    "     loss or damage that comes from using it.",
    "",
    "  4. By installing, copying or using \"<%APPTITLE%>\"",
    "     you accept the terms of this license.",
    "",
    "  5. If you do not accept them, remove \"<%APPTITLE%>\"",
    "     and every file that came with it.",
    "",
    "  The emoticon packages you make with the program",
    "  are your own; these terms do not cover them.",
    "  Thank you for using it!",
};

const QColor kLinkColour(0, 0, 255);

// A key that is found wins even if its text is empty; def serves only when there are no settings
// or no such key. Stored text is converted from the active code page.
QString SettingText(const XmlDataFile* settings, const char* key, const QString& def) {
  if (settings == nullptr) return def;
  SettingValue value;
  if (!settings->FindSetting(key, value)) return def;
  return QString::fromStdString(ActiveCodePage().ToUtf8(value.Text()));
}

// Held in a function so that it is built on first use. It begins empty, which OpenUrl takes as the
// sign to use the desktop.
UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

// The mail addresses and syntaxHelpUrl stay empty, which has a meaning: MailLink then names no
// recipient, and SyntaxHelpLink looks for the installed page.
AboutContacts DefaultAboutContacts() {
  AboutContacts contacts;
  contacts.authorName = QStringLiteral("the Grinpack Tool authors");
  contacts.modifierName = QStringLiteral("the Grinpack Tool maintainers");
  contacts.thanksName = QStringLiteral("all testers");
  return contacts;
}

AboutContacts ReadAboutContacts(const XmlDataFile* settings, const AboutContacts& def) {
  AboutContacts contacts;
  contacts.authorName = SettingText(settings, kAboutAuthorNameKey, def.authorName);
  contacts.authorMail = SettingText(settings, kAboutAuthorMailKey, def.authorMail);
  contacts.modifierName = SettingText(settings, kAboutModifierNameKey, def.modifierName);
  contacts.modifierMail = SettingText(settings, kAboutModifierMailKey, def.modifierMail);
  contacts.thanksName = SettingText(settings, kAboutThanksNameKey, def.thanksName);
  contacts.syntaxHelpUrl = SettingText(settings, kRegExpHelpUrlKey, def.syntaxHelpUrl);
  return contacts;
}

AboutContacts DeployedAboutContacts() {
  const QFileInfo beside(SettingsFileNameFor(ExecutablePath()));
  if (!beside.isFile()) return DefaultAboutContacts();
  try {
    const XmlDataFile deployed(FileNameBytes(beside.absoluteFilePath()));
    return ReadAboutContacts(&deployed);
  } catch (const std::exception&) {
    return DefaultAboutContacts();  // unreadable: as if there were none
  }
}

QString AboutLicenceTemplate() {
  QStringList lines;
  for (const char* line : kLicenceLines) lines << QString::fromLatin1(line);
  return lines.join(QLatin1Char('\n'));
}

// The subject "A & B" becomes subject=A%20%26%20B in the query; left as it is, the & would end the
// subject after the A.
QUrl MailLink(const QString& address, const QString& subject) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // DecodedMode takes the address literally: a percent sign in it is a character, not the start of
  // an escape.
  url.setPath(address.trimmed(), QUrl::DecodedMode);
  // Encoded by hand: a query item set in QUrl's tolerant form would take a "%41" in the subject
  // for an escape, and "&" or "#" for delimiters.
  url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)),
               QUrl::StrictMode);
  return url;
}

QUrl SyntaxHelpLink(const AboutContacts& contacts) {
  const QString configured = contacts.syntaxHelpUrl.trimmed();
  if (!configured.isEmpty()) {
    // A relative path is resolved against the current directory, not the program's folder.
    // AssumeLocalFile also makes a file path of a host name written without a scheme, so a web
    // page has to be configured with one.
    const QUrl url = QUrl::fromUserInput(configured, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url;
  }
  const QString page = FindExpressionSyntaxPage(QCoreApplication::applicationDirPath());
  // The empty link travels on: Fill sets an empty tool tip for it, and OpenUrl reports it as
  // opened, so a click does nothing.
  if (page.isEmpty()) return {};
  return QUrl::fromLocalFile(page);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
  // Moved out before the new one goes in, or the old opener would be lost to a caller who wants to
  // put it back.
  UrlOpener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

bool OpenUrl(const QUrl& url) {
  // Counting this as opened keeps OpenSyntaxHelp from showing a page window for an empty link.
  if (url.isEmpty()) return true;
  if (CurrentOpener()) return CurrentOpener()(url);
  return QDesktopServices::openUrl(url);
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setBold(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, kLinkColour);
  setPalette(p);
}

// The label that was pressed keeps receiving the mouse until the release, even outside its bounds.
// The rect test therefore lets the user cancel by dragging off the label before letting go.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace gp

// The widgets are children of the dialog, which deletes them. The author and modifier links have
// no text until Fill sets their names.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  using gp::LinkLabel;
  namespace parts = gp::about_dialog_parts;
  setWindowTitle(QStringLiteral("TfrmAbout"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(413, 380);

  titleLabel_ = new QLabel(QString::fromLatin1(gp::kTitlePlaceholder), this);
  titleLabel_->setObjectName(parts::kTitle);
  QFont titleFont(QStringLiteral("Times New Roman"));
  titleFont.setPixelSize(21);
  titleLabel_->setFont(titleFont);

  versionLabel_ = new QLabel(QString::fromLatin1(gp::kVersionPlaceholder), this);
  versionLabel_->setObjectName(parts::kVersion);

  auto* programBy = new QLabel(QString::fromLatin1(gp::kProgramBy), this);
  programBy->setObjectName(parts::kProgramBy);
  authorLink_ = new LinkLabel(this);
  authorLink_->setObjectName(parts::kAuthorLink);
  auto* modifiedBy = new QLabel(QString::fromLatin1(gp::kModifiedBy), this);
  modifiedBy->setObjectName(parts::kModifiedBy);
  modifierLink_ = new LinkLabel(this);
  modifierLink_->setObjectName(parts::kModifierLink);
  thanksLabel_ = new QLabel(QString::fromLatin1(gp::kSpecialThanks), this);
  thanksLabel_->setObjectName(parts::kThanks);
  syntaxHelpLink_ = new LinkLabel(this);
  syntaxHelpLink_->setObjectName(parts::kSyntaxHelpLink);
  syntaxHelpLink_->setText(QString::fromLatin1(gp::kSyntaxHelp));

  licenceText_ = new QPlainTextEdit(this);
  licenceText_->setObjectName(parts::kLicenceText);
  licenceText_->setReadOnly(true);
  licenceText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  licenceText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  licenceText_->setPlainText(gp::AboutLicenceTemplate());

  auto* okButton = new QPushButton(QString::fromLatin1(gp::kOk), this);
  okButton->setObjectName(parts::kOkButton);
  okButton->setFixedSize(75, 25);
  okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

  connect(authorLink_, &LinkLabel::clicked, this, &AboutDialog::MailAuthor);
  connect(modifierLink_, &LinkLabel::clicked, this, &AboutDialog::MailModifier);
  connect(syntaxHelpLink_, &LinkLabel::clicked, this, &AboutDialog::OpenSyntaxHelp);

  auto* top = new QHBoxLayout;
  top->addWidget(titleLabel_);
  top->addSpacing(8);
  top->addWidget(versionLabel_, 0, Qt::AlignBottom);
  top->addStretch();
  auto* byRow = new QHBoxLayout;
  byRow->addWidget(programBy);
  byRow->addWidget(authorLink_);
  byRow->addStretch();
  auto* modifiedRow = new QHBoxLayout;
  modifiedRow->addWidget(modifiedBy);
  modifiedRow->addWidget(modifierLink_);
  modifiedRow->addStretch();
  auto* thanksRow = new QHBoxLayout;
  // A long name wraps instead of running under the link.
  thanksLabel_->setWordWrap(true);
  thanksRow->addWidget(thanksLabel_, 1);
  thanksRow->addWidget(syntaxHelpLink_, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 3, 5, 8);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(byRow);
  layout->addLayout(modifiedRow);
  layout->addLayout(thanksRow);
  layout->addWidget(licenceText_, 1);
  layout->addSpacing(6);
  layout->addLayout(buttons);

  // OK first in the tab order, so that it has the focus when the dialog opens.
  setTabOrder(okButton, licenceText_);
  okButton->setFocus();

  installEventFilter(this);
  // findChildren goes down through all levels, so the inner widgets of the licence box are covered
  // too. It sees only what exists now, so parts have to be created before this loop.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void AboutDialog::Fill(const QString& appTitle, const QString& fileVersion,
                       const gp::AboutContacts& contacts) {
  appTitle_ = appTitle;
  contacts_ = contacts;
  setWindowTitle(QString::fromLatin1(gp::kCaptionWord) + QStringLiteral(" \"") + appTitle +
                 QLatin1Char('"'));
  titleLabel_->setText(appTitle);
  versionLabel_->setText(QString::fromLatin1(gp::kVersionWord) + fileVersion);
  // Works on the text in the box, so the first call uses up the placeholders; ShowAbout makes a
  // new dialog for each showing. The title Foo gives: "Foo" is free for private and business use.
  QString licence = licenceText_->toPlainText();
  licence.replace(QString::fromLatin1(gp::kLicencePlaceholder), appTitle, Qt::CaseSensitive);
  licenceText_->setPlainText(licence);

  authorLink_->setText(contacts.authorName);
  modifierLink_->setText(contacts.modifierName);
  thanksLabel_->setText(QString::fromLatin1(gp::kSpecialThanks) + QLatin1Char(' ') +
                        contacts.thanksName);
  syntaxHelpLink_->setToolTip(gp::SyntaxHelpLink(contacts).toDisplayString());
}

// The version label already contains the word "version", and the quotes are part of the subject:
// title Foo and version 1.2 give "About Foo version 1.2". The label has its real text only after
// Fill.
QString AboutDialog::MailSubject() const {
  return QStringLiteral("\"") + QString::fromLatin1(gp::kCaptionWord) + QLatin1Char(' ') +
         appTitle_ + QLatin1Char(' ') + versionLabel_->text() + QLatin1Char('"');
}

void AboutDialog::MailAuthor() { gp::OpenUrl(gp::MailLink(contacts_.authorMail, MailSubject())); }

void AboutDialog::MailModifier() {
  gp::OpenUrl(gp::MailLink(contacts_.modifierMail, MailSubject()));
}

void AboutDialog::OpenSyntaxHelp() {
  // Where the desktop has no handler for the page, the program shows it itself. (A mail link
  // that nothing opens is left: the address is on the dialog to copy.)
  const QUrl link = gp::SyntaxHelpLink(contacts_);
  if (!gp::OpenUrl(link)) gp::ShowPageWindow(link, this);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  // The type test has to come first: only a key event may be cast to QKeyEvent. Returning true
  // ends the event here, so the focused control does not get the Esc; other keys go on as usual.
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool AboutDialog::HandleKey(int key) {
  if (key != Qt::Key_Escape) return false;
  // Esc is the same as OK here: there is nothing to cancel.
  done(QDialog::Accepted);
  // Tells the filter to stop the event; passed on, Esc could still reach QDialog's own handling,
  // which rejects.
  return true;
}

// The fallback works key by key: settings holding only the author's name still take the other
// contacts from the deployed file or the defaults. That file is read anew at each call.
void ShowAbout(const XmlDataFile* settings) {
  AboutDialog dialog;
  dialog.Fill(gp::ApplicationTitle(), GetFileVersionString(gp::ExecutablePath()),
              gp::ReadAboutContacts(settings, gp::DeployedAboutContacts()));
  dialog.exec();
}
