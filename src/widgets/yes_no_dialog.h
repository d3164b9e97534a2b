#pragma once

// The base of the program's modal dialogs: a fixed-size dialog whose OK button (the default:
// Enter presses it while it is enabled) and Cancel button (Esc, and the close box) end it with
// the matching result. Derived dialogs fill Body and may put more buttons into ButtonRow.

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class YesNoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit YesNoDialog(QWidget* parent = nullptr);

  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  // Runs once the dialog is built: the glyph buttons placed directly on it get their grey
  // disabled picture. Runs again, harmlessly, when the dialog is shown, so buttons a derived
  // dialog adds get theirs too.
  virtual void Loaded();
  void showEvent(QShowEvent* event) override;

  QWidget* Body = nullptr;            // the derived dialog's controls go here
  QHBoxLayout* ButtonRow = nullptr;   // stretch, btnOk, btnCancel
  QVBoxLayout* MainLayout = nullptr;  // Body above ButtonRow

 private:
  bool centred_ = false;
};
