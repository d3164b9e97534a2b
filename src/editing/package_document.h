#pragma once
// The package that the main window edits, and everything its commands do to it, without a widget
// in sight. The tree of the open XML data file is the document itself: the record list's rows
// refer to the `record` elements under `dataroot`, and edits are written straight into them when
// the user leaves a record. Text is code-page bytes throughout.
//
// Method names follow the window's handlers (Save, CurrentRowChanged, ...) so that the
// window can forward each signal to one call. Failures are exceptions whose what() is the message
// for the user; the window shows them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"
#include "editing/document_listener.h"
#include "editing/document_seams.h"
#include "editing/guard_scope.h"
#include "editing/picture_fit.h"
#include "editing/recent_files.h"
#include "editing/strip_images.h"
#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/file_system.h"

class XmlDataFile;
class XmlNode;

namespace gp {

inline constexpr const char* kNewDataBaseCaption = "Grinpack Tool: New DataBase";
inline constexpr const char* kNewRecordName = "New Vovezod";

// One row of the record list. The record element belongs to the tree; the row only points at it,
// and what the record holds (its ImageIndex included) is read from the record itself. Which rows
// are selected is the list's to know (DocumentView::SelectedRows).
struct RecordRow {
  const XmlNode* Record = nullptr;
  std::string Caption;
};

// A record's first-frame thumbnail, parallel to the rows; an empty picture when the record has no
// animated image.
using Thumbnail = PixelImage;

class AnimImageHost;

class PackageDocument {
 public:
  // `programDir`: where a package saved under a bare file name goes (the executable's folder).
  PackageDocument(DocumentView& view, DocumentPrompts& prompts, std::string programDir);
  ~PackageDocument();
  PackageDocument(const PackageDocument&) = delete;
  PackageDocument& operator=(const PackageDocument&) = delete;

  // --- who hears of changes ---------------------------------------------------------------------
  // Listeners are told in the order they were added; the document does not own them, and a
  // listener must be removed before it goes.
  void AddListener(DocumentListener& listener);
  void RemoveListener(DocumentListener& listener);

  // --- document state ---------------------------------------------------------------------------
  // The open package's tree, for reading: every change to it is one of the document's operations,
  // so that listeners and the history hear of it.
  const XmlDataFile* DataFile() const { return dataBase_.get(); }
  // The open package's file; empty for a new package that was never saved.
  const std::string& PackageFile() const { return packageFile_; }
  // The package saved last, which start-up opens; the window keeps it in its settings file.
  const std::string& LastOpened() const { return lastOpened_; }
  void SetLastOpened(std::string file) { lastOpened_ = std::move(file); }
  // The package's settings, as DataFile Settings edits them.
  const std::string& PackageName() const { return packageName_; }
  const std::string& PackageNotes() const { return packageNotes_; }
  const std::string& PackageAuthor() const { return packageAuthor_; }
  bool Modified() const { return modified_; }
  // Listeners hear of a change of the flag only, not of every call.
  void SetModified(bool modified = true);
  // The record in the editing panel; none when the panel shows no record.
  const XmlNode* CurrentRecord() const { return currentRecord_; }
  const std::string& Caption() const { return caption_; }

  // Guards: the program's own changes to controls must not count as user edits. Each is set for
  // the life of the guard its method returns, and is back to what it was on every way out.
  bool ChangesSuppressed() const { return suppressChanges_; }
  [[nodiscard]] GuardScope SuppressChanges() { return GuardScope(suppressChanges_); }
  // The window is closing (MayClose asks about unsaved changes): the strip's views stay as they
  // are.
  bool IsClosing() const { return closing_; }
  // The record list draws its rows plainly while the rows are being changed.
  bool ListDrawSuppressed() const { return suppressListDraw_; }
  [[nodiscard]] GuardScope SuppressListDraw() { return GuardScope(suppressListDraw_); }

  // Import's and export's working list: import leaves the imported strip's colour depth
  // in it, export re-creates it at the strip's size and depth.
  const ImageList& WorkingList() const { return workingList_; }

  // Every package loaded from a file or saved goes first on this list.
  const RecentFiles& Recent() const { return recent_; }
  // The list as the window's settings file kept it (RecentFiles::Assign).
  void RestoreRecentFiles(const std::vector<std::string>& files) { recent_.Assign(files); }
  // A file that is gone leaves the list; false when it was not on it.
  bool ForgetRecentFile(const std::string& file) { return recent_.Remove(file); }

  // --- record list ------------------------------------------------------------------------------
  const std::vector<RecordRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The list's current row, -1 when none.
  int FocusedRow() const;
  std::vector<int> SelectedRows() const { return view_.SelectedRows(); }
  int SelectedCount() const { return static_cast<int>(SelectedRows().size()); }
  // The first selected row, -1 when none.
  int SelectedRow() const;
  // The row that shows the record, -1 when none does.
  int RowOf(const XmlNode& record) const;

  const std::vector<std::string>& ProtocolList() const { return protocols_; }

  // --- package file -----------------------------------------------------------------------------
  // Makes the file the document (an empty name: a new, empty package). When the file cannot be
  // read the previous package stays open and unchanged, and the error is raised. A file that
  // reads but looks damaged is opened only when the user confirms; false when they did not, and
  // the previous package stays.
  bool LoadPackage(const std::string& name);
  // Saves the package as name, the previous file becoming its backup. When name is the file the
  // package was read from or last saved to, and someone else has written it since, the user is
  // asked first; false when they said no, and nothing was written.
  bool SavePackage(const std::string& name);
  // Opens `named` when given, else LastOpened when that file exists, else a new package. A file
  // that cannot be read, or a damaged one the user does not open, leaves a new, empty package
  // open (the error raised); so does a named file that does not exist, after the usual start-up
  // package has been opened.
  void OpenStartPackage(const std::string& named = {});
  // True when the window may close.
  bool MayClose();

  void NewPackage();
  void OpenPackage();
  // Open with the file already chosen (a dropped file, a recent file): the save-changes prompt,
  // then the package. False when the prompt was cancelled or a damaged file was not opened.
  bool OpenPackageFile(const std::string& name);
  void Save();
  void SaveAs();
  void EditPackageSettings();
  // package_document_import_export.cpp. `today`: the export date in the user's short format.
  void ImportFromPackage();
  void ExportSelectedRecords(const std::string& today);

  // Records and strip pictures made elsewhere (a theme, a batch of picture files), appended as
  // Import appends a package's: `append` adds them to the tree and the strip, the list and the
  // thumbnails follow, and the package counts as changed. With `emptyStrip`, a strip that holds
  // no image yet first becomes a 32-bit strip of that size, so that the pictures keep their
  // alpha. One user action, one step of the history. (package_document_append.cpp)
  struct StripSize {
    int Width = 0;
    int Height = 0;
  };
  void AppendRecords(const std::function<void(XmlDataFile&, ImageList&)>& append,
                     std::optional<StripSize> emptyStrip = std::nullopt);

  // --- records ----------------------------------------------------------------------------------
  void FillRecordList();
  void ShowRecord();
  void CommitRecord();
  void CurrentRowChanged(int row);
  void NameEdited(const std::string& text);
  void RecordEdited();
  void ProtocolEdited();
  void ExpressionEdited(const std::string& text);

  void AddRecord();
  void RemoveSelectedRecords();
  void MoveRecordUp();
  void MoveRecordDown();
  // Moves the rows (any order; duplicates and rows out of range are ignored) to stand together,
  // in their present order, before row `destination` (RowCount() for the end), records and
  // thumbnails alike. Returns false when nothing moved.
  bool MoveRecords(std::vector<int> rows, int destination);

  // --- all-expressions view ---------------------------------------------------------------------
  bool AllExpressions() const { return allExpressions_; }
  // The tool button was toggled to `down`.
  void ToggleAllExpressions(bool down);
  void CloseAllExpressions();
  // One line per row, "%2d: " and the row record's expression, CR LF between lines.
  std::string AllExpressionsText() const;

  // --- enabling rules ---------------------------------------------------------------------------
  bool CanSave() const { return modified_; }
  bool CanRemove() const { return SelectedCount() > 0; }
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  bool CanExport() const { return SelectedCount() > 0; }

  // --- the static strip (package_document_images.cpp; its commands are strip_images.h's) ---------
  // The static image strip. Every change to it goes through the document, and its
  // listeners hear of each one (StripChanged).
  const ImageList& Strip() const { return strip_; }
  // A new, empty strip of the current size, 32-bit with a mask or 16-bit with a mask.
  void RecreateStrip(bool rgba32);
  // Add Image: the pictures go at the end of the strip, each by its kind's rule when it fits the
  // strip's size (FitsStrip) and brought to that size as `fit` says when it does not. With
  // `emptyStripSize`, a strip without images first takes that size, kept in the edit so that
  // taking the images back gives the old size back. Listeners hear of one change; the images
  // that went in count as one edit, also when a picture fails part way (it raises, and the ones
  // before it stay). When none went in, the strip keeps its size and nothing is an edit.
  // Returns how many images went in.
  int AddStripPictures(const std::vector<StripPicture>& pictures,
                       PictureFit fit = PictureFit::Scale,
                       std::optional<StripSize> emptyStripSize = std::nullopt);
  // One picture by its kind's rule (AddPictureToStrip, raising as it does), without counting as
  // an edit of the package: for a strip being put together before the user changes anything.
  int AddStripPicture(const StripPicture& picture);

  // --- the animated images (package_document_images.cpp; their commands are anim_images.h's) ---
  // One thumbnail per row, at the row's index.
  const std::vector<Thumbnail>& Thumbnails() const { return thumbnails_; }
  // The animated-image column (AnimImageList): the largest thumbnail width and height, 0 x 0 when
  // no row has one. The column only grows when a thumbnail is replaced; it is sized again after a
  // rebuild, a removal and UpdateAnimColumnSize. Listeners hear AnimColumnChanged each time.
  int AnimWidth() const { return animWidth_; }
  int AnimHeight() const { return animHeight_; }
  // The window's GIF decoding and animator (anim_images.h); without one, records show no
  // animated images and get empty thumbnails. The document does not own it.
  void SetAnimImages(AnimImageHost* host) { animImages_ = host; }
  AnimImageHost* AnimImages() const { return animImages_; }
  void RebuildThumbnails();
  // Every row's thumbnail at once (one per row, in row order); the column is sized again.
  void ReplaceThumbnails(std::vector<Thumbnail> thumbnails);
  // One row's thumbnail; the column grows to hold it. Listeners hear that the row changed.
  void SetThumbnail(int row, Thumbnail thumbnail);
  void UpdateAnimColumnSize();
  void LoadAnimImage();

  // The strip's and the animated images' commands edit records in place through these two and
  // then say so with the two reports below, so that listeners hear of it. (Neither write tells
  // anyone: a command that renumbers every record reports them all at once.)
  void WriteImageIndex(const XmlNode& record, int index);
  // The record's Image element (made when missing) := gif in the package's binary form, marked
  // CDATA; an empty gif empties it. False when gif and the element were both empty.
  bool WriteAnimImage(const XmlNode& record, std::string_view gif);
  void ReportRecordsChanged(int first, int count);
  void ReportRecordChanged(const XmlNode& record);

  // The ImageIndex attribute as an integer; -1 when missing or not an integer.
  static int RecordImageIndex(const XmlNode& record);

  // --- the history (package_document_undo.cpp) -------------------------------------------------
  // Told of every completed change, as one command (commands/document_command.h); none by
  // default.
  void SetEditRecorder(EditRecorder* recorder) { recorder_ = recorder; }
  // Hands a change just made, complete, to the recorder. Without one, or while recording is
  // suppressed, the command goes.
  void CommandDone(std::unique_ptr<DocumentCommand> command);
  // Set while the history takes a change back or makes it again: what the document does then is
  // that step itself, not a new change, and no package loaded then clears the history.
  [[nodiscard]] GuardScope SuppressRecording() { return GuardScope(suppressRecording_); }
  // True while the current record's values in the panel differ from the record's own.
  bool PanelDiffers() const;

  // The inverse operations, which the commands take their changes back and make them again with:
  // each takes back or makes again exactly what an edit holds and leaves the records it brought
  // back or moved selected, without telling the recorder. None of them commits the panel or shows
  // a record: the caller commits before and shows the selected record after.
  static RecordValues StoredValues(const XmlNode& record);
  void RestoreValues(const XmlNode& record, const RecordValues& values);
  // `rows` in any order; the records go out of the tree with their thumbnails.
  TakenRecords TakeRecords(std::vector<int> rows);
  // Puts taken records back where they were, all of them selected; `records` is left empty.
  void PutBackRecords(TakenRecords& records);
  TakenImages TakeStripImages(int first, int count);
  void PutBackStripImages(TakenImages& images);
  StoredImageIndexes StoredIndexes() const;
  void RestoreIndexes(const StoredImageIndexes& indexes);
  std::vector<const XmlNode*> RecordOrder() const;
  void RestoreOrder(const OrderChange& change, bool before);
  StoredAnimImage StoredAnim(const XmlNode& record) const;
  void RestoreAnim(const XmlNode& record, const StoredAnimImage& image);
  StoredSettings CurrentSettings() const;
  void RestoreSettings(SettingsEdit& edit, bool before);
  // Selects the rows of these records (the first row current) and scrolls to the first.
  void SelectRecords(const std::vector<const XmlNode*>& records);

 private:
  // The save-changes prompt; false when the user cancelled it, or the save dialog it opened.
  bool PromptSaveChanges();
  // True when the file shows no damage or the user chose to open it anyway.
  bool AcceptDamage(const PackageDamage& damage);
  // False when target is the file last read or written here, someone else has written it since,
  // and the user does not want it saved over.
  bool MaySaveOver(const std::string& target);
  void SetCaption(const std::string& caption);
  void HideEditor();
  void ShowEditor();
  void AddProtocol(const std::string& proto);
  void SelectOnly(int row);
  // The empty strip is made anew at `size`: with `rgba32` 32-bit with a mask (the package's
  // settings then say so), else at the depth it had. The edit keeps the old strip and the
  // settings before and after, so that RestoreSettings takes this back as it takes a size change
  // back. Nothing changes when the size is not one a strip can have (it raises).
  SettingsEdit MakeEmptyStripAnew(StripSize size, bool rgba32);
  // The rows of the tree's records, without a notice.
  void FillRows();
  // One row's record out of the tree, into `taken`, without a notice.
  void TakeRow(int row, TakenRecord& taken);
  void MoveRecord(int from, int to);
  // One row to stand before `destination`; the tree, the rows and the thumbnails follow.
  void MoveRow(int from, int destination);
  // Rows, edits and the current record point at elements of the document's own tree for reading;
  // the document's own operations write through this.
  XmlNode& Writable(const XmlNode& record);
  template <class... Params, class... Args>
  void Notify(void (DocumentListener::*event)(Params...), Args... args);

  DocumentView& view_;
  DocumentPrompts& prompts_;
  std::string programDir_;
  std::unique_ptr<XmlDataFile> dataBase_;
  std::string packageFile_;
  std::string lastOpened_;
  std::string packageName_;
  std::string packageNotes_;
  std::string packageAuthor_;
  XmlNode* currentRecord_ = nullptr;
  // The file dialogs are one object each: the name and folder of one use stay for the next.
  FileDialogState openDialog_;
  FileDialogState saveDialog_;
  // The file the package was last read from or written to, as it was then: another program's
  // save in between would otherwise be overwritten unseen.
  std::string stampedFile_;
  std::optional<fs::FileStamp> stamp_;
  bool modified_ = false;
  bool allExpressions_ = false;
  std::string caption_ = kNewDataBaseCaption;
  std::vector<RecordRow> rows_;
  std::vector<std::string> protocols_;
  std::vector<DocumentListener*> listeners_;
  bool suppressChanges_ = false;
  bool closing_ = false;
  bool suppressListDraw_ = false;
  ImageList strip_;
  std::vector<Thumbnail> thumbnails_;
  int animWidth_ = 0;
  int animHeight_ = 0;
  AnimImageHost* animImages_ = nullptr;
  ImageList workingList_;
  RecentFiles recent_;
  EditRecorder* recorder_ = nullptr;
  bool suppressRecording_ = false;
};

template <class... Params, class... Args>
void PackageDocument::Notify(void (DocumentListener::*event)(Params...), Args... args) {
  // A copy: a listener may add or remove listeners while it is told.
  const std::vector<DocumentListener*> listeners = listeners_;
  for (DocumentListener* listener : listeners) (listener->*event)(args...);
}

}  // namespace gp
