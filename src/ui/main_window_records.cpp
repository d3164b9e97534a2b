// The record list and the editing panel: the document's view of them, and the user's changes
// passed on to the document.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "ui/main_window.h"
#include "ui/record_list_model.h"

namespace {

void SetFieldValid(QLineEdit* field, bool valid) {
  QPalette p = field->palette();
  p.setColor(QPalette::Base, valid ? QPalette().color(QPalette::Base)
                                   : QColor(gp::kInvalidFieldColour[0], gp::kInvalidFieldColour[1],
                                            gp::kInvalidFieldColour[2]));
  field->setPalette(p);
}

}  // namespace

void MainWindow::ConnectFields() {
  connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::ListSelectionChanged);
  connect(eName, &QLineEdit::textChanged, this, &MainWindow::NameEdited);
  connect(eExpression, &QLineEdit::textChanged, this, &MainWindow::ExpressionEdited);
  connect(ePasteText, &QLineEdit::textChanged, this, &MainWindow::RecordEdited);
  connect(cbProto, &QComboBox::currentTextChanged, this, &MainWindow::ProtocolEdited);
  // An empty field is invalid from the start.
  SetFieldValid(eExpression, false);
  for (QWidget* w : std::initializer_list<QWidget*>{eName, eExpression, ePasteText, cbProto,
                                                    cbProto->lineEdit(), Memo1})
    w->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* a : ActionList->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
      // Left unaccepted, the key goes to the window's shortcut instead of the field.
      if (a->isEnabled() && a->shortcuts().contains(pressed)) return true;
    }
  }
  return BaseMainWindow::eventFilter(watched, event);
}

// --- the user's changes -------------------------------------------------------------------------

namespace {

std::vector<int> RowsOf(const QItemSelection& selection) {
  std::vector<int> rows;
  for (const QModelIndex& index : selection.indexes()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace

void MainWindow::ListSelectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
  gp::PackageDocument& doc = *document_;
  // The document moving the selection itself (Add, Move, Remove) is no user's choice, and the
  // command that does it is not over yet.
  if (doc.ChangesSuppressed()) return;
  const std::vector<int> lost = RowsOf(deselected);
  std::vector<int> gained = RowsOf(selected);
  // A click on one of several selected rows leaves it the only one without selecting it anew;
  // the click still changed that row (it took the focus and the selection), so it is reported
  // like a newly selected row and shown.
  if (gained.empty() && doc.SelectedCount() == 1 && doc.FocusedRow() >= 0 &&
      doc.SelectedRow() == doc.FocusedRow())
    gained.push_back(doc.FocusedRow());
  // As the list reports them: the rows that lost the selection first.
  Run([&] {
    for (int row : lost) doc.CurrentRowChanged(row);
    for (int row : gained) doc.CurrentRowChanged(row);
  });
}

void MainWindow::NameEdited() {
  Run([this] { document_->NameEdited(FromScreen(eName->text())); });
}

void MainWindow::RecordEdited() {
  Run([this] { document_->RecordEdited(); });
}

void MainWindow::ProtocolEdited() {
  Run([this] { document_->ProtocolEdited(); });
}

void MainWindow::ExpressionEdited() {
  const std::string text = FromScreen(eExpression->text());
  if (text.empty()) {
    SetFieldValid(eExpression, false);
    UpdateActions();
    return;
  }
  Run([&] { document_->ExpressionEdited(text); });
  bool valid = true;
  try {
    RegExpr engine;
    engine.SetExpression(text);
    engine.Compile();
  } catch (const std::exception&) {
    valid = false;
  }
  SetFieldValid(eExpression, valid);
}

void MainWindow::AddRecord() {
  Run([this] { document_->AddRecord(); });
}
void MainWindow::RemoveSelectedRecords() {
  Run([this] { document_->RemoveSelectedRecords(); });
}
void MainWindow::MoveRecordUp() {
  if (MoveAmongShownRows(-1)) return;
  Run([this] { document_->MoveRecordUp(); });
}
void MainWindow::MoveRecordDown() {
  if (MoveAmongShownRows(1)) return;
  Run([this] { document_->MoveRecordDown(); });
}

// --- the panel's delayed show and hide ----------------------------------------------------------

void MainWindow::StartShowTimer() {
  HideTimer->stop();
  ShowTimer->start();
}

void MainWindow::StartHideTimer() {
  HideTimer->stop();
  ShowTimer->stop();
  HideTimer->start();
}

void MainWindow::ShowEditingPanel() {
  // Only once the panel's parent is on screen; until then, try again at the next tick.
  if (!Panel2->isVisible()) return;
  UseRecordFonts();
  pnlEditing->setVisible(true);
  ShowTimer->stop();
}

void MainWindow::HideEditingPanel() { pnlEditing->setVisible(false); }

void MainWindow::ClearRecordDisplay() {
  InfoLabel->clear();
  RxGIFAnimator1->clear();
  RxGIFAnimator1->setText("No Img.");
  RxGIFAnimator1->setToolTip(QString());
}

void MainWindow::SetInfoLabel(const std::string& text) {
  if (!text.empty()) UseRecordFonts();
  InfoLabel->setText(ToScreen(text));
}

// --- the panel's fields -------------------------------------------------------------------------

gp::PanelValues MainWindow::ReadPanel() const {
  gp::PanelValues v;
  v.Name = FromScreen(eName->text());
  v.Expression = FromScreen(eExpression->text());
  v.PasteText = FromScreen(ePasteText->text());
  v.Proto = FromScreen(cbProto->currentText());
  v.ImageIndex = ImageSelector->currentIndex();
  return v;
}

void MainWindow::WritePanel(const gp::PanelValues& v) {
  eName->setText(ToScreen(v.Name));
  // A long name shows its start, where it is read from, not the end that setText scrolls to.
  eName->setCursorPosition(0);
  // setText reports only a changed text; for an unchanged one the colour must still follow this
  // record, and a changed one must not be checked twice.
  const QString expression = ToScreen(v.Expression);
  if (expression == eExpression->text())
    ExpressionEdited();
  else
    eExpression->setText(expression);
  ePasteText->setText(ToScreen(v.PasteText));
  cbProto->setCurrentText(ToScreen(v.Proto));
  ImageSelector->setCurrentIndex(v.ImageIndex < ImageSelector->count() ? v.ImageIndex : -1);
}

int MainWindow::ImageSelectorCount() const { return ImageSelector->count(); }

void MainWindow::ProtocolsChanged() { FillProtocolList(); }

void MainWindow::FillProtocolList() {
  // The items change under the field's text; the text itself stays.
  const QString text = cbProto->currentText();
  QSignalBlocker block(cbProto);
  cbProto->clear();
  for (const std::string& proto : document_->ProtocolList()) cbProto->addItem(ToScreen(proto));
  cbProto->setCurrentIndex(-1);
  cbProto->setCurrentText(text);
}

// --- the record list ----------------------------------------------------------------------------

std::vector<int> MainWindow::SelectedRows() const {
  return RowsOf(ListView->selectionModel()->selection());
}

int MainWindow::CurrentRow() const { return ListView->selectionModel()->currentIndex().row(); }

void MainWindow::SelectRows(const std::vector<int>& rows) {
  QItemSelectionModel* selection = ListView->selectionModel();
  if (rows.empty()) {
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selection->clearSelection();
    return;
  }
  QItemSelection chosen;
  for (int row : rows) chosen.select(recordModel_->index(row), recordModel_->index(row));
  selection->setCurrentIndex(recordModel_->index(rows.front()), QItemSelectionModel::NoUpdate);
  selection->select(chosen, QItemSelectionModel::ClearAndSelect);
}

void MainWindow::ScrollToRow(int row) {
  if (row >= 0 && row < recordModel_->rowCount()) ListView->scrollTo(recordModel_->index(row));
}

void MainWindow::RelayoutRows() {
  ListView->doItemsLayout();
  ListView->viewport()->update();
}

// --- code page ----------------------------------------------------------------------------------

void MainWindow::SetCodePage(int number) {
  if (!gp::CodePage::Find(number)) return;
  // The fields hold screen text; read them as bytes in the old page and show those bytes again.
  const bool hadRecord = document_->CurrentRecord() != nullptr;
  const gp::PanelValues panel = ReadPanel();
  const std::string info = FromScreen(InfoLabel->text());
  const std::string memo = FromScreen(Memo1->toPlainText());
  gp::SetActiveCodePage(number);
  // \w and \b know the letters of the page the text is in, and only of that page.
  RegExpr::SetDefaultWordChars(std::string(RegExpr::kBaseWordChars));
  ExtendWordChars(gp::ActiveCodePage());
  for (QAction* a : mnuCodePage->actions()) a->setChecked(a->data().toInt() == number);
  if (hadRecord) {
    auto guard = document_->SuppressChanges();
    WritePanel(panel);
  }
  SetInfoLabel(info);
  recordModel_->TextsChanged();
  FillProtocolList();
  // The memo is a snapshot: the same bytes, shown in the new page.
  Memo1->setPlainText(ToScreen(memo));
}
