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
  connect(recordList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::PassSelectionToDocument);
  connect(nameField_, &QLineEdit::textChanged, this, &MainWindow::NameEdited);
  connect(expressionField_, &QLineEdit::textChanged, this, &MainWindow::ExpressionEdited);
  connect(pasteTextField_, &QLineEdit::textChanged, this, &MainWindow::RecordEdited);
  connect(protocolField_, &QComboBox::currentTextChanged, this, &MainWindow::ProtocolEdited);
  // An empty field is invalid from the start.
  SetFieldValid(expressionField_, false);
  for (QWidget* w : std::initializer_list<QWidget*>{nameField_, expressionField_, pasteTextField_,
                                                    protocolField_, protocolField_->lineEdit(),
                                                    allExpressionsText_})
    w->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* a : actionList_->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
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

void MainWindow::PassSelectionToDocument(const QItemSelection& selected,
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
  Run([this] { document_->NameEdited(FromScreen(nameField_->text())); });
}

void MainWindow::RecordEdited() {
  Run([this] { document_->RecordEdited(); });
}

void MainWindow::ProtocolEdited() {
  Run([this] { document_->ProtocolEdited(); });
}

void MainWindow::ExpressionEdited() {
  const std::string text = FromScreen(expressionField_->text());
  if (text.empty()) {
    SetFieldValid(expressionField_, false);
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
  SetFieldValid(expressionField_, valid);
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

void MainWindow::ShowPanelSoon() {
  hidePanelTimer_->stop();
  showPanelTimer_->start();
}

void MainWindow::HidePanelSoon() {
  hidePanelTimer_->stop();
  showPanelTimer_->stop();
  hidePanelTimer_->start();
}

void MainWindow::ShowEditingPanel() {
  // Only once the panel's parent is on screen; until then, try again at the next tick.
  if (!recordSide_->isVisible()) return;
  UseRecordFonts();
  editingPanel_->setVisible(true);
  showPanelTimer_->stop();
}

void MainWindow::HideEditingPanel() { editingPanel_->setVisible(false); }

void MainWindow::ClearRecordDisplay() {
  recordTitle_->clear();
  animatedImage_->clear();
  animatedImage_->setText("No Img.");
  animatedImage_->setToolTip(QString());
}

void MainWindow::ShowRecordTitle(const std::string& text) {
  if (!text.empty()) UseRecordFonts();
  recordTitle_->setText(ToScreen(text));
}

// --- the panel's fields -------------------------------------------------------------------------

gp::PanelValues MainWindow::ReadPanel() const {
  gp::PanelValues v;
  v.Name = FromScreen(nameField_->text());
  v.Expression = FromScreen(expressionField_->text());
  v.PasteText = FromScreen(pasteTextField_->text());
  v.Proto = FromScreen(protocolField_->currentText());
  v.ImageIndex = staticImageSelector_->currentIndex();
  return v;
}

void MainWindow::WritePanel(const gp::PanelValues& v) {
  nameField_->setText(ToScreen(v.Name));
  // A long name shows its start, where it is read from, not the end that setText scrolls to.
  nameField_->setCursorPosition(0);
  // setText reports only a changed text; for an unchanged one the colour must still follow this
  // record, and a changed one must not be checked twice.
  const QString expression = ToScreen(v.Expression);
  if (expression == expressionField_->text())
    ExpressionEdited();
  else
    expressionField_->setText(expression);
  pasteTextField_->setText(ToScreen(v.PasteText));
  protocolField_->setCurrentText(ToScreen(v.Proto));
  staticImageSelector_->setCurrentIndex(v.ImageIndex < staticImageSelector_->count() ? v.ImageIndex
                                                                                     : -1);
}

int MainWindow::ImageSelectorCount() const { return staticImageSelector_->count(); }

void MainWindow::ProtocolsChanged() { FillProtocolList(); }

void MainWindow::FillProtocolList() {
  // The items change under the field's text; the text itself stays.
  const QString text = protocolField_->currentText();
  QSignalBlocker block(protocolField_);
  protocolField_->clear();
  for (const std::string& proto : document_->ProtocolList())
    protocolField_->addItem(ToScreen(proto));
  protocolField_->setCurrentIndex(-1);
  protocolField_->setCurrentText(text);
}

// --- the record list ----------------------------------------------------------------------------

std::vector<int> MainWindow::SelectedRows() const {
  return RowsOf(recordList_->selectionModel()->selection());
}

int MainWindow::CurrentRow() const { return recordList_->selectionModel()->currentIndex().row(); }

void MainWindow::SelectRows(const std::vector<int>& rows) {
  QItemSelectionModel* selection = recordList_->selectionModel();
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
  if (row >= 0 && row < recordModel_->rowCount()) recordList_->scrollTo(recordModel_->index(row));
}

void MainWindow::RelayoutRows() {
  recordList_->doItemsLayout();
  recordList_->viewport()->update();
}

// --- code page ----------------------------------------------------------------------------------

void MainWindow::SetCodePage(int number) {
  if (!gp::CodePage::Find(number)) return;
  // The fields hold screen text; read them as bytes in the old page and show those bytes again.
  const bool hadRecord = document_->CurrentRecord() != nullptr;
  const gp::PanelValues panel = ReadPanel();
  const std::string info = FromScreen(recordTitle_->text());
  const std::string memo = FromScreen(allExpressionsText_->toPlainText());
  gp::SetActiveCodePage(number);
  // \w and \b know the letters of the page the text is in, and only of that page.
  RegExpr::SetDefaultWordChars(std::string(RegExpr::kBaseWordChars));
  ExtendWordChars(gp::ActiveCodePage());
  for (QAction* a : codePageMenu_->actions()) a->setChecked(a->data().toInt() == number);
  if (hadRecord) {
    auto guard = document_->SuppressChanges();
    WritePanel(panel);
  }
  ShowRecordTitle(info);
  recordModel_->TextsChanged();
  FillProtocolList();
  // The memo is a snapshot: the same bytes, shown in the new page.
  allExpressionsText_->setPlainText(ToScreen(memo));
}
