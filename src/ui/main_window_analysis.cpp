// Trying a message, checking the package: the try panel under the record list, the check list,
// and the window as the source of what they read.

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "analysis/record_find.h"
#include "editing/anim_images.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "storage/package_damage.h"
#include "storage/setting_value.h"
#include "storage/xml_data_file.h"
#include "ui/analysis_source.h"
#include "ui/check_list_dialog.h"
#include "ui/image_list_drawing.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "ui/record_find_bar.h"
#include "ui/try_message_panel.h"

namespace parts = gp::main_window_parts;

namespace {
constexpr char kTryPanelKey[] = "TryMessagePanel";
constexpr int kTryImage = 16;
constexpr int kCheckImage = 17;
constexpr int kFindImage = 13;
}  // namespace

struct MainWindow::AnalysisParts : gp::AnalysisSource {
  explicit AnalysisParts(MainWindow& window) : w(window) {}

  // The record being edited counts with the panel's values: they are what the user sees, and
  // they reach the record only when the user leaves it.
  std::vector<gp::analysis::Record> AnalysedRecords(bool withGifs) const override {
    std::vector<const XmlNode*> nodes;
    for (const gp::RecordRow& row : w.document_->Rows()) nodes.push_back(row.Record);
    std::vector<gp::analysis::Record> records = gp::analysis::ReadRecords(nodes, withGifs);
    const XmlNode* current = w.document_->CurrentRecord();
    for (gp::analysis::Record& record : records) {
      if (current == nullptr || record.key != current) continue;
      const gp::PanelValues panel = w.ReadPanel();
      record.name = panel.Name;
      record.expression = panel.Expression;
      record.pasteText = panel.PasteText;
      record.proto = panel.Proto;
      record.imageIndex = panel.ImageIndex;
    }
    return records;
  }
  const XmlNode* Node(int row) const {
    const auto& rows = w.document_->Rows();
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].Record
                                                           : nullptr;
  }
  QImage RecordStaticImage(int row) const override {
    const XmlNode* node = Node(row);
    if (node == nullptr) return {};
    const int index = node == w.document_->CurrentRecord()
                          ? w.staticImageSelector_->currentIndex()
                          : gp::PackageDocument::RecordImageIndex(*node);
    return gp::ImageListImage(w.document_->Strip(), index);
  }
  std::string RecordGif(int row) const override {
    const XmlNode* node = Node(row);
    return node != nullptr ? gp::RecordGifBytes(*node) : std::string();
  }
  std::vector<std::string> Protocols() const override { return w.document_->ProtocolList(); }
  gp::analysis::PackageFacts Facts() const override {
    gp::analysis::PackageFacts facts;
    facts.stripCount = w.document_->Strip().Count();
    // What the file was found to hold when it was opened, as far as the tree still shows it.
    if (const XmlDataFile* db = w.document_->DataFile())
      facts.fileWarnings = gp::analysis::FileWarnings(gp::FindPackageDamage(*db));
    return facts;
  }
  void SelectRecord(int row) override { w.SelectRecordRow(row); }

  MainWindow& w;
  gp::CheckListDialog* check = nullptr;
  // Find's own compiled expressions, for "Expression matches".
  gp::analysis::ExpressionSet findExpressions{RegExpr::DefaultWordChars()};
  bool applyingFind = false;
};

void MainWindow::CreateAnalysisActions() {
  analysis_ = std::make_shared<AnalysisParts>(*this);
  tryMessageAction_ = NewAction(parts::kTryMessageAction, "Try a Message", "Try a Message",
                                kTryImage, QKeySequence(Qt::CTRL | Qt::Key_T));
  tryMessageAction_->setCheckable(true);
  connect(tryMessageAction_, &QAction::toggled, this, &MainWindow::ToggleTryPanel);
  findAction_ = NewAction(parts::kFindAction, "Find Records", "Find Records", kFindImage,
                          QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(findAction_, &QAction::triggered, this, [this] { findBar_->Start(); });
  checkPackageAction_ = NewAction(parts::kCheckPackageAction, gp::kCheckCaption, gp::kCheckCaption,
                                  kCheckImage, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(checkPackageAction_, &QAction::triggered, this, &MainWindow::ShowPackageCheck);
}

void MainWindow::AddAnalysisMenuEntries() {
  const QList<QAction*> entries = mainMenu_->actions();
  // A group of their own before the separator that precedes Quit.
  QAction* before = entries.size() >= 2 ? entries[entries.size() - 2] : nullptr;
  mainMenu_->insertSeparator(before);
  mainMenu_->insertAction(before, checkPackageAction_);
  mainMenu_->insertAction(before, tryMessageAction_);
}

void MainWindow::CreateTryPanel(QBoxLayout* recordPane) {
  recordToolBar_->addSeparator();
  recordToolBar_->addAction(tryMessageAction_);
  tryMessageButton_ =
      qobject_cast<QToolButton*>(recordToolBar_->widgetForAction(tryMessageAction_));
  if (tryMessageButton_) tryMessageButton_->setObjectName(parts::kTryMessageButton);
  tryPanel_ = new gp::TryMessagePanel(*analysis_, recordPane_);
  tryPanel_->hide();
  recordPane->addWidget(tryPanel_);
}

void MainWindow::CreateFindBar(QBoxLayout* recordPane) {
  findBar_ = new gp::RecordFindBar(recordPane_);
  recordPane->insertWidget(recordPane->indexOf(recordList_), findBar_);
  connect(findBar_, &gp::RecordFindBar::Changed, this, [this] { ApplyFind(false); });
  // Ctrl+A, a Shift-click: rows the filter hides do not join the selection.
  connect(recordList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::DropHiddenSelection);
}

void MainWindow::ApplyFind(bool keepCurrent) {
  if (analysis_->applyingFind) return;
  analysis_->applyingFind = true;
  const int rows = document_->RowCount();
  std::vector<bool> shown(static_cast<size_t>(rows), !findBar_->Active());
  if (findBar_->Active()) {
    analysis_->findExpressions.SetWordChars(RegExpr::DefaultWordChars());
    const auto kept = gp::analysis::FindRecords(
        analysis_->AnalysedRecords(false), analysis_->findExpressions, FromScreen(findBar_->Text()),
        findBar_->Fires() ? gp::analysis::FindMode::kFires : gp::analysis::FindMode::kContains,
        gp::ActiveCodePage());
    for (int row : kept) shown[static_cast<size_t>(row)] = true;
    // After a command the record being edited stays: an added record, or one edited so that it
    // no longer matches, does not vanish under the user's hands. A new filter text is strict.
    const XmlNode* current = document_->CurrentRecord();
    const int currentRow = keepCurrent && current ? document_->RowOf(*current) : -1;
    if (currentRow >= 0) shown[static_cast<size_t>(currentRow)] = true;
  }
  QListView* view = recordList_;
  for (int row = 0; row < rows; ++row)
    if (view->isRowHidden(row) == shown[static_cast<size_t>(row)])
      view->setRowHidden(row, !shown[static_cast<size_t>(row)]);
  DropHiddenSelection();
  // After a command the window is updating its actions already (that is what brought us here);
  // a new filter text changes which moves are possible, so it updates them itself.
  if (!keepCurrent) UpdateActions();
  analysis_->applyingFind = false;
}

void MainWindow::DropHiddenSelection() {
  QListView* view = recordList_;
  QItemSelectionModel* selection = view->selectionModel();
  QItemSelection hidden;
  for (const QModelIndex& index : selection->selectedIndexes())
    if (view->isRowHidden(index.row())) hidden.select(index, index);
  if (!hidden.isEmpty()) selection->select(hidden, QItemSelectionModel::Deselect);
}

int MainWindow::ShownNeighbour(int step) const {
  if (document_->SelectedCount() != 1) return -1;
  for (int row = document_->SelectedRow() + step; row >= 0 && row < document_->RowCount();
       row += step)
    if (!recordList_->isRowHidden(row)) return row;
  return -1;
}

bool MainWindow::MoveAmongShownRows(int step) {
  if (!findBar_->Active()) return false;
  const int neighbour = ShownNeighbour(step);
  if (neighbour < 0) return true;
  const int row = document_->SelectedRow();
  // Just above the shown row before it, or just below the shown row after it.
  Run([&] { document_->MoveRecords({row}, step < 0 ? neighbour : neighbour + 1); });
  return true;
}

void MainWindow::ToggleTryPanel() {
  tryPanel_->setVisible(tryMessageAction_->isChecked());
  if (tryPanel_->isVisible()) {
    tryPanel_->Refresh();
    tryPanel_->StartTyping();
  }
}

void MainWindow::ShowPackageCheck() {
  if (analysis_->check == nullptr) analysis_->check = new gp::CheckListDialog(*analysis_, this);
  Run([this] { analysis_->check->RunCheck(); });
  analysis_->check->show();
  analysis_->check->raise();
  analysis_->check->activateWindow();
}

gp::CheckListDialog* MainWindow::CheckList() const { return analysis_->check; }

void MainWindow::RefreshAnalysis() {
  if (tryPanel_ != nullptr && tryPanel_->isVisible()) tryPanel_->Refresh();
  // Rows added, edited or moved while a filter is on are judged by it again; that is cheap
  // enough to do after every command.
  if (findBar_ != nullptr && findBar_->Active()) {
    ApplyFind(true);
    // Moving steps over the rows the filter hides.
    moveUpAction_->setEnabled(ShownNeighbour(-1) >= 0);
    moveDownAction_->setEnabled(ShownNeighbour(1) >= 0);
  }
}

void MainWindow::SelectRecordRow(int row) {
  if (row < 0 || row >= document_->RowCount()) return;
  QAbstractItemModel* model = recordList_->model();
  const QModelIndex index = model->index(row, 0);
  recordList_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  recordList_->scrollTo(index);
}

void MainWindow::LoadAnalysisSettings() {
  const bool shown = gp::TextToBoolDef(
      AppSettings()->ReadSetting(kTryPanelKey, SettingValue(false)).Text(), false);
  tryMessageAction_->setChecked(shown);
}

void MainWindow::SaveAnalysisSettings() {
  AppSettings()->WriteSetting(kTryPanelKey, SettingValue(tryMessageAction_->isChecked()));
}
