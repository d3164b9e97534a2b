#pragma once

// The base of the program's modal dialogs: a fixed-size dialog whose OK button (the default:
// Enter presses it while it is enabled) and Cancel button (Esc, and the close box) end it with
// the matching result. Derived dialogs fill body_ and may put more buttons into buttonRow_.

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class YesNoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit YesNoDialog(QWidget* parent = nullptr);

 protected:
  // Runs once the dialog is built: the glyph buttons placed directly on it get their grey
  // disabled picture. Runs again, harmlessly, when the dialog is shown, so buttons a derived
  // dialog adds get theirs too.
  virtual void Loaded();
  void showEvent(QShowEvent* event) override;

  // The parts; their object names are in yes_no_dialog_parts.h.
  QWidget* body_ = nullptr;            // the derived dialog's controls go here
  QHBoxLayout* buttonRow_ = nullptr;   // stretch, OK, Cancel
  QVBoxLayout* mainLayout_ = nullptr;  // body_ above buttonRow_
  QPushButton* okButton_ = nullptr;    // derived dialogs disable it while their input is invalid
  QPushButton* cancelButton_ = nullptr;

 private:
  bool centred_ = false;
};
