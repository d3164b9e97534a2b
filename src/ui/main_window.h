#pragma once

// The main window: the record list on the left, the editing panel of one record on the right, the
// static image strip along the bottom, the package commands in the tool bar. What the commands do
// lives in gp::PackageDocument; this window turns widgets into plain values and back, with the
// active code page converting package bytes to screen text at the edge.
//
// The window is spread over nine files by area: main_window.cpp (layout, actions, undo and redo,
// settings, the package commands, the document's questions and the rest of its view),
// main_window_records.cpp (record list and editing panel), main_window_images.cpp (static strip
// and animated images), main_window_drops.cpp (files dropped on the window),
// main_window_recent.cpp (the packages opened last, and opening a file already chosen),
// main_window_import_export.cpp (Export Items, Import Items), main_window_themes.cpp (Import
// Theme..., Export Theme..., Add Records from Pictures...), main_window_analysis.cpp (trying a
// message, checking the package) and main_window_tools.cpp (expression tool, About). Tests find
// the window's parts by their object names.

#include <QDate>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/document_listener.h"
#include "editing/document_seams.h"
#include "editing/package_document.h"
#include "widgets/base_main_window.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QItemSelection;
class QListView;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QBoxLayout;
class DocumentHistory;
class PackageOptionsDialog;
class GifImage;
namespace gp {
class PictureReaders;
class RecordFindBar;
class RecordListModel;
class StripModel;
class CheckListDialog;
class TryMessagePanel;
class ThemeImporter;
}  // namespace gp

namespace gp {
// The money green behind the lists.
inline constexpr int kMoneyGreen[3] = {192, 220, 192};
// The background of a field whose text is not valid.
inline constexpr int kInvalidFieldColour[3] = {255, 240, 240};
// The key of the code page that package text is shown and stored in.
inline constexpr char kCodePageKey[] = "CodePage";
}  // namespace gp

class MainWindow : public BaseMainWindow,
                   private gp::DocumentView,
                   private gp::DocumentPrompts,
                   private gp::DocumentListener {
  Q_OBJECT

 public:
  // programDir: where a package saved under a bare name goes; empty for the executable's folder.
  explicit MainWindow(gp::WindowEnvironment env = {}, QWidget* parent = nullptr,
                      std::string programDir = {});
  ~MainWindow() override;

  void Initialize() override;
  void BeforeShow() override;
  void LoadSettings() override;
  void SaveSettings() override;

  gp::PackageDocument& Document() { return *document_; }
  const gp::PackageDocument& Document() const { return *document_; }
  DocumentHistory& History() { return *history_; }

  // Package text <-> screen text in the active code page.
  static QString ToScreen(const std::string& bytes);
  static std::string FromScreen(const QString& text);
  // A file name in the file system's encoding, as the document and the storage take it.
  static std::string PathBytes(const QString& path);

  // Enables and disables every action by its rule. Runs after every command and every change the
  // rules look at.
  void UpdateActions();

  // Shows the options dialog; tests replace it to fill in the fields and press a button.
  std::function<int(PackageOptionsDialog&)> RunOptionsDialog;
  // Today's date for the export date; tests fix it.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

  // main_window_analysis.cpp: the check list once Check Package has opened it, else null.
  gp::CheckListDialog* CheckList() const;
  // Makes the row the one selected record, as a click on it does.
  void SelectRecordRow(int row);

  // The record list's row height: the taller of the animated and static images, at least a line.
  int RowHeight() const;

  // main_window_images.cpp: the picture readers of Add Image (tests add their own), the GIF the
  // animator shows, and adding one picture file to the strip.
  gp::PictureReaders& PictureReaders();
  const GifImage& AnimatorImage() const;
  void AddImageFile(const QString& fileName);
  // Add Image and Add/replace image once the files are chosen (the dialogs, or a drop).
  void AddImageFiles(const QStringList& files);
  void AddGifFile(const QString& file);

  // main_window_recent.cpp: the package named on the command line, opened at the first showing
  // instead of the one saved last; and Open with the file already chosen.
  void OpenAtStart(const QString& file) { startFile_ = file; }
  void OpenPackageFile(const QString& file);

 public slots:
  void NewPackage();
  void OpenPackage();
  void Save();
  void SaveAs();
  void EditPackageSettings();
  void AddRecord();
  void RemoveSelectedRecords();
  void MoveRecordUp();
  void MoveRecordDown();
  void ToggleAllExpressions();
  void Undo();
  void Redo();

  // main_window_images.cpp
  void AddStaticImages();
  void RemoveSelectedImages();
  void SaveSelectedImage();
  void SaveAllStaticImages();
  void AssignChosenStripImage();
  void AddAnimatedImage();
  void ClearAnimatedImage();
  void SaveAnimatedImage();
  // main_window_import_export.cpp
  void ExportSelectedRecords();
  void ImportFromPackage();
  // main_window_tools.cpp
  void OpenAbout();
  void OpenExpressionTool();
  // main_window_analysis.cpp
  void ToggleTryPanel();
  void ShowPackageCheck();
  // main_window_themes.cpp: other programs' emoticon themes, and records from picture files.
  void ChooseThemeToImport();
  void ChooseThemeToExport();
  void ChoosePicturesForRecords();
  // A theme folder or list file, as Import Theme... takes it (also what a drop of one does).
  void ImportTheme(const QString& folderOrFile);
  static bool IsThemeSource(const QString& folderOrFile);
  // Add Records from Pictures... once the files are chosen.
  void AddRecordsFromPictures(const QStringList& files);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // An enabled action's shortcut wins over the text fields' own keys (Ctrl+Insert, Ctrl+Delete).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout, one part each.
  void CreateActions();
  void CreateToolBar();
  void CreateRecordPane();
  void CreateEditingPanel();
  void CreateImagesPanel();
  void CreateCodePageMenu();
  // The record header's bold font and the fixed-pitch font of the fields and the memo, set when
  // the first record or the all-expressions view is shown. Both panels start hidden and the
  // header empty: loading two more fonts, and laying every field out again in one of them,
  // before the window's first painting would be start-up time spent on nothing visible.
  void UseRecordFonts();
  // main_window_recent.cpp
  void CreateRecentMenu();
  void UpdateRecentMenu();
  void OpenRecentFile(const std::string& file);
  void LoadRecentSettings();
  void SaveRecentSettings();
  // main_window_drops.cpp: packages dropped anywhere, pictures on the strip, a GIF on its frame.
  void SetUpDrops();
  void CreateThemeActions();
  // The records a theme or a batch of pictures makes, after the size question; one step.
  void AppendThemeRecords(const gp::ThemeImporter& importer, const QString& title);
  void ConnectFields();

  // Runs a document command: its error reaches the user, the actions follow the new state.
  void Run(const std::function<void()>& command);

  // main_window_records.cpp
  void PassSelectionToDocument(const QItemSelection& selected, const QItemSelection& deselected);
  void NameEdited();
  void RecordEdited();
  void ProtocolEdited();
  void ExpressionEdited();
  void ShowEditingPanel();
  void HideEditingPanel();
  void SetCodePage(int number);

  // main_window_images.cpp
  void CreateImageParts();
  // The strip view and the image selector follow the strip (StripChanged), the selector showing
  // `entry` afterwards (-1 none).
  void StripViewsFollowStrip();
  void FollowStrip(int entry);
  // The strip image selected in the strip view; -1 when none is.
  int SelectedStripImage() const;
  void UpdateStripActions();
  void UpdateUndoRedoActions();

  // main_window_analysis.cpp
  void CreateAnalysisActions();
  void AddAnalysisMenuEntries();
  void CreateTryPanel(QBoxLayout* recordPane);
  void CreateFindBar(QBoxLayout* recordPane);
  // Hides the rows the find bar leaves out and shows the others; hidden rows leave the selection.
  // `keepCurrent` (after a command): the record being edited stays shown whatever the filter
  // says, and the caller updates the actions.
  void ApplyFind(bool keepCurrent);
  void DropHiddenSelection();
  // Under a filter, Move Up and Move Down pass over the hidden rows: the row shown before (step
  // -1) or after (step 1) the one selected row; -1 when there is none.
  int ShownNeighbour(int step) const;
  // Moves the selected record past that row; false when no filter is on.
  bool MoveAmongShownRows(int step);
  // The try panel follows the package after every command and edit.
  void RefreshAnalysis();
  void LoadAnalysisSettings();
  void SaveAnalysisSettings();

  // gp::DocumentView
  gp::PanelValues ReadPanel() const override;
  void WritePanel(const gp::PanelValues& values) override;
  int ImageSelectorCount() const override;
  void ShowPanelSoon() override;
  void HidePanelSoon() override;
  void ClearRecordDisplay() override;
  void ShowRecordTitle(const std::string& text) override;
  std::vector<int> SelectedRows() const override;
  int CurrentRow() const override;
  void SelectRows(const std::vector<int>& rows) override;
  void ScrollToRow(int row) override;
  void SetAllExpressionsView(bool visible, const std::string& text) override;

  // gp::DocumentListener: what the window shows beside the record list's rows (the list's model
  // hears of those).
  void StripChanged() override;
  void StripRecreated() override;
  void AnimColumnChanged() override;
  void CaptionChanged() override;
  void ProtocolsChanged() override;
  // The rows are laid out again: their height follows the strip's and the animated images'.
  void RelayoutRows();
  // The protocol drop-down's items from the document's list, in the active code page.
  void FillProtocolList();

  // gp::DocumentPrompts
  gp::PromptAnswer AskSaveChanges() override;
  bool ConfirmRemove() override;
  std::optional<std::string> ChooseOpenFile(gp::FileDialogState& state) override;
  std::optional<std::string> ChooseSaveFile(gp::FileDialogState& state) override;
  bool EditOptions(gp::PackageOptions& options) override;
  bool ConfirmOpenDamaged(const gp::PackageDamage& damage) override;
  bool ConfirmReplaceDamaged(const gp::PackageDamage& damage) override;
  bool ConfirmSaveOverChanged(const std::string& fileName, const std::string& backupName) override;
  bool ConfirmWriteInPlace(const std::string& fileName, const std::string& copyName) override;
  void ShowSaveNotes(const std::vector<std::string>& notes) override;

  // --- the window's parts (their object names: main_window_parts.h) -----------------------------
  QSplitter* stripSplitter_ = nullptr;  // the middle area above, the strip panel below
  QSplitter* listSplitter_ = nullptr;   // the record pane left, the record side right
  // The record pane: its tool bar, the header over the list, the list, the find bar and the try
  // panel (main_window_analysis.cpp).
  QWidget* recordPane_ = nullptr;
  QToolBar* recordToolBar_ = nullptr;
  QWidget* recordListHeader_ = nullptr;
  QLabel* columnTitles_ = nullptr;  // the list's two columns of images
  // Over the document's rows (record_list_model.h); its selection model holds the selection.
  QListView* recordList_ = nullptr;
  gp::RecordFindBar* findBar_ = nullptr;  // above the record list
  gp::TryMessagePanel* tryPanel_ = nullptr;
  QToolButton* tryMessageButton_ = nullptr;

  // The record side: the bar with the record's title, over the editing panel or the view of all
  // expressions, which share one place.
  QWidget* recordSide_ = nullptr;
  QWidget* recordTitleBar_ = nullptr;
  QLabel* recordTitle_ = nullptr;  // the record's display name, in bold
  QWidget* editingPanel_ = nullptr;
  QWidget* allExpressionsPanel_ = nullptr;
  QPlainTextEdit* allExpressionsText_ = nullptr;

  // The editing panel's fields.
  QLineEdit* nameField_ = nullptr;
  QLineEdit* expressionField_ = nullptr;
  QToolButton* expressionToolButton_ = nullptr;
  QLineEdit* pasteTextField_ = nullptr;
  QComboBox* staticImageSelector_ = nullptr;
  QFrame* animatedImageFrame_ = nullptr;
  QLabel* animatedImage_ = nullptr;  // plays the record's GIF, or says "No Img."
  QToolBar* animatedImageToolBar_ = nullptr;
  QComboBox* protocolField_ = nullptr;

  // The strip panel along the bottom: the strip's images and their tool bar.
  QWidget* stripPanel_ = nullptr;
  QGroupBox* stripBox_ = nullptr;
  QToolBar* stripToolBar_ = nullptr;
  QToolButton* saveImageButton_ = nullptr;
  QToolButton* saveAllImagesButton_ = nullptr;
  // Both over the strip's model (strip_model.h): the view's selection model holds which image
  // the strip's tool buttons act on.
  QListView* stripView_ = nullptr;

  // The editing panel shows and hides a moment after the selection changes.
  QTimer* showPanelTimer_ = nullptr;
  QTimer* hidePanelTimer_ = nullptr;

  QMenu* codePageMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;  // main_window_recent.cpp

  QAction* newAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* addRecordAction_ = nullptr;
  QAction* removeRecordsAction_ = nullptr;
  QAction* packageSettingsAction_ = nullptr;
  QAction* moveUpAction_ = nullptr;
  QAction* moveDownAction_ = nullptr;
  QAction* exportAction_ = nullptr;
  QAction* importAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* expressionToolAction_ = nullptr;
  QAction* addImageAction_ = nullptr;
  QAction* removeImageAction_ = nullptr;
  QAction* saveImageAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  // main_window_analysis.cpp
  QAction* tryMessageAction_ = nullptr;
  QAction* checkPackageAction_ = nullptr;
  QAction* findAction_ = nullptr;
  // main_window_themes.cpp
  QAction* importThemeAction_ = nullptr;
  QAction* exportThemeAction_ = nullptr;
  QAction* recordsFromPicturesAction_ = nullptr;
  QAction* allExprAction_ = nullptr;  // behind the two-state all-expressions button

  std::unique_ptr<gp::PackageDocument> document_;
  std::unique_ptr<DocumentHistory> history_;  // goes before the document
  struct ImageParts;                          // main_window_images.cpp
  std::shared_ptr<ImageParts> images_;
  struct AnalysisParts;  // main_window_analysis.cpp
  std::shared_ptr<AnalysisParts> analysis_;
  gp::RecordListModel* recordModel_ = nullptr;
  gp::StripModel* stripModel_ = nullptr;
  bool shown_ = false;
  bool recordFontsSet_ = false;
  QString startFile_;
  std::vector<std::string> recentShown_;  // what recentMenu_ lists now
  int listWidth_ = 200;
  int imagesHeight_ = 139;
};
