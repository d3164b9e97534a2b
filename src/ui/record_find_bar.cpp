/*
 * Builds a text box and a two-state button side by side and merges their changes into one signal,
 * Changed. The signal carries no data, so a listener reads Text and Fires when it arrives.
 * Toggling the button signals even while the box is empty.
 */
#include "ui/record_find_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "ui/record_find_bar_parts.h"
#include "widgets/code_page_input.h"

namespace gp {

RecordFindBar::RecordFindBar(QWidget* parent) : QWidget(parent) {
  namespace parts = record_find_bar_parts;
  setObjectName(parts::kBar);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  findField_ = new QLineEdit(this);
  findField_->setObjectName(parts::kFindField);
  findField_->setPlaceholderText("Find");
  findField_->setToolTip(
      "Keep the records whose name, expression, paste text or protocol holds this");
  MakePackageTextField(findField_);
  layout->addWidget(findField_, 1);
  firesButton_ = new QToolButton(this);
  firesButton_->setObjectName(parts::kFiresButton);
  firesButton_->setText("Expression matches");
  firesButton_->setToolTip("Keep the records whose expression fires on the text instead");
  firesButton_->setCheckable(true);
  layout->addWidget(firesButton_);
  // Esc in the box brings every record back.
  auto* clear = new QAction(findField_);
  clear->setShortcut(Qt::Key_Escape);
  // Esc counts only while the box itself has the focus, so this action does not take the key from
  // the rest of the window.
  clear->setShortcutContext(Qt::WidgetShortcut);
  connect(clear, &QAction::triggered, findField_, &QLineEdit::clear);
  findField_->addAction(clear);
  // The clear button shows only while the box holds text: it is made with the first text, not at
  // every start.
  connect(findField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The second test lets this happen only once; after that Qt shows and hides the button by
    // itself as text comes and goes.
    if (!text.isEmpty() && !findField_->isClearButtonEnabled())
      findField_->setClearButtonEnabled(true);
  });
  connect(findField_, &QLineEdit::textChanged, this, &RecordFindBar::Changed);
  connect(firesButton_, &QToolButton::toggled, this, &RecordFindBar::Changed);
}

QString RecordFindBar::Text() const { return findField_->text(); }

bool RecordFindBar::Fires() const { return firesButton_->isChecked(); }

void RecordFindBar::Start() {
  findField_->setFocus(Qt::ShortcutFocusReason);
  // With the old text selected, the first typed character replaces it.
  findField_->selectAll();
}

}  // namespace gp
