/*
 * Lays out the filter box and its toggle and turns a change in either into the one signal Changed.
 * That signal carries no values: a listener reads Text() and Fires() to learn what is asked for.
 */
#include "ui/record_find_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "widgets/code_page_input.h"

namespace gp {

RecordFindBar::RecordFindBar(QWidget* parent) : QWidget(parent) {
  setObjectName("pnlFind");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  eFind = new QLineEdit(this);
  eFind->setObjectName("eFind");
  eFind->setPlaceholderText("Find");
  eFind->setToolTip("Keep the records whose name, expression, paste text or protocol holds this");
  MakePackageTextField(eFind);
  layout->addWidget(eFind, 1);
  btnFindFires = new QToolButton(this);
  btnFindFires->setObjectName("btnFindFires");
  btnFindFires->setText("Expression matches");
  btnFindFires->setToolTip("Keep the records whose expression fires on the text instead");
  btnFindFires->setCheckable(true);
  layout->addWidget(btnFindFires);
  // Esc in the box brings every record back.
  auto* clear = new QAction(eFind);
  clear->setShortcut(Qt::Key_Escape);
  // Limits Esc to the moments when the box itself has the focus, leaving the key alone elsewhere
  // in the window.
  clear->setShortcutContext(Qt::WidgetShortcut);
  connect(clear, &QAction::triggered, eFind, &QLineEdit::clear);
  eFind->addAction(clear);
  // The clear button shows only while the box holds text: it is made with the first text, not at
  // every start.
  connect(eFind, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Once enabled the button stays enabled, and Qt hides it by itself while the box is empty.
    if (!text.isEmpty() && !eFind->isClearButtonEnabled()) eFind->setClearButtonEnabled(true);
  });
  connect(eFind, &QLineEdit::textChanged, this, &RecordFindBar::Changed);
  // Toggling signals even when the box is empty.
  connect(btnFindFires, &QToolButton::toggled, this, &RecordFindBar::Changed);
}

QString RecordFindBar::Text() const { return eFind->text(); }

bool RecordFindBar::Fires() const { return btnFindFires->isChecked(); }

// With the old text selected, the next key typed replaces it.
void RecordFindBar::Start() {
  eFind->setFocus(Qt::ShortcutFocusReason);
  eFind->selectAll();
}

}  // namespace gp
