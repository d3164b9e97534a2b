#include "widgets/package_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "storage/setting_value.h"
#include "widgets/code_page_input.h"

namespace {

constexpr char kValidProperty[] = "gpValid";
constexpr int kMinSize = 8;
constexpr int kMaxSize = 32;
const char kSizeHint[] = "Enter an integer value in the interval [8..32]";

int SizeOf(const QLineEdit* field) { return gp::TextToIntDef(field->text().toStdString(), -1); }

}  // namespace

PackageOptionsDialog::PackageOptionsDialog(QWidget* parent) : YesNoDialog(parent) {
  setObjectName("frmOptions");
  setWindowTitle("Package Options");
  Body->setMinimumSize(274, 270);

  auto* layout = new QVBoxLayout(Body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);

  Label1 = new QLabel("Package Name", Body);
  Label1->setObjectName("Label1");
  eName = new QLineEdit("Type Your Package Name Here", Body);
  eName->setObjectName("eName");
  Label6 = new QLabel("Author", Body);
  Label6->setObjectName("Label6");
  eAuthor = new QLineEdit("Type Your Name Here", Body);
  eAuthor->setObjectName("eAuthor");
  gp::MakePackageTextField(eName);
  gp::MakePackageTextField(eAuthor);
  Label4 = new QLabel("Notes", Body);
  Label4->setObjectName("Label4");
  eNotes = new gp::CodePageTextEdit(Body);
  eNotes->setPlainText("eNotes");
  eNotes->setObjectName("eNotes");
  eNotes->setFixedHeight(63);
  eNotes->setTabChangesFocus(true);
  Label1->setBuddy(eName);
  Label6->setBuddy(eAuthor);
  Label4->setBuddy(eNotes);
  layout->addWidget(Label1);
  layout->addWidget(eName);
  layout->addSpacing(4);
  layout->addWidget(Label6);
  layout->addWidget(eAuthor);
  layout->addSpacing(4);
  layout->addWidget(Label4);
  layout->addWidget(eNotes);
  layout->addSpacing(6);

  GroupBox1 = new QGroupBox("Static images settings", Body);
  GroupBox1->setObjectName("GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  Label2 = new QLabel("Images Width", GroupBox1);
  Label2->setObjectName("Label2");
  Label3 = new QLabel("Images Height", GroupBox1);
  Label3->setObjectName("Label3");
  eWidth = new QLineEdit("25", GroupBox1);
  eWidth->setObjectName("eWidth");
  eHeight = new QLineEdit("25", GroupBox1);
  eHeight->setObjectName("eHeight");
  for (QLineEdit* field : {eWidth, eHeight}) {
    field->setToolTip(kSizeHint);
    field->setMaximumWidth(77);
    field->setProperty(kValidProperty, true);
    connect(field, &QLineEdit::textChanged, this, [this, field] { eWidthChange(field); });
  }
  Label2->setBuddy(eWidth);
  Label3->setBuddy(eHeight);
  Label5 =
      new QLabel("NOTE! Changing images settings will clear the static images list!!!", GroupBox1);
  Label5->setObjectName("Label5");
  Label5->setWordWrap(true);
  Label5->setFixedWidth(85);
  QPalette notePalette = Label5->palette();
  notePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));  // maroon
  Label5->setPalette(notePalette);
  chXPIcons = new QCheckBox("32bit RGBA Icons (winXP+ only)", GroupBox1);
  chXPIcons->setObjectName("chXPIcons");
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(Label3, 0, 1);
  grid->addWidget(eWidth, 1, 0);
  grid->addWidget(eHeight, 1, 1);
  grid->addWidget(chXPIcons, 2, 0, 1, 2);
  grid->addWidget(Label5, 0, 2, 3, 1, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
  layout->addWidget(GroupBox1);
  layout->addStretch(1);

  setTabOrder(eName, eAuthor);
  setTabOrder(eAuthor, eNotes);
  setTabOrder(eNotes, eWidth);
  setTabOrder(eWidth, eHeight);
  setTabOrder(eHeight, chXPIcons);
  setTabOrder(chXPIcons, btnOk);
  setTabOrder(btnOk, btnCancel);
}

QString PackageOptionsDialog::PackageName() const { return eName->text(); }
void PackageOptionsDialog::SetPackageName(const QString& name) { eName->setText(name); }
QString PackageOptionsDialog::Author() const { return eAuthor->text(); }
void PackageOptionsDialog::SetAuthor(const QString& author) { eAuthor->setText(author); }

QString PackageOptionsDialog::Notes() const {
  // Not toPlainText(): that turns every no-break space, a character of each ANSI page, into a
  // plain space.
  QString text = eNotes->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text;
}

void PackageOptionsDialog::SetNotes(const QString& notes) {
  QString text = notes;
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  eNotes->setPlainText(text);
}

void PackageOptionsDialog::SetImageSize(int width, int height) {
  eWidth->setText(QString::number(width));
  eHeight->setText(QString::number(height));
}

int PackageOptionsDialog::ImageWidth() const { return SizeOf(eWidth); }
int PackageOptionsDialog::ImageHeight() const { return SizeOf(eHeight); }
bool PackageOptionsDialog::XPIcons() const { return chXPIcons->isChecked(); }
void PackageOptionsDialog::SetXPIcons(bool on) { chXPIcons->setChecked(on); }
void PackageOptionsDialog::SetXPIconsEnabled(bool enabled) { chXPIcons->setEnabled(enabled); }

bool PackageOptionsDialog::SizeValid(const QLineEdit* field) {
  return field->property(kValidProperty).toBool();
}

QColor PackageOptionsDialog::InvalidColor() { return QColor(255, 240, 240); }

void PackageOptionsDialog::eWidthChange(QLineEdit* field) {
  const int n = SizeOf(field);
  const bool valid = n >= kMinSize && n <= kMaxSize;
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base,
                   valid ? QApplication::palette(field).color(QPalette::Base) : InvalidColor());
  field->setPalette(palette);
  field->setProperty(kValidProperty, valid);
  btnOk->setEnabled(SizeValid(eWidth) && SizeValid(eHeight));
}
