/*
 * Builds the package options form in the body supplied by its dialog base and moves values between
 * its widgets and the caller. The widgets themselves hold the values; no separate copy is kept, so
 * the getters read whatever stands in the fields. Each change of a size field runs SizeEdited,
 * which colours the field, stores its verdict as a property on it and sets the OK button from both
 * verdicts. Notes have their line breaks converted on the way in and out.
 */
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
#include "widgets/package_options_dialog_parts.h"

namespace {

// The dynamic property each size field carries: SizeEdited writes it and SizeValid reads it. A
// field without it counts as invalid, since toBool() on an unset QVariant gives false.
constexpr char kValidProperty[] = "gpValid";
// Both bounds are inclusive, and kSizeHint spells them out as text, so the three must change
// together.
constexpr int kMinSize = 8;
constexpr int kMaxSize = 32;
const char kSizeHint[] = "Enter an integer value in the interval [8..32]";

// Text that is not an integer gives -1, which lies below kMinSize, so the range check alone
// rejects it too.
int SizeOf(const QLineEdit* field) { return gp::TextToIntDef(field->text().toStdString(), -1); }

}  // namespace

PackageOptionsDialog::PackageOptionsDialog(QWidget* parent) : YesNoDialog(parent) {
  namespace parts = gp::package_options_dialog_parts;
  setObjectName(parts::kWindow);
  setWindowTitle("Package Options");
  body_->setMinimumSize(274, 270);

  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);

  auto* nameLabel = new QLabel("Package Name", body_);
  nameLabel->setObjectName(parts::kNameLabel);
  nameField_ = new QLineEdit("Type Your Package Name Here", body_);
  nameField_->setObjectName(parts::kNameField);
  auto* authorLabel = new QLabel("Author", body_);
  authorLabel->setObjectName(parts::kAuthorLabel);
  authorField_ = new QLineEdit("Type Your Name Here", body_);
  authorField_->setObjectName(parts::kAuthorField);
  gp::MakePackageTextField(nameField_);
  gp::MakePackageTextField(authorField_);
  auto* notesLabel = new QLabel("Notes", body_);
  notesLabel->setObjectName(parts::kNotesLabel);
  notesBox_ = new gp::CodePageTextEdit(body_);
  notesBox_->setPlainText(parts::kNotesBox);  // the designed text is the box's own name
  notesBox_->setObjectName(parts::kNotesBox);
  notesBox_->setFixedHeight(63);
  // Without this the Tab key would type a tab into the notes instead of moving on to the width
  // field.
  notesBox_->setTabChangesFocus(true);
  nameLabel->setBuddy(nameField_);
  authorLabel->setBuddy(authorField_);
  notesLabel->setBuddy(notesBox_);
  layout->addWidget(nameLabel);
  layout->addWidget(nameField_);
  layout->addSpacing(4);
  layout->addWidget(authorLabel);
  layout->addWidget(authorField_);
  layout->addSpacing(4);
  layout->addWidget(notesLabel);
  layout->addWidget(notesBox_);
  layout->addSpacing(6);

  auto* imageSettings = new QGroupBox("Static images settings", body_);
  imageSettings->setObjectName(parts::kImageSettings);
  auto* grid = new QGridLayout(imageSettings);
  auto* widthLabel = new QLabel("Images Width", imageSettings);
  widthLabel->setObjectName(parts::kWidthLabel);
  auto* heightLabel = new QLabel("Images Height", imageSettings);
  heightLabel->setObjectName(parts::kHeightLabel);
  widthField_ = new QLineEdit("25", imageSettings);
  widthField_->setObjectName(parts::kWidthField);
  heightField_ = new QLineEdit("25", imageSettings);
  heightField_->setObjectName(parts::kHeightField);
  for (QLineEdit* field : {widthField_, heightField_}) {
    field->setToolTip(kSizeHint);
    field->setMaximumWidth(77);
    // The starting 25 is set before the connection below, so SizeEdited does not judge it; the
    // mark is set by hand and is right because 25 lies in 8..32.
    field->setProperty(kValidProperty, true);
    // textChanged fires for setText() as well as for typing, so sizes from SetImageSize get the
    // same check.
    connect(field, &QLineEdit::textChanged, this, [this, field] { SizeEdited(field); });
  }
  widthLabel->setBuddy(widthField_);
  heightLabel->setBuddy(heightField_);
  auto* clearWarning = new QLabel(
      "NOTE! Changing images settings will clear the static images list!!!", imageSettings);
  clearWarning->setObjectName(parts::kClearWarning);
  clearWarning->setWordWrap(true);
  clearWarning->setFixedWidth(85);
  QPalette notePalette = clearWarning->palette();
  notePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));  // maroon
  clearWarning->setPalette(notePalette);
  xpIconsSwitch_ = new QCheckBox("32bit RGBA Icons (winXP+ only)", imageSettings);
  xpIconsSwitch_->setObjectName(parts::kXPIconsSwitch);
  grid->addWidget(widthLabel, 0, 0);
  grid->addWidget(heightLabel, 0, 1);
  grid->addWidget(widthField_, 1, 0);
  grid->addWidget(heightField_, 1, 1);
  grid->addWidget(xpIconsSwitch_, 2, 0, 1, 2);
  grid->addWidget(clearWarning, 0, 2, 3, 1, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
  layout->addWidget(imageSettings);
  layout->addStretch(1);

  // Each call places the second widget right after the first, so the chain is built from front to
  // back.
  setTabOrder(nameField_, authorField_);
  setTabOrder(authorField_, notesBox_);
  setTabOrder(notesBox_, widthField_);
  setTabOrder(widthField_, heightField_);
  setTabOrder(heightField_, xpIconsSwitch_);
  setTabOrder(xpIconsSwitch_, okButton_);
  setTabOrder(okButton_, cancelButton_);
}

QString PackageOptionsDialog::PackageName() const { return nameField_->text(); }
void PackageOptionsDialog::SetPackageName(const QString& name) { nameField_->setText(name); }
QString PackageOptionsDialog::Author() const { return authorField_->text(); }
void PackageOptionsDialog::SetAuthor(const QString& author) { authorField_->setText(author); }

QString PackageOptionsDialog::Notes() const {
  // Not toPlainText(): that turns every no-break space, a character of each ANSI page, into a
  // plain space.
  QString text = notesBox_->document()->toRawText();
  // The raw text separates paragraphs with U+2029 and breaks lines inside a paragraph with U+2028;
  // both become CR LF.
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text;
}

void PackageOptionsDialog::SetNotes(const QString& notes) {
  QString text = notes;
  // CR LF has to go first: in "a\r\nb", replacing the CR on its own would leave two line feeds and
  // so an empty line between a and b.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  notesBox_->setPlainText(text);
}

void PackageOptionsDialog::SetImageSize(int width, int height) {
  widthField_->setText(QString::number(width));
  heightField_->setText(QString::number(height));
}

int PackageOptionsDialog::ImageWidth() const { return SizeOf(widthField_); }
int PackageOptionsDialog::ImageHeight() const { return SizeOf(heightField_); }
bool PackageOptionsDialog::XPIcons() const { return xpIconsSwitch_->isChecked(); }
void PackageOptionsDialog::SetXPIcons(bool on) { xpIconsSwitch_->setChecked(on); }
void PackageOptionsDialog::SetXPIconsEnabled(bool enabled) { xpIconsSwitch_->setEnabled(enabled); }

bool PackageOptionsDialog::SizeValid(const QLineEdit* field) {
  return field->property(kValidProperty).toBool();
}

QColor PackageOptionsDialog::InvalidColor() { return QColor(255, 240, 240); }

void PackageOptionsDialog::SizeEdited(QLineEdit* field) {
  const int n = SizeOf(field);
  const bool valid = n >= kMinSize && n <= kMaxSize;
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base,
                   valid ? QApplication::palette(field).color(QPalette::Base) : InvalidColor());
  field->setPalette(palette);
  field->setProperty(kValidProperty, valid);
  // Must follow the setProperty() above, as SizeValid reads the stored marks, not the texts. With
  // width 7 and height 25 OK goes off; changing the width to 8 turns it on again.
  okButton_->setEnabled(SizeValid(widthField_) && SizeValid(heightField_));
}
