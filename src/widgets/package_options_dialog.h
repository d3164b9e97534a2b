#pragma once

// The package options dialog: name, author, notes, the size of the static images (each a whole
// number from 8 to 32; a field outside that turns pale red and OK stays disabled until both are
// valid) and the 32-bit icons switch. The caller fills it, shows it and reads it after OK.

#include "widgets/yes_no_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class PackageOptionsDialog : public YesNoDialog {
  Q_OBJECT

 public:
  explicit PackageOptionsDialog(QWidget* parent = nullptr);

  QString PackageName() const;
  void SetPackageName(const QString& name);
  QString Author() const;
  void SetAuthor(const QString& author);
  // Line breaks come back as CR LF, as package notes keep them; any of CR LF, LF or CR is taken.
  QString Notes() const;
  void SetNotes(const QString& notes);
  // Sets both size fields to the decimal texts; sizes outside 8..32 show as invalid at once.
  void SetImageSize(int width, int height);
  // The field's whole number, or -1 when its text is not one. After OK both lie in 8..32.
  int ImageWidth() const;
  int ImageHeight() const;
  bool XPIcons() const;
  void SetXPIcons(bool on);
  void SetXPIconsEnabled(bool enabled);

  // Whether the field's text is a whole number from 8 to 32 (its validity mark).
  static bool SizeValid(const QLineEdit* field);
  // The background of an invalid field: red 255, green 240, blue 240.
  static QColor InvalidColor();

 private:
  // The change handler of both size fields: marks the field, and OK follows both marks.
  void SizeEdited(QLineEdit* field);

  // The parts; their object names are in package_options_dialog_parts.h.
  QLineEdit* nameField_ = nullptr;
  QLineEdit* authorField_ = nullptr;
  QPlainTextEdit* notesBox_ = nullptr;
  QLineEdit* widthField_ = nullptr;
  QLineEdit* heightField_ = nullptr;
  QCheckBox* xpIconsSwitch_ = nullptr;
};
