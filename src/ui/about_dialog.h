#pragma once

// The About dialog: the application title and version, the author and the person who modified the
// program as e-mail links, a link to the page on expression syntax, and the licence text.

#include <QDialog>
#include <QLabel>
#include <QString>
#include <QUrl>
#include <functional>

class QPlainTextEdit;
class XmlDataFile;

namespace gp {

// Who is named in the dialog and where its links lead. These belong to the deployment, not to the
// program: each comes from a key of the application settings file, with a neutral default.
struct AboutContacts {
  QString authorName;
  QString authorMail;  // empty: the mail opens without a recipient
  QString modifierName;
  QString modifierMail;
  QString thanksName;
  QString syntaxHelpUrl;  // empty: the page installed with the program
};

// The keys in the application settings file.
inline constexpr char kAboutAuthorNameKey[] = "AboutAuthorName";
inline constexpr char kAboutAuthorMailKey[] = "AboutAuthorMail";
inline constexpr char kAboutModifierNameKey[] = "AboutModifierName";
inline constexpr char kAboutModifierMailKey[] = "AboutModifierMail";
inline constexpr char kAboutThanksNameKey[] = "AboutThanksName";
inline constexpr char kRegExpHelpUrlKey[] = "RegExpHelpUrl";

// The defaults, for a settings file without the keys (or no settings file at all).
AboutContacts DefaultAboutContacts();
// Reads every key with its default; settings may be null. Nothing is written.
AboutContacts ReadAboutContacts(const XmlDataFile* settings,
                                const AboutContacts& defaults = DefaultAboutContacts());
// The contacts of the settings file beside the executable, when there is one, else the defaults.
// A user who cannot write the program's folder keeps their settings elsewhere; what the
// deployment put beside the program still names the people. Only read, never created.
AboutContacts DeployedAboutContacts();

// The licence text as designed, with its "<%APPTITLE%>" placeholders; 26 lines joined by "\n".
QString AboutLicenceTemplate();

// "mailto:" the address with the subject as a query item, percent-encoded so that any text
// (spaces, quotes, "&", "%", letters beyond ASCII) reaches the mail program unchanged.
QUrl MailLink(const QString& address, const QString& subject);

// The web address of the syntax page: contacts.syntaxHelpUrl when set (a plain path counts as a
// local file), else the page installed with the program; empty when there is none.
QUrl SyntaxHelpLink(const AboutContacts& contacts);

// Every link the dialog opens goes through here. The default hands it to QDesktopServices;
// tests install their own. An opener answers whether something took the link. Returns the
// opener that was in place; an empty function restores the default.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);
// False when nothing could open the link (an empty link opens nothing and counts as opened).
bool OpenUrl(const QUrl& url);

// A label that reacts to a left click like a link.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace gp

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  // What ShowAbout does before showing the dialog: caption, title, version and licence text for
  // the application title, and the names and links of the contacts.
  void Fill(const QString& appTitle, const QString& fileVersion, const gp::AboutContacts& contacts);

  // What the three links do.
  void MailAuthor();
  void MailModifier();
  void OpenSyntaxHelp();

 protected:
  // Key preview: the dialog sees every key before the focused control does.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Returns true when the key was taken.
  bool HandleKey(int key);

 private:
  QString MailSubject() const;

  // The parts; their object names are in about_dialog_parts.h.
  QLabel* titleLabel_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  gp::LinkLabel* authorLink_ = nullptr;
  gp::LinkLabel* modifierLink_ = nullptr;
  QLabel* thanksLabel_ = nullptr;
  gp::LinkLabel* syntaxHelpLink_ = nullptr;
  QPlainTextEdit* licenceText_ = nullptr;

  QString appTitle_;
  gp::AboutContacts contacts_;
};

// Creates the dialog, fills it for the application's title, the executable's version and the
// contacts read from settings (may be null; a key it lacks comes from DeployedAboutContacts),
// shows it modally and releases it.
void ShowAbout(const XmlDataFile* settings = nullptr);
