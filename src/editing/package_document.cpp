#include "editing/package_document.h"

#include <utility>

#include "editing/commands/settings_command.h"
#include "editing/guard_scope.h"
#include "platform/system/system.h"
#include "storage/file_system.h"
#include "storage/package_damage.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/storage_errors.h"
#include "storage/xml_data_file.h"

namespace gp {

namespace {

// A file that start-up opens without asking, or that a dialog starts at: a pipe or a device named
// by LastOpened gives a new package, as a missing file does.
bool FileExists(const std::string& name) { return !name.empty() && fs::IsRegularFile(name); }

// Points a file dialog at an existing file: its name and its folder.
bool PrepareDialogFor(FileDialogState& dialog, const std::string& file) {
  if (!FileExists(file)) return false;
  dialog.FileName = file;
  dialog.InitialDir = sys::FromPath(sys::ToPath(file).parent_path());
  return true;
}

}  // namespace

PackageDocument::PackageDocument(DocumentView& view, DocumentPrompts& prompts,
                                 std::string programDir)
    : view_(view), prompts_(prompts), programDir_(std::move(programDir)) {
  strip_.Recreate(kDefaultImageSize, kDefaultImageSize,
                  ImageList::ilcColorDDB | ImageList::ilcMask);
  strip_.AddChangeListener([this](ImageList&) { Notify(&DocumentListener::StripChanged); });
}

PackageDocument::~PackageDocument() {
  // The rows point into the tree; drop them before the tree goes.
  rows_.clear();
  currentRecord_ = nullptr;
}

void PackageDocument::AddListener(DocumentListener& listener) { listeners_.push_back(&listener); }

void PackageDocument::RemoveListener(DocumentListener& listener) {
  std::erase(listeners_, &listener);
}

void PackageDocument::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  Notify(&DocumentListener::ModifiedChanged, modified);
}

void PackageDocument::SetCaption(const std::string& caption) {
  caption_ = caption;
  Notify(&DocumentListener::CaptionChanged);
}

bool PackageDocument::LoadPackage(const std::string& name) {
  CommitRecord();

  // Everything that can fail happens on a data file and a strip of our own; the open package is
  // replaced only once the new one has been read completely.
  PackageContent package;
  // Taken before reading: a change made while the file is read is then seen at the next save.
  std::optional<fs::FileStamp> stamp = fs::StampOf(name);
  try {
    PackageReadOptions options;
    options.mustExist = false;
    options.stripFlags = strip_.Flags();
    package = ReadPackageFile(name, options);
  } catch (...) {
    // The previous package goes on as it was, its record back in the panel.
    ShowRecord();
    throw;
  }
  if (!AcceptDamage(package.damage)) {
    ShowRecord();
    return false;
  }
  // A missing name was made into a new file just now.
  if (!stamp) stamp = fs::StampOf(name);
  stampedFile_ = name;
  stamp_ = stamp;

  Notify(&DocumentListener::RecordsAboutToBeReset);
  rows_.clear();
  currentRecord_ = nullptr;
  thumbnails_.clear();
  dataBase_ = std::move(package.dataBase);
  SetModified(false);
  packageFile_ = name;
  packageName_ = package.settings.Name;
  packageNotes_ = package.settings.Notes;
  packageAuthor_ = package.settings.Author;
  // Into the document's own strip in one change, which its listeners see once.
  strip_ = std::move(package.strip);

  Notify(&DocumentListener::SettingsChanged);

  protocols_.clear();
  Notify(&DocumentListener::ProtocolsChanged);
  FillRows();
  Notify(&DocumentListener::RecordsReset);
  if (!name.empty()) {
    SetCaption(name);
    recent_.Note(name);
  }
  RebuildThumbnails();
  if (recorder_ && !suppressRecording_) recorder_->HistoryCleared();
  return true;
}

bool PackageDocument::AcceptDamage(const PackageDamage& damage) {
  return !damage.Any() || prompts_.ConfirmOpenDamaged(damage);
}

bool PackageDocument::MaySaveOver(const std::string& target) {
  if (!stamp_ || target != stampedFile_) return true;
  // A file removed meanwhile loses nothing by being written anew.
  const std::optional<fs::FileStamp> now = fs::StampOf(target);
  if (!now || *now == *stamp_) return true;
  std::string backup = fs::ChangeFileExt(target, ".bak");
  // A file named like its own backup keeps none.
  if (sys::SameFileName(backup, target)) backup.clear();
  return prompts_.ConfirmSaveOverChanged(target, backup);
}

bool PackageDocument::SavePackage(const std::string& name) {
  CommitRecord();
  if (!dataBase_) return true;
  std::string target = name;
  if (!sys::ToPath(name).has_parent_path())
    target = sys::FromPath(sys::ToPath(programDir_) / sys::ToPath(name));
  if (!MaySaveOver(target)) {
    ShowRecord();
    return false;
  }
  const PackageSettings settings{packageName_, packageNotes_, packageAuthor_};
  PackageWriteOptions write;
  write.settings = &settings;
  // The file as the user last heard of it (or agreed to replace it): a save by another program
  // from here on is refused, not written over.
  write.unchangedSince = fs::StampOf(target);
  fs::SaveResult saved;
  try {
    try {
      saved = WritePackageFile(*dataBase_, strip_, target, write);
    } catch (const FolderNotWritableError&) {
      if (!prompts_.ConfirmWriteInPlace(target, fs::InPlaceCopyName(target, {}))) {
        ShowRecord();
        return false;
      }
      write.inPlace = true;
      saved = WritePackageFile(*dataBase_, strip_, target, write);
    }
  } catch (...) {
    // The commit hid the panel; the selected record goes back into it, so that it can be edited
    // and saved again without selecting it anew.
    ShowRecord();
    throw;
  }
  // The copy made before writing in place was named in the question already.
  saved.inPlaceCopy.clear();
  if (const std::vector<std::string> notes = saved.Notes(); !notes.empty())
    prompts_.ShowSaveNotes(notes);
  // Only a save that reached the disk counts: after a failure the changes are still unsaved and
  // the next start must not look for a file that was never written.
  lastOpened_ = name;
  recent_.Note(target);
  stampedFile_ = target;
  stamp_ = fs::StampOf(target);
  SetModified(false);
  ShowRecord();
  return true;
}

bool PackageDocument::PromptSaveChanges() {
  if (!modified_) return true;
  switch (prompts_.AskSaveChanges()) {
    case PromptAnswer::Cancel:
      return false;
    case PromptAnswer::No:
      return true;
    case PromptAnswer::Yes:
      break;
  }
  // The user asked for the changes to be kept: turning down the save dialog, or the question
  // about a file someone else has written, cannot mean dropping them, so it cancels the whole
  // command, as Cancel in the prompt does.
  if (!packageFile_.empty()) return SavePackage(packageFile_);
  PrepareDialogFor(saveDialog_, lastOpened_);
  auto chosen = prompts_.ChooseSaveFile(saveDialog_);
  if (!chosen) return false;
  return SavePackage(*chosen);
}

void PackageDocument::NewPackage() {
  if (!PromptSaveChanges()) return;
  CloseAllExpressions();
  packageFile_.clear();
  LoadPackage("");
  EditPackageSettings();
  SetCaption(kNewDataBaseCaption);
}

void PackageDocument::OpenPackage() {
  if (!PromptSaveChanges()) return;
  if (!PrepareDialogFor(openDialog_, packageFile_)) PrepareDialogFor(openDialog_, lastOpened_);
  auto chosen = prompts_.ChooseOpenFile(openDialog_);
  if (!chosen) return;
  CloseAllExpressions();
  LoadPackage(*chosen);
}

bool PackageDocument::OpenPackageFile(const std::string& name) {
  // Checked before the prompt: a data file made on a missing name would be a new package, and
  // the user would have answered for nothing.
  fs::RequireExistingFile(name);
  if (!PromptSaveChanges()) return false;
  CloseAllExpressions();
  return LoadPackage(name);
}

void PackageDocument::Save() {
  if (!packageFile_.empty())
    SavePackage(packageFile_);
  else
    SaveAs();
}

void PackageDocument::SaveAs() {
  PrepareDialogFor(saveDialog_, lastOpened_);
  auto chosen = prompts_.ChooseSaveFile(saveDialog_);
  if (!chosen) return;
  packageFile_ = *chosen;
  // The caption names the file that Save writes from now on, also when this save fails.
  SetCaption(packageFile_);
  SavePackage(packageFile_);
}

void PackageDocument::EditPackageSettings() {
  if (!dataBase_) return;
  // What the panel holds is an edit of its own, made before this one: committed first, it is
  // taken back on its own, and the settings change below holds only what the dialog changed.
  CommitRecord();
  ShowRecord();
  PackageOptions options;
  options.Name = packageName_;
  options.Notes = packageNotes_;
  options.Author = packageAuthor_;
  options.Width = std::to_string(strip_.Width());
  options.Height = std::to_string(strip_.Height());
  const bool rgba32 = Read32BitIcons(*dataBase_);
  options.XPIcons = rgba32;
  // Every platform we build for draws 32-bit images with alpha.
  options.XPIconsEnabled = true;
  if (!prompts_.EditOptions(options)) return;

  SettingsEdit edit;
  edit.Before = CurrentSettings();
  SetModified();
  packageName_ = options.Name;
  packageNotes_ = options.Notes;
  packageAuthor_ = options.Author;
  // The dialog lets OK through only for whole numbers from 8 to 32; anything else keeps the size.
  const int width = TextToIntDef(options.Width, strip_.Width());
  const int height = TextToIntDef(options.Height, strip_.Height());
  if (options.XPIcons != rgba32 || width != strip_.Width() || height != strip_.Height()) {
    edit.IndexesBefore = StoredIndexes();
    {
      GuardScope guard(suppressChanges_);
      Write32BitIcons(*dataBase_, options.XPIcons);
      // The old strip leaves whole, for Undo; the document gets a new, empty one.
      edit.OtherStrip = std::make_unique<ImageList>();
      strip_.SwapContents(*edit.OtherStrip);
      RecreateStrip(options.XPIcons);
      strip_.SetWidth(width);
      strip_.SetHeight(height);
      Notify(&DocumentListener::StripRecreated);
    }
  }
  Notify(&DocumentListener::SettingsChanged);
  {
    // The only change this commit can find is the image index the emptied strip took away,
    // which belongs to the settings change.
    GuardScope quiet(suppressRecording_);
    CommitRecord();
    ShowRecord();
  }
  if (!recorder_) return;
  edit.After = CurrentSettings();
  // After the change only the records it reset differ; the others come back from IndexesBefore.
  if (edit.OtherStrip) {
    StoredImageIndexes after = StoredIndexes();
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i >= edit.IndexesBefore.size() || after[i].Record != edit.IndexesBefore[i].Record ||
          after[i].Value != edit.IndexesBefore[i].Value)
        edit.IndexesAfter.push_back(std::move(after[i]));
  }
  CommandDone(std::make_unique<SettingsCommand>(std::move(edit)));
}

void PackageDocument::OpenStartPackage(const std::string& named) {
  const bool namedExists = FileExists(named);
  if (namedExists)
    packageFile_ = named;
  else if (FileExists(lastOpened_))
    packageFile_ = lastOpened_;
  auto newPackageInstead = [this] {
    if (dataBase_) return;
    packageFile_.clear();
    LoadPackage("");
  };
  try {
    // Nothing was open before: a file not opened leaves a new package.
    if (!LoadPackage(packageFile_)) newPackageInstead();
  } catch (...) {
    newPackageInstead();
    throw;
  }
  if (!named.empty() && !namedExists) fs::RequireExistingFile(named);
}

bool PackageDocument::MayClose() {
  closing_ = true;
  if (!modified_) return true;
  try {
    if (PromptSaveChanges()) return true;
  } catch (...) {
    // A failed save keeps the window open with the changes still in it.
    closing_ = false;
    throw;
  }
  closing_ = false;
  return false;
}

}  // namespace gp
