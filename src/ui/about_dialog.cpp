#include "ui/about_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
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
#include "ui/page_window.h"
#include "widgets/app_info.h"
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
constexpr char kLicencePlaceholder[] = "<%APPTITLE%>";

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

QString SettingText(const XmlDataFile* settings, const char* key, const QString& def) {
  if (settings == nullptr) return def;
  SettingValue value;
  if (!settings->FindSetting(key, value)) return def;
  return QString::fromStdString(ActiveCodePage().ToUtf8(value.Text()));
}

UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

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
    const XmlDataFile deployed(QFile::encodeName(beside.absoluteFilePath()).toStdString());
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

QUrl MailLink(const QString& address, const QString& subject) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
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
    const QUrl url = QUrl::fromUserInput(configured, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url;
  }
  const QString page = FindExpressionSyntaxPage(QCoreApplication::applicationDirPath());
  if (page.isEmpty()) return {};
  return QUrl::fromLocalFile(page);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(CurrentOpener());
  CurrentOpener() = std::move(opener);
  return previous;
}

bool OpenUrl(const QUrl& url) {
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

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace gp

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  using gp::LinkLabel;
  setWindowTitle(QStringLiteral("TfrmAbout"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(413, 380);

  lTitle = new QLabel(QString::fromLatin1(gp::kTitlePlaceholder), this);
  lTitle->setObjectName(QStringLiteral("lTitle"));
  QFont titleFont(QStringLiteral("Times New Roman"));
  titleFont.setPixelSize(21);
  lTitle->setFont(titleFont);

  lVersion = new QLabel(QString::fromLatin1(gp::kVersionPlaceholder), this);
  lVersion->setObjectName(QStringLiteral("lVersion"));

  Label3 = new QLabel(QString::fromLatin1(gp::kProgramBy), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label1 = new LinkLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label6 = new QLabel(QString::fromLatin1(gp::kModifiedBy), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label7 = new LinkLabel(this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label5 = new QLabel(QString::fromLatin1(gp::kSpecialThanks), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label4 = new LinkLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setText(QString::fromLatin1(gp::kSyntaxHelp));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(gp::AboutLicenceTemplate());

  BitBtn1 = new QPushButton(QString::fromLatin1(gp::kOk), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setFixedSize(75, 25);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  connect(Label1, &LinkLabel::clicked, this, &AboutDialog::Label1Click);
  connect(Label7, &LinkLabel::clicked, this, &AboutDialog::Label7Click);
  connect(Label4, &LinkLabel::clicked, this, &AboutDialog::Label4Click);

  auto* top = new QHBoxLayout;
  top->addWidget(lTitle);
  top->addSpacing(8);
  top->addWidget(lVersion, 0, Qt::AlignBottom);
  top->addStretch();
  auto* byRow = new QHBoxLayout;
  byRow->addWidget(Label3);
  byRow->addWidget(Label1);
  byRow->addStretch();
  auto* modifiedRow = new QHBoxLayout;
  modifiedRow->addWidget(Label6);
  modifiedRow->addWidget(Label7);
  modifiedRow->addStretch();
  auto* thanksRow = new QHBoxLayout;
  // A long name wraps instead of running under the link.
  Label5->setWordWrap(true);
  thanksRow->addWidget(Label5, 1);
  thanksRow->addWidget(Label4, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 3, 5, 8);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addLayout(byRow);
  layout->addLayout(modifiedRow);
  layout->addLayout(thanksRow);
  layout->addWidget(Memo1, 1);
  layout->addSpacing(6);
  layout->addLayout(buttons);

  // OK first in the tab order, so that it has the focus when the dialog opens.
  setTabOrder(BitBtn1, Memo1);
  BitBtn1->setFocus();

  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void AboutDialog::Fill(const QString& appTitle, const QString& fileVersion,
                       const gp::AboutContacts& contacts) {
  appTitle_ = appTitle;
  contacts_ = contacts;
  setWindowTitle(QString::fromLatin1(gp::kCaptionWord) + QStringLiteral(" \"") + appTitle +
                 QLatin1Char('"'));
  lTitle->setText(appTitle);
  lVersion->setText(QString::fromLatin1(gp::kVersionWord) + fileVersion);
  QString licence = Memo1->toPlainText();
  licence.replace(QString::fromLatin1(gp::kLicencePlaceholder), appTitle, Qt::CaseSensitive);
  Memo1->setPlainText(licence);

  Label1->setText(contacts.authorName);
  Label7->setText(contacts.modifierName);
  Label5->setText(QString::fromLatin1(gp::kSpecialThanks) + QLatin1Char(' ') + contacts.thanksName);
  Label4->setToolTip(gp::SyntaxHelpLink(contacts).toDisplayString());
}

QString AboutDialog::MailSubject() const {
  return QStringLiteral("\"") + QString::fromLatin1(gp::kCaptionWord) + QLatin1Char(' ') +
         appTitle_ + QLatin1Char(' ') + lVersion->text() + QLatin1Char('"');
}

void AboutDialog::Label1Click() { gp::OpenUrl(gp::MailLink(contacts_.authorMail, MailSubject())); }

void AboutDialog::Label7Click() {
  gp::OpenUrl(gp::MailLink(contacts_.modifierMail, MailSubject()));
}

void AboutDialog::Label4Click() {
  // Where the desktop has no handler for the page, the program shows it itself. (A mail link
  // that nothing opens is left: the address is on the dialog to copy.)
  const QUrl link = gp::SyntaxHelpLink(contacts_);
  if (!gp::OpenUrl(link)) gp::ShowPageWindow(link, this);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool AboutDialog::HandleKey(int key) {
  if (key != Qt::Key_Escape) return false;
  // Esc is the same as OK here: there is nothing to cancel.
  done(QDialog::Accepted);
  return true;
}

void ShowAbout(const XmlDataFile* settings) {
  AboutDialog dialog;
  dialog.Fill(gp::ApplicationTitle(), GetFileVersionString(gp::ExecutablePath()),
              gp::ReadAboutContacts(settings, gp::DeployedAboutContacts()));
  dialog.exec();
}
