#pragma once
// "Find": a filter box above the record list. It keeps the rows whose name, expression, paste
// text or protocol holds the typed text, or, with "Expression matches" down, those whose
// expression fires on it ("which record turns :-P into a picture?"). The bar only says what the
// user asks for; the window hides the other rows.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace gp {

class RecordFindBar : public QWidget {
  Q_OBJECT

 public:
  explicit RecordFindBar(QWidget* parent = nullptr);

  // Screen text; empty when nothing is asked for.
  QString Text() const;
  bool Fires() const;
  bool Active() const { return !Text().isEmpty(); }
  // Focuses the box with its text selected, as Ctrl+F does.
  void Start();

 signals:
  void Changed();

 private:
  // The parts; their object names are in record_find_bar_parts.h.
  QLineEdit* findField_ = nullptr;
  QToolButton* firesButton_ = nullptr;  // two-state: "Expression matches"
};

}  // namespace gp
