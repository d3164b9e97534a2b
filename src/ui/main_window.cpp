#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "ui/program_icon.h"
#include "ui/record_list_delegate.h"
#include "ui/record_list_model.h"
#include "ui/record_list_view.h"
#include "widgets/code_page_input.h"
#include "widgets/package_options_dialog.h"
#include "widgets/theme_icon.h"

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

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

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

void Fill(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::Window) {
  QPalette p = w->palette();
  p.setColor(role, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

QString MainWindow::ToScreen(const std::string& bytes) {
  return QString::fromStdString(gp::ActiveCodePage().ToUtf8(bytes));
}

std::string MainWindow::FromScreen(const QString& text) {
  return gp::ActiveCodePage().FromUtf8(text.toStdString());
}

std::string MainWindow::PathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

MainWindow::MainWindow(gp::WindowEnvironment env, QWidget* parent, std::string programDir)
    : BaseMainWindow(env, parent) {
  setObjectName("frmMain");
  if (programDir.empty()) programDir = PathBytes(QCoreApplication::applicationDirPath());
  document_ = std::make_unique<gp::PackageDocument>(
      *static_cast<gp::DocumentView*>(this), *static_cast<gp::DocumentPrompts*>(this), programDir);
  history_ = std::make_unique<DocumentHistory>(*document_);
  RunOptionsDialog = [](PackageOptionsDialog& dialog) { return dialog.exec(); };

  setWindowTitle(gp::kNewDataBaseCaption);
  setWindowIcon(gp::ProgramIcon());
  for (const char* name : kToolImages)
    ToolImages.Add(gp::ThemeIcon(name), gp::DenseThemeIcon(name));

  CreateActions();
  CreateToolBar();

  Splitter2 = new QSplitter(Qt::Vertical, this);
  Splitter2->setObjectName("Splitter2");
  Splitter2->setHandleWidth(5);
  Splitter2->setChildrenCollapsible(false);
  Splitter1 = new QSplitter(Qt::Horizontal, Splitter2);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setHandleWidth(5);
  Splitter1->setChildrenCollapsible(false);
  CreateRecordPane();
  Panel2 = new QWidget(Splitter1);
  Panel2->setObjectName("Panel2");
  Panel2->setMinimumWidth(260);
  auto* right = new QVBoxLayout(Panel2);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  Panel5 = new QWidget(Panel2);
  Panel5->setObjectName("Panel5");
  Panel5->setFixedHeight(26);
  Fill(Panel5, WorkspaceColour());
  InfoLabel = new QLabel(Panel5);
  InfoLabel->setObjectName("InfoLabel");
  {
    QPalette p = InfoLabel->palette();
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Base));
    InfoLabel->setPalette(p);
    auto* header = new QHBoxLayout(Panel5);
    header->setContentsMargins(4, 5, 4, 0);
    header->addWidget(InfoLabel);
  }
  right->addWidget(Panel5);
  // The editing panel and the all-expressions panel share one place; the latter covers the
  // former while it is shown.
  auto* stackHost = new QWidget(Panel2);
  auto* stack = new QGridLayout(stackHost);
  stack->setContentsMargins(0, 0, 0, 0);
  CreateEditingPanel();
  pnlEditing->setParent(stackHost);
  stack->addWidget(pnlEditing, 0, 0, Qt::AlignTop);
  Panel6 = new QWidget(stackHost);
  Panel6->setObjectName("Panel6");
  auto* memoLayout = new QVBoxLayout(Panel6);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  // Its text is carried as bytes when the code page changes.
  Memo1 = new gp::CodePageTextEdit(Panel6);
  Memo1->setObjectName("Memo1");
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoLayout->addWidget(Memo1);
  stack->addWidget(Panel6, 0, 0);
  Panel6->hide();
  pnlEditing->hide();
  right->addWidget(stackHost, 1);

  CreateImagesPanel();
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  // The splitter bars in the workspace colour.
  for (QSplitter* s : {Splitter1, Splitter2})
    for (int i = 1; i < s->count(); ++i) Fill(s->handle(i), WorkspaceColour());
  setCentralWidget(Splitter2);

  ShowTimer = new QTimer(this);
  ShowTimer->setObjectName("ShowTimer");
  ShowTimer->setInterval(50);
  connect(ShowTimer, &QTimer::timeout, this, &MainWindow::ShowEditingPanel);
  HideTimer = new QTimer(this);
  HideTimer->setObjectName("HideTimer");
  HideTimer->setInterval(50);
  connect(HideTimer, &QTimer::timeout, this, &MainWindow::HideEditingPanel);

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
  ShowTimer->stop();
  HideTimer->stop();
  // The list's model listens to the document, which goes before the window's children do.
  ListView->selectionModel()->disconnect(this);
  document_->RemoveListener(*this);
  delete recordModel_;
  recordModel_ = nullptr;
}

void MainWindow::CreateActions() {
  using QKS = QKeySequence;
  actnNew = NewAction("actnNew", "New DataBase", "New DataBase", 1, QKS(Qt::CTRL | Qt::Key_N));
  actnOpen = NewAction("actnOpen", "Open DataBase", "Open DataBase", 2, QKS(Qt::CTRL | Qt::Key_O));
  actnSave = NewAction("actnSave", "Save DataBase", "Save DataBase", 3, QKS(Qt::CTRL | Qt::Key_S));
  actnSaveAs = NewAction("actnSaveAs", "Save DataBase As...", "Save DataBase As...", 4);
  actnAdd = NewAction("actnAdd", "Add Item", "Add Item", 5, QKS(Qt::CTRL | Qt::Key_Insert));
  actnRemove =
      NewAction("actnRemove", "Remove Item", "Remove Item", 6, QKS(Qt::CTRL | Qt::Key_Delete));
  actnProperties = NewAction("actnProperties", "DataBase Settings", "DataBase Settings", 7);
  actnMoveUp =
      NewAction("actnMoveUp", "Move Item Up", "Move Item Up", 8, QKS(Qt::CTRL | Qt::Key_Up));
  actnMoveDown = NewAction("actnMoveDown", "Move Item Down", "Move Item Down", 9,
                           QKS(Qt::CTRL | Qt::Key_Down));
  actnExport =
      NewAction("actnExport", "Export Items", "Export Items", 10, QKS(Qt::CTRL | Qt::Key_E));
  actnImport =
      NewAction("actnImport", "Import Items", "Import Items", 11, QKS(Qt::CTRL | Qt::Key_I));
  actnAbout = NewAction("actnAbout", "About", "About", 12, QKS(Qt::Key_F1));
  actnRegExpTool =
      NewAction("actnRegExpTool", "Regular Expressions Tool", "Regular Expressions Tool", 13);
  actnAddImage = NewAction("actnAddImage", "Add Image", "Add Image", 5);
  actnRemoveImage = NewAction("actnRemoveImage", "Remove Image", "Remove Image", 6);
  actnSaveImage = NewAction("actnSaveImage", "actnSaveImage", QString(), 4);
  actnUndo = NewAction("actnUndo", "Undo", "Undo", 18, QKS(Qt::CTRL | Qt::Key_Z));
  actnRedo = NewAction("actnRedo", "Redo", "Redo", 19, QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  actnRedo->setShortcuts({QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKS(Qt::CTRL | Qt::Key_Y)});

  connect(actnNew, &QAction::triggered, this, &MainWindow::NewPackage);
  connect(actnOpen, &QAction::triggered, this, &MainWindow::OpenPackage);
  connect(actnSave, &QAction::triggered, this, &MainWindow::Save);
  connect(actnSaveAs, &QAction::triggered, this, &MainWindow::SaveAs);
  connect(actnAdd, &QAction::triggered, this, &MainWindow::AddRecord);
  connect(actnRemove, &QAction::triggered, this, &MainWindow::RemoveSelectedRecords);
  connect(actnProperties, &QAction::triggered, this, &MainWindow::EditPackageSettings);
  connect(actnMoveUp, &QAction::triggered, this, &MainWindow::MoveRecordUp);
  connect(actnMoveDown, &QAction::triggered, this, &MainWindow::MoveRecordDown);
  connect(actnExport, &QAction::triggered, this, &MainWindow::ExportSelectedRecords);
  connect(actnImport, &QAction::triggered, this, &MainWindow::ImportFromPackage);
  connect(actnAbout, &QAction::triggered, this, &MainWindow::OpenAbout);
  connect(actnRegExpTool, &QAction::triggered, this, &MainWindow::OpenExpressionTool);
  connect(actnAddImage, &QAction::triggered, this, &MainWindow::AddStaticImages);
  connect(actnRemoveImage, &QAction::triggered, this, &MainWindow::RemoveSelectedImages);
  connect(actnSaveImage, &QAction::triggered, this, &MainWindow::SaveSelectedImage);
  CreateAnalysisActions();
  connect(actnUndo, &QAction::triggered, this, &MainWindow::Undo);
  connect(actnRedo, &QAction::triggered, this, &MainWindow::Redo);

  MainMenu->addAction(actnNew);
  MainMenu->addAction(actnOpen);
  MainMenu->addAction(actnSave);
  MainMenu->addAction(actnSaveAs);
  MainMenu->addSeparator();
  MainMenu->addAction(actnUndo);
  MainMenu->addAction(actnRedo);
  MainMenu->addSeparator();
  MainMenu->addAction(actnExit);
  AddAnalysisMenuEntries();
}

void MainWindow::CreateToolBar() {
  btnNew = ToolButtonFor(ToolBar, actnNew, "btnNew");
  btnOpen = ToolButtonFor(ToolBar, actnOpen, "btnOpen");
  btnSave = ToolButtonFor(ToolBar, actnSave, "btnSave");
  btnSaveAs = ToolButtonFor(ToolBar, actnSaveAs, "btnSaveAs");
  btnProperties = ToolButtonFor(ToolBar, actnProperties, "btnProperties");
  // A two-state button of its own, not an action.
  auto* allExpr = new QAction(ActionList);
  allExprAction_ = allExpr;
  allExpr->setObjectName("actnAllExprButton");
  allExpr->setCheckable(true);
  allExpr->setToolTip("View All Expressions");
  SetActionImage(allExpr, 15);
  btnAllExpr = ToolButtonFor(ToolBar, allExpr, "btnAllExpr");
  connect(allExpr, &QAction::triggered, this, &MainWindow::ToggleAllExpressions);
  ToolBar->addSeparator();
  btnUndo = ToolButtonFor(ToolBar, actnUndo, "btnUndo");
  btnRedo = ToolButtonFor(ToolBar, actnRedo, "btnRedo");
  ToolBar->addSeparator();
  btnExport = ToolButtonFor(ToolBar, actnExport, "btnExport");
  btnImport = ToolButtonFor(ToolBar, actnImport, "btnImport");
  ToolBar->addSeparator();
  btnAbout = ToolButtonFor(ToolBar, actnAbout, "btnAbout");
}

void MainWindow::CreateRecordPane() {
  Panel3 = new QWidget(Splitter1);
  Panel3->setObjectName("Panel3");
  Panel3->setMinimumWidth(150);
  auto* layout = new QVBoxLayout(Panel3);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QToolBar(Panel3);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setIconSize(QSize(16, 16));
  ToolButtonFor(ToolBar1, actnAdd, "btnAdd");
  ToolButtonFor(ToolBar1, actnRemove, "btnRemove");
  ToolBar1->addSeparator();
  ToolButtonFor(ToolBar1, actnMoveUp, "btnMoveUp");
  ToolButtonFor(ToolBar1, actnMoveDown, "btnMoveDown");
  layout->addWidget(ToolBar1);
  Panel8 = new QWidget(Panel3);
  Panel8->setObjectName("Panel8");
  Panel8->setFixedHeight(15);
  auto* labelRow = new QHBoxLayout(Panel8);
  labelRow->setContentsMargins(2, 0, 0, 0);
  ListLbl = new QLabel("Animated Img.   Static Img.", Panel8);
  ListLbl->setObjectName("ListLbl");
  labelRow->addWidget(ListLbl);
  layout->addWidget(Panel8);

  recordModel_ = new gp::RecordListModel(*document_, this);
  recordModel_->setObjectName("RecordListModel");
  // A drop of dragged rows is one command, like Move Up.
  recordModel_->MoveRows = [this](const std::vector<int>& rows, int destination) {
    Run([&] { document_->MoveRecords(rows, destination); });
  };
  ListView = new gp::RecordListView(Panel3);
  ListView->setObjectName("ListView");
  ListView->setModel(recordModel_);
  ListView->setMinimumWidth(200);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setUniformItemSizes(true);
  QPalette p = ListView->palette();
  const QColor green(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]);
  p.setColor(QPalette::Base, green);
  // The selection stays visible when the list loses the focus.
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  ListView->setPalette(p);
  ListView->setItemDelegate(new gp::RecordListDelegate(*this, ListView));
  layout->addWidget(ListView, 1);
  CreateFindBar(layout);
  CreateTryPanel(layout);
}

void MainWindow::CreateEditingPanel() {
  pnlEditing = new QWidget(this);
  pnlEditing->setObjectName("pnlEditing");
  pnlEditing->setMinimumSize(260, 320);
  pnlEditing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(pnlEditing);
  layout->setContentsMargins(7, 6, 5, 6);
  layout->setSpacing(2);
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, pnlEditing);
    l->setObjectName(name);
    return l;
  };
  auto field = [&](const char* name) {
    auto* e = new QLineEdit(pnlEditing);
    e->setObjectName(name);
    e->setMinimumHeight(24);
    gp::MakePackageTextField(e);
    return e;
  };

  layout->addWidget(label("Label1", "Display Name"));
  eName = field("eName");
  layout->addWidget(eName);

  layout->addWidget(label("Label3", "Expression"));
  auto* exprRow = new QHBoxLayout;
  exprRow->setSpacing(1);
  eExpression = field("eExpression");
  eExpression->setToolTip("Enter an expression here, see \"about\" for details");
  exprRow->addWidget(eExpression, 1);
  SpeedButton1 = new QToolButton(pnlEditing);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setDefaultAction(actnRegExpTool);
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setFixedSize(23, 22);
  exprRow->addWidget(SpeedButton1, 0, Qt::AlignTop);
  layout->addLayout(exprRow);

  layout->addWidget(label("Label2", "Paste Text"));
  ePasteText = field("ePasteText");
  layout->addWidget(ePasteText);

  layout->addWidget(label("Label5", "Static emotion Image"));
  ImageSelector = new QComboBox(pnlEditing);
  ImageSelector->setObjectName("ImageSelector");
  ImageSelector->setMaxVisibleItems(8);
  ImageSelector->setMinimumHeight(31);
  layout->addWidget(ImageSelector);

  auto* animRow = new QHBoxLayout;
  animRow->addWidget(label("Label6", "Animated emotion\n          Image:"), 0, Qt::AlignVCenter);
  Panel7 = new QFrame(pnlEditing);
  Panel7->setObjectName("Panel7");
  Panel7->setFrameShape(QFrame::Box);
  Panel7->setLineWidth(1);
  Panel7->setFixedSize(68, 68);
  Fill(Panel7, QColor(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]));
  auto* frameLayout = new QGridLayout(Panel7);
  frameLayout->setContentsMargins(2, 2, 2, 2);
  RxGIFAnimator1 = new QLabel("No Img.", Panel7);
  RxGIFAnimator1->setObjectName("RxGIFAnimator1");
  RxGIFAnimator1->setAlignment(Qt::AlignCenter);
  RxGIFAnimator1->setFixedSize(64, 64);
  frameLayout->addWidget(RxGIFAnimator1, 0, 0, Qt::AlignCenter);
  animRow->addWidget(Panel7);
  ToolBar3 = new QToolBar(pnlEditing);
  ToolBar3->setObjectName("ToolBar3");
  ToolBar3->setOrientation(Qt::Vertical);
  ToolBar3->setIconSize(QSize(16, 16));
  auto gifButton = [&](const char* name, const char* hint, int image, void (MainWindow::*slot)()) {
    auto* a = new QAction(ActionList);
    a->setObjectName(QString("actn") + name);
    a->setToolTip(hint);
    SetActionImage(a, image);
    connect(a, &QAction::triggered, this, slot);
    return ToolButtonFor(ToolBar3, a, name);
  };
  BtnAddGif = gifButton("BtnAddGif", "Add/replace image", 5, &MainWindow::AddAnimatedImage);
  BtnClearGif = gifButton("BtnClearGif", "Remove Image", 6, &MainWindow::ClearAnimatedImage);
  BtnSaveGif = gifButton("BtnSaveGif", "Save image to file", 4, &MainWindow::SaveAnimatedImage);
  animRow->addWidget(ToolBar3);
  animRow->addStretch(1);
  layout->addLayout(animRow);

  layout->addWidget(label("Label4", "Protocol"));
  cbProto = new QComboBox(pnlEditing);
  cbProto->setObjectName("cbProto");
  cbProto->setEditable(true);
  cbProto->setInsertPolicy(QComboBox::NoInsert);
  cbProto->setToolTip("If empty then can be used for all protocols else for the named only");
  gp::MakePackageTextField(cbProto);
  // The list drops down while the user types, and the typing stays in the field.
  cbProto->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  cbProto->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  layout->addWidget(cbProto);
  layout->addStretch(1);
}

void MainWindow::UseRecordFonts() {
  if (recordFontsSet_) return;
  recordFontsSet_ = true;
  QFont bold = InfoLabel->font();
  bold.setBold(true);
  bold.setPixelSize(13);
  InfoLabel->setFont(bold);
  for (QWidget* field :
       std::initializer_list<QWidget*>{eName, eExpression, ePasteText, cbProto, Memo1})
    field->setFont(FieldFont());
}

void MainWindow::CreateImagesPanel() {
  pnlImages = new QWidget(Splitter2);
  pnlImages->setObjectName("pnlImages");
  auto* outer = new QVBoxLayout(pnlImages);
  outer->setContentsMargins(2, 0, 2, 2);
  GroupBox1 = new QGroupBox("Static Images", pnlImages);
  GroupBox1->setObjectName("GroupBox1");
  outer->addWidget(GroupBox1);
  auto* inner = new QHBoxLayout(GroupBox1);
  inner->setContentsMargins(4, 2, 4, 4);
  ToolBar2 = new QToolBar(GroupBox1);
  ToolBar2->setObjectName("ToolBar2");
  ToolBar2->setOrientation(Qt::Vertical);
  ToolBar2->setIconSize(QSize(16, 16));
  ToolBar2->setMinimumHeight(100);
  ToolButtonFor(ToolBar2, actnAddImage, "btnAddImage");
  ToolButtonFor(ToolBar2, actnRemoveImage, "btnRemoveImage");
  BtnSaveImg = ToolButtonFor(ToolBar2, actnSaveImage, "BtnSaveImg");
  if (BtnSaveImg) {
    // The action has no hint of its own, so the button keeps its own one; a tool button takes
    // its action's tooltip (in Qt, the caption when there is no hint) on every change of the
    // action, so the button's hint goes back on after each of them.
    const QPointer<QToolButton> button = BtnSaveImg;
    auto restore = [button] {
      if (button) button->setToolTip("Save image to file");
    };
    restore();
    connect(actnSaveImage, &QAction::changed, BtnSaveImg, restore);
  }
  auto* saveAll = new QAction(ActionList);
  saveAll->setObjectName("actnSaveAllImgsButton");
  saveAll->setToolTip("Save all images to...");
  SetActionImage(saveAll, 3);
  connect(saveAll, &QAction::triggered, this, &MainWindow::SaveAllStaticImages);
  BtnSaveAllImgs = ToolButtonFor(ToolBar2, saveAll, "BtnSaveAllImgs");
  inner->addWidget(ToolBar2);
  Images = new QListWidget(GroupBox1);
  Images->setObjectName("Images");
  Images->setViewMode(QListView::IconMode);
  Images->setFlow(QListView::LeftToRight);
  Images->setWrapping(true);
  Images->setResizeMode(QListView::Adjust);
  Images->setMovement(QListView::Static);
  Images->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Images->setSelectionMode(QAbstractItemView::SingleSelection);
  QPalette p = Images->palette();
  p.setColor(QPalette::Base, QColor(gp::kMoneyGreen[0], gp::kMoneyGreen[1], gp::kMoneyGreen[2]));
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  Images->setPalette(p);
  inner->addWidget(Images, 1);
  pnlImages->resize(pnlImages->width(), imagesHeight_);
}

void MainWindow::CreateCodePageMenu() {
  mnuCodePage = new QMenu("Code Page", this);
  mnuCodePage->setObjectName("mnuCodePage");
  auto* group = new QActionGroup(mnuCodePage);
  for (int number : gp::CodePage::Supported()) {
    const gp::CodePage* page = gp::CodePage::Find(number);
    QAction* a = mnuCodePage->addAction(QString::fromStdString(page->Name()));
    a->setObjectName(QString("actnCodePage%1").arg(number));
    a->setCheckable(true);
    a->setData(number);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, number] { SetCodePage(number); });
  }
  // Before the separator and the quit command.
  QAction* separator = nullptr;
  for (QAction* a : MainMenu->actions())
    if (a->isSeparator()) separator = a;
  MainMenu->insertMenu(separator, mnuCodePage);
}

void MainWindow::Run(const std::function<void()>& command) {
  gp::RunCommand(Prompts(), command);
  history_->NoteSavedState();
  UpdateActions();
}

void MainWindow::UpdateActions() {
  const gp::PackageDocument& doc = *document_;
  actnSave->setEnabled(doc.CanSave());
  actnRemove->setEnabled(doc.CanRemove());
  actnMoveUp->setEnabled(doc.CanMoveUp());
  actnMoveDown->setEnabled(doc.CanMoveDown());
  actnExport->setEnabled(doc.CanExport());
  actnRegExpTool->setEnabled(!eExpression->text().isEmpty());
  UpdateHistoryActions();
  UpdateImageActions();
  UpdateRecentMenu();
  RefreshAnalysis();
}

void MainWindow::UpdateHistoryActions() {
  const DocumentHistory& history = *history_;
  // The text names what the command takes back or makes again; the hint follows it.
  auto update = [](QAction* action, bool enabled, const QString& verb, const QString& what) {
    const QString text = what.isEmpty() ? verb : verb + " " + what;
    action->setEnabled(enabled);
    if (action->text() == text) return;
    action->setText(text);
    action->setToolTip(text);
  };
  update(actnUndo, history.CanUndo(), "Undo", history.CanUndo() ? history.UndoText() : QString());
  update(actnRedo, history.CanRedo(), "Redo", history.CanRedo() ? history.RedoText() : QString());
}

void MainWindow::Undo() {
  Run([this] { history_->Undo(); });
}

void MainWindow::Redo() {
  Run([this] { history_->Redo(); });
}

int MainWindow::RowHeight() const {
  const int text = ListView->fontMetrics().height();
  return std::max({document_->AnimHeight(), document_->Strip().Height(), text});
}

// --- life cycle ---------------------------------------------------------------------------------

void MainWindow::Initialize() {
  BaseMainWindow::Initialize();
  UpdateActions();
}

void MainWindow::BeforeShow() {
  BaseMainWindow::BeforeShow();
  if (shown_) return;
  shown_ = true;
  // The stored sizes apply to the laid-out window, before the first package is loaded.
  if (layout()) layout()->activate();
  Splitter1->setSizes({listWidth_, std::max(260, Splitter1->width() - listWidth_ - 5)});
  Splitter2->setSizes({std::max(100, Splitter2->height() - imagesHeight_ - 5), imagesHeight_});
  Run([this] { document_->OpenStartPackage(PathBytes(startFile_)); });
}

void MainWindow::LoadSettings() {
  BaseMainWindow::LoadSettings();
  // A damaged file may hold any integer; the splitters need sizes they can add up.
  listWidth_ = std::clamp(ReadIntSetting("ListWidth", listWidth_), 0, QWIDGETSIZE_MAX);
  imagesHeight_ = std::clamp(ReadIntSetting("ImagesListHeight", imagesHeight_), 0, QWIDGETSIZE_MAX);
  document_->SetLastOpened(AppSettings->ReadSetting("LastOpened", SettingValue("")).Text());
  int page = ReadIntSetting(gp::kCodePageKey, gp::SystemAnsiCodePage());
  if (!gp::CodePage::Find(page)) page = gp::SystemAnsiCodePage();
  SetCodePage(page);
  LoadRecentSettings();
  LoadAnalysisSettings();
}

void MainWindow::SaveSettings() {
  BaseMainWindow::SaveSettings();
  WriteIntSetting("ListWidth", shown_ ? ListView->width() : listWidth_);
  WriteIntSetting("ImagesListHeight", shown_ ? pnlImages->height() : imagesHeight_);
  AppSettings->WriteSetting("LastOpened", SettingValue(document_->LastOpened()));
  WriteIntSetting(gp::kCodePageKey, gp::ActiveCodePage().Number());
  SaveRecentSettings();
  SaveAnalysisSettings();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool close = false;
  if (!gp::RunCommand(Prompts(), [&] { close = document_->MayClose(); })) close = false;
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
    default:
      return gp::PromptAnswer::Cancel;
  }
}

bool MainWindow::ConfirmRemove() {
  return Prompts().Ask(gp::DeleteItemsRequest()) == gp::kButtonYes;
}

namespace {

std::optional<std::string> ChooseFile(gp::UserPrompts& prompts, gp::FileRequest request,
                                      gp::FileDialogState& state, bool save) {
  request.fileName = PathText(state.FileName);
  request.initialDir = PathText(state.InitialDir);
  const std::optional<QString> chosen =
      save ? prompts.SaveFile(request) : prompts.OpenFile(request);
  if (!chosen) return std::nullopt;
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
  return details.join('\n');
}

}  // namespace

bool MainWindow::ConfirmOpenDamaged(const gp::PackageDamage& damage) {
  const gp::MessageRequest request =
      gp::DamagedFileRequest(damage.Question(), DamageDetails(damage));
  return Prompts().Ask(request) == gp::kButtonOpen;
}

bool MainWindow::ConfirmReplaceDamaged(const gp::PackageDamage& damage) {
  const gp::MessageRequest request =
      gp::DamagedTargetRequest(damage.Question(), DamageDetails(damage));
  return Prompts().Ask(request) == gp::kButtonReplace;
}

bool MainWindow::ConfirmSaveOverChanged(const std::string& fileName,
                                        const std::string& backupName) {
  const gp::MessageRequest request = gp::ChangedOnDiskRequest(
      QDir::toNativeSeparators(PathText(fileName)),
      backupName.empty() ? QString() : QDir::toNativeSeparators(PathText(backupName)));
  return Prompts().Ask(request) == gp::kButtonYes;
}

bool MainWindow::EditOptions(gp::PackageOptions& options) {
  auto dialog = std::make_unique<PackageOptionsDialog>(this);
  dialog->SetPackageName(ToScreen(options.Name));
  dialog->SetImageSize(gp::TextToIntDef(options.Width, -1), gp::TextToIntDef(options.Height, -1));
  dialog->SetNotes(ToScreen(options.Notes));
  dialog->SetAuthor(ToScreen(options.Author));
  dialog->SetXPIcons(options.XPIcons);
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
  setWindowTitle(caption == gp::kNewDataBaseCaption ? QString(gp::kNewDataBaseCaption)
                                                    : PathText(caption));
}

// --- gp::DocumentView: the parts outside the record list and the panel ---------------------------

void MainWindow::SetAllExpressionsView(bool visible, const std::string& text) {
  if (visible) UseRecordFonts();
  Memo1->setPlainText(ToScreen(text));
  if (visible) {
    Panel6->raise();
    Panel6->show();
  } else {
    Memo1->clear();
    Panel6->lower();
    Panel6->hide();
  }
  QSignalBlocker block(allExprAction_);
  allExprAction_->setChecked(visible);
}

void MainWindow::ToggleAllExpressions() {
  const bool down = allExprAction_->isChecked();
  Run([this, down] { document_->ToggleAllExpressions(down); });
}
