/*
 * Builds the main editing window and carries commands and text between it and the package
 * document. The constructor makes the document and its history first, then the actions, then the
 * panes that show those actions on buttons. A user's command goes through Run, which lets the
 * document work, tells the history whether the result counts as saved and refreshes the actions.
 * While it works, the document calls back into the window to ask questions, choose files and show
 * its state. Package text is converted with the active code page on the way in and out, while file
 * paths have a conversion of their own.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/codepage/code_page.h"
#include "storage/setting_value.h"
#include "storage/xml_data_file.h"
#include "ui/document_history.h"
#include "ui/main_window_parts.h"
#include "ui/program_icon.h"
#include "ui/record_list_delegate.h"
#include "ui/record_list_model.h"
#include "ui/record_list_view.h"
#include "widgets/code_page_input.h"
#include "widgets/file_name.h"
#include "widgets/package_options_dialog.h"
#include "widgets/theme_icon.h"

namespace parts = gp::main_window_parts;

namespace {

// The tool pictures behind the image indices of the actions table (0 is the base window's).
const char* const kToolImages[] = {
    "document-new",         // 1 New
    "document-open",        // 2 Open
    "document-save",        // 3 Save, save all images
    "document-save-as",     // 4 Save As, save an image
    "list-add",             // 5 Add Item, Add Image, add a GIF
    "list-remove",          // 6 Remove Item, Remove Image, clear a GIF
    "document-properties",  // 7 DataFile Settings
    "go-up",                // 8 Move Up
    "go-down",              // 9 Move Down
    "go-next",              // 10 Export
    "go-previous",          // 11 Import
    "help-browser",         // 12 About
    "edit-find",            // 13 expression tool
    "edit-clear",           // 14
    "format-justify-fill",  // 15 all expressions
    "face-smile",           // 16 try a message
    "dialog-warning",       // 17 check the package
    "edit-undo",            // 18 Undo
    "edit-redo",            // 19 Redo
};

// For paths only: a path does not depend on the package's code page, so ToScreen would be the
// wrong conversion for it.
QString PathText(const std::string& path) { return gp::FileNameText(path); }

// The bar makes the button itself when the action is added, so the button can only be looked up
// and named afterwards. Null if the bar made a widget of another kind.
QToolButton* ToolButtonFor(QToolBar* bar, QAction* action, const char* name) {
  bar->addAction(action);
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
  if (button) button->setObjectName(name);
  return button;
}

// Every edit field and the memo: the system's fixed-pitch font, 13 pixels high.
QFont FieldFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(13);
  return font;
}

QColor WorkspaceColour() { return QApplication::palette().color(QPalette::Dark); }

// A plain child widget does not paint its own background, so the palette colour alone would not
// show; autoFillBackground makes Qt paint it.
void Fill(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::Window) {
  QPalette p = w->palette();
  p.setColor(role, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

// The bytes are read in the code page active at the moment of the call. A QString made earlier
// does not change with the page, so text already on the screen has to be converted again from its
// bytes.
QString MainWindow::ToScreen(const std::string& bytes) {
  return QString::fromStdString(gp::ActiveCodePage().ToUtf8(bytes));
}

// The way back from ToScreen. Both must run under the same code page, or the bytes that return are
// not the ones that were shown.
std::string MainWindow::FromScreen(const QString& text) {
  return gp::ActiveCodePage().FromUtf8(text.toStdString());
}

std::string MainWindow::PathBytes(const QString& path) { return gp::FileNameBytes(path); }

MainWindow::MainWindow(gp::WindowEnvironment env, QWidget* parent, std::string programDir)
    : BaseMainWindow(env, parent) {
  setObjectName(parts::kWindow);
  // An empty programDir means the directory of the running program.
  if (programDir.empty()) programDir = PathBytes(QCoreApplication::applicationDirPath());
  // The window serves as both the document's view and its prompts. The document comes before
  // everything built on it: the history takes it next, and CreateRecordPane puts the list's model
  // on it.
  document_ = std::make_unique<gp::PackageDocument>(
      *static_cast<gp::DocumentView*>(this), *static_cast<gp::DocumentPrompts*>(this), programDir);
  // The history's destructor still calls SetEditRecorder on the document, so the history must be
  // destroyed before the document is.
  history_ = std::make_unique<DocumentHistory>(*document_);
  // EditOptions runs its dialog through this function, so another one can be put in its place to
  // answer without a modal window. It has to return a QDialog result; anything but Accepted counts
  // as a cancel.
  RunOptionsDialog = [](PackageOptionsDialog& dialog) { return dialog.exec(); };

  setWindowTitle(gp::kNewDataBaseCaption);
  setWindowIcon(gp::ProgramIcon());
  // The images are appended in the table's order, which gives each the number in its comment:
  // "go-up" is the eighth name, and Move Up asks for image 8. A name inserted in the middle would
  // shift all the numbers after it, so new ones belong at the end.
  for (const char* name : kToolImages)
    ToolImages().Add(gp::ThemeIcon(name), gp::DenseThemeIcon(name));

  // The actions must exist before the tool bar and the panes, which put them on their buttons.
  CreateActions();
  CreateToolBar();

  stripSplitter_ = new QSplitter(Qt::Vertical, this);
  stripSplitter_->setObjectName(parts::kStripSplitter);
  stripSplitter_->setHandleWidth(5);
  // A pane cannot be dragged down to nothing; it stops at its minimum size, which for the record
  // side is 260 pixels.
  stripSplitter_->setChildrenCollapsible(false);
  listSplitter_ = new QSplitter(Qt::Horizontal, stripSplitter_);
  listSplitter_->setObjectName(parts::kListSplitter);
  listSplitter_->setHandleWidth(5);
  listSplitter_->setChildrenCollapsible(false);
  // A splitter lines its children up in the order they are created. The record pane is therefore
  // index 0, on the left, and recordSide_ index 1; the stretch factors below and the sizes set in
  // BeforeShow count on this order.
  CreateRecordPane();
  recordSide_ = new QWidget(listSplitter_);
  recordSide_->setObjectName(parts::kRecordSide);
  recordSide_->setMinimumWidth(260);
  auto* right = new QVBoxLayout(recordSide_);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  recordTitleBar_ = new QWidget(recordSide_);
  recordTitleBar_->setObjectName(parts::kRecordTitleBar);
  recordTitleBar_->setFixedHeight(26);
  Fill(recordTitleBar_, WorkspaceColour());
  recordTitle_ = new QLabel(recordTitleBar_);
  recordTitle_->setObjectName(parts::kRecordTitle);
  {
    QPalette p = recordTitle_->palette();
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Base));
    recordTitle_->setPalette(p);
    auto* header = new QHBoxLayout(recordTitleBar_);
    header->setContentsMargins(4, 5, 4, 0);
    header->addWidget(recordTitle_);
  }
  right->addWidget(recordTitleBar_);
  // The editing panel and the all-expressions panel share one place; the latter covers the
  // former while it is shown.
  auto* stackHost = new QWidget(recordSide_);
  auto* stack = new QGridLayout(stackHost);
  stack->setContentsMargins(0, 0, 0, 0);
  CreateEditingPanel();
  // CreateEditingPanel makes the panel a child of the window; here it moves under the host it
  // shares with the all-expressions panel.
  editingPanel_->setParent(stackHost);
  stack->addWidget(editingPanel_, 0, 0, Qt::AlignTop);
  allExpressionsPanel_ = new QWidget(stackHost);
  allExpressionsPanel_->setObjectName(parts::kAllExpressionsPanel);
  auto* memoLayout = new QVBoxLayout(allExpressionsPanel_);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  // Its text is carried as bytes when the code page changes.
  allExpressionsText_ = new gp::CodePageTextEdit(allExpressionsPanel_);
  allExpressionsText_->setObjectName(parts::kAllExpressionsText);
  allExpressionsText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  allExpressionsText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  allExpressionsText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoLayout->addWidget(allExpressionsText_);
  stack->addWidget(allExpressionsPanel_, 0, 0);
  allExpressionsPanel_->hide();
  // Both panels start hidden. The editing panel is left to ShowEditingPanel, which showPanelTimer_
  // calls.
  editingPanel_->hide();
  right->addWidget(stackHost, 1);

  CreateImagesPanel();
  // When the window grows, the extra width goes to the record side and the extra height to the
  // upper half, so the list keeps its width and the image strip its height.
  listSplitter_->setStretchFactor(0, 0);
  listSplitter_->setStretchFactor(1, 1);
  stripSplitter_->setStretchFactor(0, 1);
  stripSplitter_->setStretchFactor(1, 0);
  // The splitter bars in the workspace colour.
  for (QSplitter* s : {listSplitter_, stripSplitter_})
    for (int i = 1; i < s->count(); ++i) Fill(s->handle(i), WorkspaceColour());
  setCentralWidget(stripSplitter_);

  // The two timers are set up here but not started. They are not single-shot, so a started one
  // calls its slot every 50 ms until it is stopped.
  showPanelTimer_ = new QTimer(this);
  showPanelTimer_->setObjectName(parts::kShowPanelTimer);
  showPanelTimer_->setInterval(50);
  connect(showPanelTimer_, &QTimer::timeout, this, &MainWindow::ShowEditingPanel);
  hidePanelTimer_ = new QTimer(this);
  hidePanelTimer_->setObjectName(parts::kHidePanelTimer);
  hidePanelTimer_->setInterval(50);
  connect(hidePanelTimer_, &QTimer::timeout, this, &MainWindow::HideEditingPanel);

  CreateCodePageMenu();
  CreateRecentMenu();
  CreateThemeActions();
  CreateImageParts();
  ConnectFields();
  SetUpDrops();
  resize(506, 518);
}

MainWindow::~MainWindow() {
  // Widgets that outlive the document must not call into it while Qt tears them down.
  showPanelTimer_->stop();
  hidePanelTimer_->stop();
  // The list's model listens to the document, which goes before the window's children do.
  recordList_->selectionModel()->disconnect(this);
  // From here on the document no longer notifies this window, whose members are about to go.
  document_->RemoveListener(*this);
  delete recordModel_;
  recordModel_ = nullptr;
}

void MainWindow::CreateActions() {
  using QKS = QKeySequence;
  // The number is the image's index as counted in kToolImages. Actions may share one: Add Item and
  // Add Image both use 5.
  newAction_ =
      NewAction(parts::kNewAction, "New DataBase", "New DataBase", 1, QKS(Qt::CTRL | Qt::Key_N));
  openAction_ =
      NewAction(parts::kOpenAction, "Open DataBase", "Open DataBase", 2, QKS(Qt::CTRL | Qt::Key_O));
  saveAction_ =
      NewAction(parts::kSaveAction, "Save DataBase", "Save DataBase", 3, QKS(Qt::CTRL | Qt::Key_S));
  saveAsAction_ = NewAction(parts::kSaveAsAction, "Save DataBase As...", "Save DataBase As...", 4);
  addRecordAction_ =
      NewAction(parts::kAddRecordAction, "Add Item", "Add Item", 5, QKS(Qt::CTRL | Qt::Key_Insert));
  removeRecordsAction_ = NewAction(parts::kRemoveRecordsAction, "Remove Item", "Remove Item", 6,
                                   QKS(Qt::CTRL | Qt::Key_Delete));
  packageSettingsAction_ =
      NewAction(parts::kPackageSettingsAction, "DataBase Settings", "DataBase Settings", 7);
  moveUpAction_ = NewAction(parts::kMoveUpAction, "Move Item Up", "Move Item Up", 8,
                            QKS(Qt::CTRL | Qt::Key_Up));
  moveDownAction_ = NewAction(parts::kMoveDownAction, "Move Item Down", "Move Item Down", 9,
                              QKS(Qt::CTRL | Qt::Key_Down));
  exportAction_ = NewAction(parts::kExportAction, "Export Items", "Export Items", 10,
                            QKS(Qt::CTRL | Qt::Key_E));
  importAction_ = NewAction(parts::kImportAction, "Import Items", "Import Items", 11,
                            QKS(Qt::CTRL | Qt::Key_I));
  aboutAction_ = NewAction(parts::kAboutAction, "About", "About", 12, QKS(Qt::Key_F1));
  expressionToolAction_ = NewAction(parts::kExpressionToolAction, "Regular Expressions Tool",
                                    "Regular Expressions Tool", 13);
  addImageAction_ = NewAction(parts::kAddImageAction, "Add Image", "Add Image", 5);
  removeImageAction_ = NewAction(parts::kRemoveImageAction, "Remove Image", "Remove Image", 6);
  // The empty hint is meant: CreateImagesPanel gives the button a hint of its own and keeps it
  // there.
  saveImageAction_ = NewAction(parts::kSaveImageAction, "actnSaveImage", QString(), 4);
  undoAction_ = NewAction(parts::kUndoAction, "Undo", "Undo", 18, QKS(Qt::CTRL | Qt::Key_Z));
  redoAction_ =
      NewAction(parts::kRedoAction, "Redo", "Redo", 19, QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  // setShortcuts replaces the whole list, so the shortcut given above is repeated. It stays first
  // because Qt treats the first one as the primary shortcut, the one a menu shows.
  redoAction_->setShortcuts({QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKS(Qt::CTRL | Qt::Key_Y)});

  connect(newAction_, &QAction::triggered, this, &MainWindow::NewPackage);
  connect(openAction_, &QAction::triggered, this, &MainWindow::OpenPackage);
  connect(saveAction_, &QAction::triggered, this, &MainWindow::Save);
  connect(saveAsAction_, &QAction::triggered, this, &MainWindow::SaveAs);
  connect(addRecordAction_, &QAction::triggered, this, &MainWindow::AddRecord);
  connect(removeRecordsAction_, &QAction::triggered, this, &MainWindow::RemoveSelectedRecords);
  connect(packageSettingsAction_, &QAction::triggered, this, &MainWindow::EditPackageSettings);
  connect(moveUpAction_, &QAction::triggered, this, &MainWindow::MoveRecordUp);
  connect(moveDownAction_, &QAction::triggered, this, &MainWindow::MoveRecordDown);
  connect(exportAction_, &QAction::triggered, this, &MainWindow::ExportSelectedRecords);
  connect(importAction_, &QAction::triggered, this, &MainWindow::ImportFromPackage);
  connect(aboutAction_, &QAction::triggered, this, &MainWindow::OpenAbout);
  connect(expressionToolAction_, &QAction::triggered, this, &MainWindow::OpenExpressionTool);
  connect(addImageAction_, &QAction::triggered, this, &MainWindow::AddStaticImages);
  connect(removeImageAction_, &QAction::triggered, this, &MainWindow::RemoveSelectedImages);
  connect(saveImageAction_, &QAction::triggered, this, &MainWindow::SaveSelectedImage);
  CreateAnalysisActions();
  // Connected to the window's own Undo and not to the stack's slot: DocumentHistory has to commit
  // the values typed into the panel before it steps, and Run has to refresh the actions
  // afterwards.
  connect(undoAction_, &QAction::triggered, this, &MainWindow::Undo);
  connect(redoAction_, &QAction::triggered, this, &MainWindow::Redo);

  mainMenu_->addAction(newAction_);
  mainMenu_->addAction(openAction_);
  mainMenu_->addAction(saveAction_);
  mainMenu_->addAction(saveAsAction_);
  mainMenu_->addSeparator();
  mainMenu_->addAction(undoAction_);
  mainMenu_->addAction(redoAction_);
  mainMenu_->addSeparator();
  mainMenu_->addAction(quitAction_);
  AddAnalysisMenuEntries();
}

void MainWindow::CreateToolBar() {
  ToolButtonFor(toolBar_, newAction_, parts::kNewButton);
  ToolButtonFor(toolBar_, openAction_, parts::kOpenButton);
  ToolButtonFor(toolBar_, saveAction_, parts::kSaveButton);
  ToolButtonFor(toolBar_, saveAsAction_, parts::kSaveAsButton);
  ToolButtonFor(toolBar_, packageSettingsAction_, parts::kPackageSettingsButton);
  // A two-state button of its own, not an action.
  auto* allExpr = new QAction(actionList_);
  allExprAction_ = allExpr;
  allExpr->setObjectName(parts::kAllExpressionsAction);
  allExpr->setCheckable(true);
  allExpr->setToolTip("View All Expressions");
  SetActionImage(allExpr, 15);
  ToolButtonFor(toolBar_, allExpr, parts::kAllExpressionsButton);
  // Qt emits triggered when the user presses the button, not when setChecked is called, so
  // SetAllExpressionsView can set the state without running the command again. The checked state
  // has already changed when the slot runs.
  connect(allExpr, &QAction::triggered, this, &MainWindow::ToggleAllExpressions);
  toolBar_->addSeparator();
  ToolButtonFor(toolBar_, undoAction_, parts::kUndoButton);
  ToolButtonFor(toolBar_, redoAction_, parts::kRedoButton);
  toolBar_->addSeparator();
  ToolButtonFor(toolBar_, exportAction_, parts::kExportButton);
  ToolButtonFor(toolBar_, importAction_, parts::kImportButton);
  toolBar_->addSeparator();
  ToolButtonFor(toolBar_, aboutAction_, parts::kAboutButton);
}

void MainWindow::CreateRecordPane() {
  recordPane_ = new QWidget(listSplitter_);
  recordPane_->setObjectName(parts::kRecordPane);
  recordPane_->setMinimumWidth(150);
  auto* layout = new QVBoxLayout(recordPane_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  recordToolBar_ = new QToolBar(recordPane_);
  recordToolBar_->setObjectName(parts::kRecordToolBar);
  recordToolBar_->setIconSize(QSize(16, 16));
  ToolButtonFor(recordToolBar_, addRecordAction_, parts::kAddRecordButton);
  ToolButtonFor(recordToolBar_, removeRecordsAction_, parts::kRemoveRecordsButton);
  recordToolBar_->addSeparator();
  ToolButtonFor(recordToolBar_, moveUpAction_, parts::kMoveUpButton);
  ToolButtonFor(recordToolBar_, moveDownAction_, parts::kMoveDownButton);
  layout->addWidget(recordToolBar_);
  recordListHeader_ = new QWidget(recordPane_);
  recordListHeader_->setObjectName(parts::kRecordListHeader);
  recordListHeader_->setFixedHeight(15);
  auto* labelRow = new QHBoxLayout(recordListHeader_);
  labelRow->setContentsMargins(2, 0, 0, 0);
  columnTitles_ = new QLabel("Animated Img.   Static Img.", recordListHeader_);
  columnTitles_->setObjectName(parts::kColumnTitles);
  labelRow->addWidget(columnTitles_);
  layout->addWidget(recordListHeader_);

  recordModel_ = new gp::RecordListModel(*document_, this);
  recordModel_->setObjectName(parts::kRecordListModel);
  // A drop of dragged rows is one command, like Move Up.
  recordModel_->MoveRows = [this](const std::vector<int>& rows, int destination) {
    // Going through Run gives a drop the same follow-up as a menu command: the history checks the
    // saved state and the move actions are updated for the new positions.
    Run([&] { document_->MoveRecords(rows, destination); });
  };
  recordList_ = new gp::RecordListView(recordPane_);
  recordList_->setObjectName(parts::kRecordList);
  recordList_->setModel(recordModel_);
  recordList_->setMinimumWidth(200);
  recordList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  recordList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view measures one row and uses its size for all of them, so the delegate must give every
  // row the same height.
  recordList_->setUniformItemSizes(true);
  QPalette p = recordList_->palette();
  const QColor green(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]);
  p.setColor(QPalette::Base, green);
  // The selection stays visible when the list loses the focus.
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  recordList_->setPalette(p);
  // setItemDelegate does not take ownership; the list deletes the delegate because it is its
  // parent.
  recordList_->setItemDelegate(new gp::RecordListDelegate(*this, recordList_));
  layout->addWidget(recordList_, 1);
  CreateFindBar(layout);
  CreateTryPanel(layout);
}

void MainWindow::CreateEditingPanel() {
  editingPanel_ = new QWidget(this);
  editingPanel_->setObjectName(parts::kEditingPanel);
  editingPanel_->setMinimumSize(260, 320);
  // The fixed vertical policy, with the top alignment in the grid, keeps the panel at its own
  // height, and spare room stays empty below it.
  editingPanel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(editingPanel_);
  layout->setContentsMargins(7, 6, 5, 6);
  layout->setSpacing(2);
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, editingPanel_);
    l->setObjectName(name);
    return l;
  };
  auto field = [&](const char* name) {
    auto* e = new QLineEdit(editingPanel_);
    e->setObjectName(name);
    e->setMinimumHeight(24);
    gp::MakePackageTextField(e);
    return e;
  };

  layout->addWidget(label(parts::kNameLabel, "Display Name"));
  nameField_ = field(parts::kNameField);
  layout->addWidget(nameField_);

  layout->addWidget(label(parts::kExpressionLabel, "Expression"));
  auto* exprRow = new QHBoxLayout;
  exprRow->setSpacing(1);
  expressionField_ = field(parts::kExpressionField);
  expressionField_->setToolTip("Enter an expression here, see \"about\" for details");
  exprRow->addWidget(expressionField_, 1);
  expressionToolButton_ = new QToolButton(editingPanel_);
  expressionToolButton_->setObjectName(parts::kExpressionToolButton);
  // The button takes its icon, hint and enabled state from the action, so it goes grey together
  // with it when UpdateActions finds the expression field empty.
  expressionToolButton_->setDefaultAction(expressionToolAction_);
  expressionToolButton_->setAutoRaise(true);
  expressionToolButton_->setFixedSize(23, 22);
  exprRow->addWidget(expressionToolButton_, 0, Qt::AlignTop);
  layout->addLayout(exprRow);

  layout->addWidget(label(parts::kPasteTextLabel, "Paste Text"));
  pasteTextField_ = field(parts::kPasteTextField);
  layout->addWidget(pasteTextField_);

  layout->addWidget(label(parts::kStaticImageLabel, "Static emotion Image"));
  staticImageSelector_ = new QComboBox(editingPanel_);
  staticImageSelector_->setObjectName(parts::kStaticImageSelector);
  staticImageSelector_->setMaxVisibleItems(8);
  staticImageSelector_->setMinimumHeight(31);
  layout->addWidget(staticImageSelector_);

  auto* animRow = new QHBoxLayout;
  animRow->addWidget(label(parts::kAnimatedImageLabel, "Animated emotion\n          Image:"), 0,
                     Qt::AlignVCenter);
  animatedImageFrame_ = new QFrame(editingPanel_);
  animatedImageFrame_->setObjectName(parts::kAnimatedImageFrame);
  animatedImageFrame_->setFrameShape(QFrame::Box);
  animatedImageFrame_->setLineWidth(1);
  animatedImageFrame_->setFixedSize(68, 68);
  Fill(animatedImageFrame_, QColor(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]));
  auto* frameLayout = new QGridLayout(animatedImageFrame_);
  frameLayout->setContentsMargins(2, 2, 2, 2);
  animatedImage_ = new QLabel("No Img.", animatedImageFrame_);
  animatedImage_->setObjectName(parts::kAnimatedImage);
  animatedImage_->setAlignment(Qt::AlignCenter);
  animatedImage_->setFixedSize(64, 64);
  frameLayout->addWidget(animatedImage_, 0, 0, Qt::AlignCenter);
  animRow->addWidget(animatedImageFrame_);
  animatedImageToolBar_ = new QToolBar(editingPanel_);
  animatedImageToolBar_->setObjectName(parts::kAnimatedImageToolBar);
  animatedImageToolBar_->setOrientation(Qt::Vertical);
  animatedImageToolBar_->setIconSize(QSize(16, 16));
  // Makes an action, connects it to a member function and puts it on the vertical bar. The action
  // belongs to actionList_, and no member is set to it here; its object name is what identifies
  // it.
  auto gifButton = [&](const char* actionName, const char* buttonName, const char* hint, int image,
                       void (MainWindow::*slot)()) {
    auto* a = new QAction(actionList_);
    a->setObjectName(actionName);
    a->setToolTip(hint);
    SetActionImage(a, image);
    connect(a, &QAction::triggered, this, slot);
    ToolButtonFor(animatedImageToolBar_, a, buttonName);
  };
  gifButton(parts::kAddAnimatedImageAction, parts::kAddAnimatedImageButton, "Add/replace image", 5,
            &MainWindow::AddAnimatedImage);
  gifButton(parts::kClearAnimatedImageAction, parts::kClearAnimatedImageButton, "Remove Image", 6,
            &MainWindow::ClearAnimatedImage);
  gifButton(parts::kSaveAnimatedImageAction, parts::kSaveAnimatedImageButton, "Save image to file",
            4, &MainWindow::SaveAnimatedImage);
  animRow->addWidget(animatedImageToolBar_);
  animRow->addStretch(1);
  layout->addLayout(animRow);

  layout->addWidget(label(parts::kProtocolLabel, "Protocol"));
  protocolField_ = new QComboBox(editingPanel_);
  protocolField_->setObjectName(parts::kProtocolField);
  // This must come before the calls to completer() below: a combo box has a line edit, and with it
  // a completer, only while it is editable.
  protocolField_->setEditable(true);
  // Pressing Enter in the field does not add the typed text to the drop-down list, which would
  // otherwise fill up with whatever was tried.
  protocolField_->setInsertPolicy(QComboBox::NoInsert);
  protocolField_->setToolTip("If empty then can be used for all protocols else for the named only");
  gp::MakePackageTextField(protocolField_);
  // The list drops down while the user types, and the typing stays in the field.
  protocolField_->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  protocolField_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  layout->addWidget(protocolField_);
  layout->addStretch(1);
}

// Sets the fonts once, when first needed; the flag turns later calls into nothing, so a caller can
// ask each time before it shows text. The title's bold font is derived from the font it already
// has, while the fields get the fixed-pitch one.
void MainWindow::UseRecordFonts() {
  if (recordFontsSet_) return;
  recordFontsSet_ = true;
  QFont bold = recordTitle_->font();
  bold.setBold(true);
  bold.setPixelSize(13);
  recordTitle_->setFont(bold);
  for (QWidget* field : std::initializer_list<QWidget*>{
           nameField_, expressionField_, pasteTextField_, protocolField_, allExpressionsText_})
    field->setFont(FieldFont());
}

void MainWindow::CreateImagesPanel() {
  // The second child of stripSplitter_, after listSplitter_, and so the lower pane.
  stripPanel_ = new QWidget(stripSplitter_);
  stripPanel_->setObjectName(parts::kStripPanel);
  auto* outer = new QVBoxLayout(stripPanel_);
  outer->setContentsMargins(2, 0, 2, 2);
  stripBox_ = new QGroupBox("Static Images", stripPanel_);
  stripBox_->setObjectName(parts::kStripBox);
  outer->addWidget(stripBox_);
  auto* inner = new QHBoxLayout(stripBox_);
  inner->setContentsMargins(4, 2, 4, 4);
  stripToolBar_ = new QToolBar(stripBox_);
  stripToolBar_->setObjectName(parts::kStripToolBar);
  stripToolBar_->setOrientation(Qt::Vertical);
  stripToolBar_->setIconSize(QSize(16, 16));
  stripToolBar_->setMinimumHeight(100);
  ToolButtonFor(stripToolBar_, addImageAction_, parts::kAddImageButton);
  ToolButtonFor(stripToolBar_, removeImageAction_, parts::kRemoveImageButton);
  saveImageButton_ = ToolButtonFor(stripToolBar_, saveImageAction_, parts::kSaveImageButton);
  if (saveImageButton_) {
    // The action has no hint of its own, so the button keeps its own one; a tool button takes
    // its action's tooltip (in Qt, the caption when there is no hint) on every change of the
    // action, so the button's hint goes back on after each of them.
    const QPointer<QToolButton> button = saveImageButton_;
    // The lambda holds a QPointer, which becomes null when the button is destroyed, so a late call
    // finds nothing to do.
    auto restore = [button] {
      if (button) button->setToolTip("Save image to file");
    };
    // Called once at the start as well, because the button took the action's tooltip when it was
    // made. It sets the button's tooltip and not the action's, so it does not cause another change
    // of the action.
    restore();
    connect(saveImageAction_, &QAction::changed, saveImageButton_, restore);
  }
  auto* saveAll = new QAction(actionList_);
  saveAll->setObjectName(parts::kSaveAllImagesAction);
  saveAll->setToolTip("Save all images to...");
  SetActionImage(saveAll, 3);
  connect(saveAll, &QAction::triggered, this, &MainWindow::SaveAllStaticImages);
  saveAllImagesButton_ = ToolButtonFor(stripToolBar_, saveAll, parts::kSaveAllImagesButton);
  inner->addWidget(stripToolBar_);
  stripView_ = new QListView(stripBox_);
  stripView_->setObjectName(parts::kStripView);
  stripView_->setViewMode(QListView::IconMode);
  stripView_->setFlow(QListView::LeftToRight);
  stripView_->setWrapping(true);
  stripView_->setResizeMode(QListView::Adjust);
  // In icon mode items can be moved freely by default; Static keeps the images in the order of the
  // strip.
  stripView_->setMovement(QListView::Static);
  stripView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stripView_->setSelectionMode(QAbstractItemView::SingleSelection);
  QPalette p = stripView_->palette();
  p.setColor(QPalette::Base, QColor(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]));
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  stripView_->setPalette(p);
  inner->addWidget(stripView_, 1);
  // Only a starting height; BeforeShow sets the splitter's sizes once the window is laid out.
  stripPanel_->resize(stripPanel_->width(), imagesHeight_);
}

void MainWindow::CreateCodePageMenu() {
  codePageMenu_ = new QMenu("Code Page", this);
  codePageMenu_->setObjectName(parts::kCodePageMenu);
  // An action group is exclusive by default, so checking one page unchecks the one before.
  auto* group = new QActionGroup(codePageMenu_);
  for (int number : gp::CodePage::Supported()) {
    const gp::CodePage* page = gp::CodePage::Find(number);
    QAction* a = codePageMenu_->addAction(QString::fromStdString(page->Name()));
    a->setObjectName(QString("actnCodePage%1").arg(number));
    a->setCheckable(true);
    a->setData(number);
    group->addAction(a);
    // Choosing the page that is already checked triggers its action again, so SetCodePage can be
    // called with the number that is active.
    connect(a, &QAction::triggered, this, [this, number] { SetCodePage(number); });
  }
  // Before the separator and the quit command.
  QAction* separator = nullptr;
  for (QAction* a : mainMenu_->actions())
    if (a->isSeparator()) separator = a;
  // The loop runs on to the last separator, so the main menu's entries must be in place before
  // this method is called. If there were no separator, the pointer would stay null and Qt would
  // add the submenu at the end.
  mainMenu_->insertMenu(separator, codePageMenu_);
}

// The common path of the user's commands. The result of RunCommand is not used: the saved state
// and the actions are brought up to date either way, because a command that stops halfway may
// already have changed something. If the document comes out unmodified, the history marks its
// present step as the clean one, and a later undo past that step makes the document modified
// again.
void MainWindow::Run(const std::function<void()>& command) {
  gp::RunCommand(Prompts(), command);
  history_->NoteSavedState();
  UpdateActions();
}

// Works out the enabled states afresh from the document and keeps none of its own, so it can be
// called at any time after construction and as often as needed.
void MainWindow::UpdateActions() {
  const gp::PackageDocument& doc = *document_;
  saveAction_->setEnabled(doc.CanSave());
  removeRecordsAction_->setEnabled(doc.CanRemove());
  moveUpAction_->setEnabled(doc.CanMoveUp());
  moveDownAction_->setEnabled(doc.CanMoveDown());
  exportAction_->setEnabled(doc.CanExport());
  // Asks the field and not the document, so an expression that is typed but not yet committed
  // counts too.
  expressionToolAction_->setEnabled(!expressionField_->text().isEmpty());
  UpdateUndoRedoActions();
  UpdateStripActions();
  UpdateRecentMenu();
  RefreshAnalysis();
}

void MainWindow::UpdateUndoRedoActions() {
  const DocumentHistory& history = *history_;
  // The text names what the command takes back or makes again; the hint follows it.
  auto update = [](QAction* action, bool enabled, const QString& verb, const QString& what) {
    // With "Add Images" as the step, the action reads "Undo Add Images"; with nothing to take
    // back, the caller passes an empty string and the bare "Undo" remains.
    const QString text = what.isEmpty() ? verb : verb + " " + what;
    action->setEnabled(enabled);
    // The enabled state is set before this return, since it can change while the text stays the
    // same. Leaving here avoids setting the same text again.
    if (action->text() == text) return;
    action->setText(text);
    action->setToolTip(text);
  };
  // Values typed into the panel but not yet committed count as a step: Undo is then offered even
  // on an empty stack, under the text for editing a record, and Redo is off.
  update(undoAction_, history.CanUndo(), "Undo",
         history.CanUndo() ? history.UndoText() : QString());
  update(redoAction_, history.CanRedo(), "Redo",
         history.CanRedo() ? history.RedoText() : QString());
}

void MainWindow::Undo() {
  Run([this] { history_->Undo(); });
}

void MainWindow::Redo() {
  Run([this] { history_->Redo(); });
}

int MainWindow::RowHeight() const {
  const int text = recordList_->fontMetrics().height();
  // The tallest of the three decides. With animated images 32 high, strip images 16 and text 15, a
  // row is 32; with no image taller than the text, the font keeps the row readable.
  return std::max({document_->AnimHeight(), document_->Strip().Height(), text});
}

// --- life cycle ---------------------------------------------------------------------------------

void MainWindow::Initialize() {
  BaseMainWindow::Initialize();
  UpdateActions();
}

void MainWindow::BeforeShow() {
  BaseMainWindow::BeforeShow();
  // The rest runs only for the first show. A window that is hidden and shown again keeps the sizes
  // the user gave it, and its package is not opened a second time.
  if (shown_) return;
  shown_ = true;
  // The stored sizes apply to the laid-out window, before the first package is loaded.
  if (layout()) layout()->activate();
  // The 5 is the handle's width and the 260 the record side's minimum. In a splitter 500 wide, a
  // list of 200 leaves 295 for the record side; a list of 300 would leave 195, so 260 is asked for
  // and QSplitter scales both sizes to the room there is.
  listSplitter_->setSizes({listWidth_, std::max(260, listSplitter_->width() - listWidth_ - 5)});
  // The same sum for the heights: in a splitter 500 high, images of 120 leave 375 for the upper
  // half, which is never asked to be less than 100.
  stripSplitter_->setSizes(
      {std::max(100, stripSplitter_->height() - imagesHeight_ - 5), imagesHeight_});
  Run([this] { document_->OpenStartPackage(PathBytes(startFile_)); });
}

void MainWindow::LoadSettings() {
  BaseMainWindow::LoadSettings();
  // A damaged file may hold any integer; the splitters need sizes they can add up.
  listWidth_ = std::clamp(ReadIntSetting("ListWidth", listWidth_), 0, QWIDGETSIZE_MAX);
  imagesHeight_ = std::clamp(ReadIntSetting("ImagesListHeight", imagesHeight_), 0, QWIDGETSIZE_MAX);
  document_->SetLastOpened(AppSettings()->ReadSetting("LastOpened", SettingValue("")).Text());
  int page = ReadIntSetting(gp::kCodePageKey, gp::SystemAnsiCodePage());
  // The system's page is used in two cases: when no number is stored, and here, when the stored
  // number is not one that Find knows. A damaged setting therefore does not reach SetCodePage.
  if (!gp::CodePage::Find(page)) page = gp::SystemAnsiCodePage();
  SetCodePage(page);
  LoadRecentSettings();
  LoadAnalysisSettings();
}

void MainWindow::SaveSettings() {
  BaseMainWindow::SaveSettings();
  // Before the first show the widgets have no laid-out size, so the values in hand are written
  // back and the user's sizes survive a run that never showed the window. The list fills its pane
  // without margins, so its width is also the pane's, which BeforeShow sets.
  WriteIntSetting("ListWidth", shown_ ? recordList_->width() : listWidth_);
  WriteIntSetting("ImagesListHeight", shown_ ? stripPanel_->height() : imagesHeight_);
  AppSettings()->WriteSetting("LastOpened", SettingValue(document_->LastOpened()));
  // The page in use is stored and not the number that was read, so a number LoadSettings had to
  // replace is corrected in the settings.
  WriteIntSetting(gp::kCodePageKey, gp::ActiveCodePage().Number());
  SaveRecentSettings();
  SaveAnalysisSettings();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool close = false;
  // Run is not used because the outcome matters here. If the command fails, the answer is no, even
  // if it was already set to yes, and the window stays open with the user's work in it.
  if (!gp::RunCommand(Prompts(), [&] { close = document_->MayClose(); })) close = false;
  // Needed even when the window stays: the question about unsaved changes may have led to a save.
  UpdateActions();
  if (close)
    event->accept();
  else
    event->ignore();
}

// --- package commands ---------------------------------------------------------------------------

void MainWindow::NewPackage() {
  Run([this] { document_->NewPackage(); });
}
void MainWindow::OpenPackage() {
  Run([this] { document_->OpenPackage(); });
}
void MainWindow::Save() {
  Run([this] { document_->Save(); });
}
void MainWindow::SaveAs() {
  Run([this] { document_->SaveAs(); });
}
void MainWindow::EditPackageSettings() {
  Run([this] { document_->EditPackageSettings(); });
}

// --- gp::DocumentPrompts ------------------------------------------------------------------------

gp::PromptAnswer MainWindow::AskSaveChanges() {
  switch (Prompts().Ask(gp::SaveChangesRequest())) {
    case gp::kButtonYes:
      return gp::PromptAnswer::Yes;
    case gp::kButtonNo:
      return gp::PromptAnswer::No;
    // Any answer other than Yes or No counts as Cancel, including one from a box closed without
    // pressing a button.
    default:
      return gp::PromptAnswer::Cancel;
  }
}

bool MainWindow::ConfirmRemove() {
  // Only an explicit Yes removes; closing the box any other way keeps the records.
  return Prompts().Ask(gp::DeleteItemsRequest()) == gp::kButtonYes;
}

namespace {

// Asks for a file and remembers the choice. `state` goes both ways: it fills in the dialog's name
// and directory, and after a choice it holds the new ones, so the next dialog starts where this
// one ended. If the user cancels, it is left as it was and the result is empty.
std::optional<std::string> ChooseFile(gp::UserPrompts& prompts, gp::FileRequest request,
                                      gp::FileDialogState& state, bool save) {
  request.fileName = PathText(state.FileName);
  request.initialDir = PathText(state.InitialDir);
  const std::optional<QString> chosen =
      save ? prompts.SaveFile(request) : prompts.OpenFile(request);
  if (!chosen) return std::nullopt;
  // Made absolute so that the remembered name still points to the same file if the working
  // directory changes. For a choice of "/data/a.xml", FileName becomes "/data/a.xml" and
  // InitialDir "/data".
  const QString full = QFileInfo(*chosen).absoluteFilePath();
  state.FileName = MainWindow::PathBytes(full);
  state.InitialDir = MainWindow::PathBytes(QFileInfo(full).absolutePath());
  return state.FileName;
}

}  // namespace

std::optional<std::string> MainWindow::ChooseOpenFile(gp::FileDialogState& state) {
  return ChooseFile(Prompts(), gp::OpenPackageRequest(), state, false);
}

std::optional<std::string> MainWindow::ChooseSaveFile(gp::FileDialogState& state) {
  return ChooseFile(Prompts(), gp::SavePackageRequest(), state, true);
}

namespace {

QString DamageDetails(const gp::PackageDamage& damage) {
  // The details name elements of the file: package text, in the package's code page.
  QStringList details;
  for (const std::string& detail : damage.details)
    details << QString::fromUtf8("\u2022 ") + MainWindow::ToScreen(detail);
  // One bulleted line for each detail, and an empty string when there are none.
  return details.join('\n');
}

}  // namespace

bool MainWindow::ConfirmOpenDamaged(const gp::PackageDamage& damage) {
  const gp::MessageRequest request =
      gp::DamagedFileRequest(damage.Question(), DamageDetails(damage));
  // This question has an Open button in place of Yes, so the answer is compared with that one; all
  // others refuse.
  return Prompts().Ask(request) == gp::kButtonOpen;
}

bool MainWindow::ConfirmReplaceDamaged(const gp::PackageDamage& damage) {
  const gp::MessageRequest request =
      gp::DamagedTargetRequest(damage.Question(), DamageDetails(damage));
  return Prompts().Ask(request) == gp::kButtonReplace;
}

bool MainWindow::ConfirmSaveOverChanged(const std::string& fileName,
                                        const std::string& backupName) {
  // The separators are changed only for display; the document's own names stay as they are.
  const gp::MessageRequest request = gp::ChangedOnDiskRequest(
      QDir::toNativeSeparators(PathText(fileName)),
      backupName.empty() ? QString() : QDir::toNativeSeparators(PathText(backupName)));
  return Prompts().Ask(request) == gp::kButtonYes;
}

bool MainWindow::ConfirmWriteInPlace(const std::string& fileName, const std::string& copyName) {
  const gp::MessageRequest request = gp::InPlaceRequest(
      QDir::toNativeSeparators(PathText(fileName)),
      copyName.empty() ? QString() : QDir::toNativeSeparators(PathText(copyName)));
  return Prompts().Ask(request) == gp::kButtonYes;
}

// Puts all the notes into one box, a line each, and ignores the answer, as there is nothing to
// decide. The notes are decoded as UTF-8 and not with ToScreen, so the package's code page does
// not affect them.
void MainWindow::ShowSaveNotes(const std::vector<std::string>& notes) {
  QStringList lines;
  for (const std::string& note : notes) lines << QString::fromUtf8(note);
  Prompts().Ask(gp::WarningRequest(lines.join('\n')));
}

// Copies the options into the dialog and, only if it is accepted, back again, so a cancel leaves
// them untouched. True means that the user accepted, not that a value differs.
bool MainWindow::EditOptions(gp::PackageOptions& options) {
  auto dialog = std::make_unique<PackageOptionsDialog>(this);
  dialog->SetPackageName(ToScreen(options.Name));
  // The options hold the sizes as text and the dialog as numbers. "32" goes in as 32, and text
  // that is not a number as -1.
  dialog->SetImageSize(gp::TextToIntDef(options.Width, -1), gp::TextToIntDef(options.Height, -1));
  dialog->SetNotes(ToScreen(options.Notes));
  dialog->SetAuthor(ToScreen(options.Author));
  dialog->SetXPIcons(options.XPIcons);
  // This goes one way: it tells the dialog whether the choice is open to the user and is not read
  // back.
  dialog->SetXPIconsEnabled(options.XPIconsEnabled);
  if (RunOptionsDialog(*dialog) != QDialog::Accepted) return false;
  options.Name = FromScreen(dialog->PackageName());
  options.Notes = FromScreen(dialog->Notes());
  options.Author = FromScreen(dialog->Author());
  options.Width = std::to_string(dialog->ImageWidth());
  options.Height = std::to_string(dialog->ImageHeight());
  options.XPIcons = dialog->XPIcons();
  return true;
}

// --- what the document changed, outside the record list and the panel ----------------------------

void MainWindow::CaptionChanged() {
  // The caption is either the designed text or a file's path.
  const std::string& caption = document_->Caption();
  // The designed text is shown as it stands; a path is held as bytes and has to be converted
  // first.
  setWindowTitle(caption == gp::kNewDataBaseCaption ? QString(gp::kNewDataBaseCaption)
                                                    : PathText(caption));
}

// --- gp::DocumentView: the parts outside the record list and the panel ---------------------------

void MainWindow::SetAllExpressionsView(bool visible, const std::string& text) {
  // The fonts come before the text, so that the memo does not appear in the default font first.
  if (visible) UseRecordFonts();
  allExpressionsText_->setPlainText(ToScreen(text));
  if (visible) {
    // Both panels share one grid cell, so showing the memo is not enough; it has to be on top to
    // cover the editing panel.
    allExpressionsPanel_->raise();
    allExpressionsPanel_->show();
  } else {
    allExpressionsText_->clear();
    allExpressionsPanel_->lower();
    allExpressionsPanel_->hide();
  }
  // The button follows the document's state, also when the change did not start with a press of
  // the button. Its signals are blocked so that setting it sets off nothing else.
  QSignalBlocker block(allExprAction_);
  allExprAction_->setChecked(visible);
}

void MainWindow::ToggleAllExpressions() {
  // Read before the command starts, because SetAllExpressionsView changes the button. The value is
  // the state the user wants, since Qt has already switched the button over.
  const bool down = allExprAction_->isChecked();
  Run([this, down] { document_->ToggleAllExpressions(down); });
}
