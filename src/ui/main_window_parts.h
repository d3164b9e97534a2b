#pragma once
// The object names of the main window's parts. The window's widgets are its own; tests, the
// settings that are keyed by a part's name, and a user's tools find a part by its object name.
// The names are those the window has always had: settings files written by earlier versions and
// the tests look them up, so they do not change with the code's names for the parts.

#include "ui/record_find_bar_parts.h"
#include "ui/try_message_panel_parts.h"

namespace gp::main_window_parts {

inline constexpr char kWindow[] = "frmMain";

// The layout.
inline constexpr char kStripSplitter[] = "Splitter2";  // the middle area above, the strip below
inline constexpr char kListSplitter[] = "Splitter1";  // the record pane left, the record side right
inline constexpr char kRecordPane[] = "Panel3";
inline constexpr char kRecordToolBar[] = "ToolBar1";
inline constexpr char kRecordListHeader[] = "Panel8";
inline constexpr char kColumnTitles[] = "ListLbl";
inline constexpr char kRecordListModel[] = "RecordListModel";
inline constexpr char kRecordList[] = "ListView";
// The find bar and the try panel name themselves.
inline constexpr auto& kFindBar = record_find_bar_parts::kBar;
inline constexpr auto& kTryPanel = try_message_panel_parts::kPanel;
inline constexpr char kRecordSide[] = "Panel2";
inline constexpr char kRecordTitleBar[] = "Panel5";
inline constexpr char kRecordTitle[] = "InfoLabel";
inline constexpr char kEditingPanel[] = "pnlEditing";
inline constexpr char kAllExpressionsPanel[] = "Panel6";
inline constexpr char kAllExpressionsText[] = "Memo1";
inline constexpr char kStripPanel[] = "pnlImages";
inline constexpr char kStripBox[] = "GroupBox1";
inline constexpr char kStripToolBar[] = "ToolBar2";
inline constexpr char kStripView[] = "Images";
inline constexpr char kStripModel[] = "StripModel";
inline constexpr char kShowPanelTimer[] = "ShowTimer";
inline constexpr char kHidePanelTimer[] = "HideTimer";
inline constexpr char kCodePageMenu[] = "mnuCodePage";
inline constexpr char kRecentMenu[] = "mnuRecent";

// The editing panel: the fields and their labels.
inline constexpr char kNameLabel[] = "Label1";
inline constexpr char kNameField[] = "eName";
inline constexpr char kExpressionLabel[] = "Label3";
inline constexpr char kExpressionField[] = "eExpression";
inline constexpr char kExpressionToolButton[] = "SpeedButton1";
inline constexpr char kPasteTextLabel[] = "Label2";
inline constexpr char kPasteTextField[] = "ePasteText";
inline constexpr char kStaticImageLabel[] = "Label5";
inline constexpr char kStaticImageSelector[] = "ImageSelector";
inline constexpr char kAnimatedImageLabel[] = "Label6";
inline constexpr char kAnimatedImageFrame[] = "Panel7";
inline constexpr char kAnimatedImage[] = "RxGIFAnimator1";
inline constexpr char kAnimatedImageToolBar[] = "ToolBar3";
inline constexpr char kProtocolLabel[] = "Label4";
inline constexpr char kProtocolField[] = "cbProto";

// The actions.
inline constexpr char kNewAction[] = "actnNew";
inline constexpr char kOpenAction[] = "actnOpen";
inline constexpr char kSaveAction[] = "actnSave";
inline constexpr char kSaveAsAction[] = "actnSaveAs";
inline constexpr char kAddRecordAction[] = "actnAdd";
inline constexpr char kRemoveRecordsAction[] = "actnRemove";
inline constexpr char kPackageSettingsAction[] = "actnProperties";
inline constexpr char kMoveUpAction[] = "actnMoveUp";
inline constexpr char kMoveDownAction[] = "actnMoveDown";
inline constexpr char kExportAction[] = "actnExport";
inline constexpr char kImportAction[] = "actnImport";
inline constexpr char kAboutAction[] = "actnAbout";
inline constexpr char kExpressionToolAction[] = "actnRegExpTool";
inline constexpr char kAddImageAction[] = "actnAddImage";
inline constexpr char kRemoveImageAction[] = "actnRemoveImage";
inline constexpr char kSaveImageAction[] = "actnSaveImage";
inline constexpr char kSaveAllImagesAction[] = "actnSaveAllImgsButton";
inline constexpr char kAllExpressionsAction[] = "actnAllExprButton";
inline constexpr char kAddAnimatedImageAction[] = "actnBtnAddGif";
inline constexpr char kClearAnimatedImageAction[] = "actnBtnClearGif";
inline constexpr char kSaveAnimatedImageAction[] = "actnBtnSaveGif";
inline constexpr char kUndoAction[] = "actnUndo";
inline constexpr char kRedoAction[] = "actnRedo";
inline constexpr char kTryMessageAction[] = "actnTryMessage";
inline constexpr char kFindAction[] = "actnFind";
inline constexpr char kCheckPackageAction[] = "actnCheckPackage";
inline constexpr char kImportThemeAction[] = "actnImportTheme";
inline constexpr char kExportThemeAction[] = "actnExportTheme";
inline constexpr char kRecordsFromPicturesAction[] = "actnAddRecordsFromPictures";

// The tool buttons of the actions.
inline constexpr char kNewButton[] = "btnNew";
inline constexpr char kOpenButton[] = "btnOpen";
inline constexpr char kSaveButton[] = "btnSave";
inline constexpr char kSaveAsButton[] = "btnSaveAs";
inline constexpr char kPackageSettingsButton[] = "btnProperties";
inline constexpr char kAllExpressionsButton[] = "btnAllExpr";
inline constexpr char kUndoButton[] = "btnUndo";
inline constexpr char kRedoButton[] = "btnRedo";
inline constexpr char kExportButton[] = "btnExport";
inline constexpr char kImportButton[] = "btnImport";
inline constexpr char kAboutButton[] = "btnAbout";
inline constexpr char kAddRecordButton[] = "btnAdd";
inline constexpr char kRemoveRecordsButton[] = "btnRemove";
inline constexpr char kMoveUpButton[] = "btnMoveUp";
inline constexpr char kMoveDownButton[] = "btnMoveDown";
inline constexpr char kTryMessageButton[] = "btnTryMessage";
inline constexpr char kAddImageButton[] = "btnAddImage";
inline constexpr char kRemoveImageButton[] = "btnRemoveImage";
inline constexpr char kSaveImageButton[] = "BtnSaveImg";
inline constexpr char kSaveAllImagesButton[] = "BtnSaveAllImgs";
inline constexpr char kAddAnimatedImageButton[] = "BtnAddGif";
inline constexpr char kClearAnimatedImageButton[] = "BtnClearGif";
inline constexpr char kSaveAnimatedImageButton[] = "BtnSaveGif";

}  // namespace gp::main_window_parts
