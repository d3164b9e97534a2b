// The history's side of the document: commands handed to the recorder, and the inverse
// operations with which they take their changes back. What an edit (document_edits.h) took out
// or overwrote goes back exactly, and the change can be made again. Each leaves the records it
// touched selected, so that the user sees what came back.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "editing/guard_scope.h"
#include "editing/package_document.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "storage/xml_tree.h"

namespace gp {

namespace {

// An empty optional means the attribute is missing, which is kept apart from an attribute stored
// with an empty value. RestoreAttribute relies on the difference.
std::optional<SettingValue> StoredAttribute(const XmlNode& node, std::string_view name) {
  if (const XmlAttribute* attribute = node.FindAttribute(name)) return attribute->Value();
  return std::nullopt;
}

// The inverse of StoredAttribute: no value deletes the attribute, so a record that had no image
// index goes back to having none.
void RestoreAttribute(XmlNode& node, std::string_view name,
                      const std::optional<SettingValue>& value) {
  if (value)
    WriteAttribute(node, name, *value);
  else
    node.DeleteAttribute(name);
}

// A value goes back only where it differs, so that an element the record never had is not made.
void RestoreChild(XmlNode& record, std::string_view name, const std::string& value) {
  XmlNode* child = record.FindChild(name);
  // Only a missing child with nothing to store is skipped. A child that exists is set to the empty
  // text rather than deleted.
  if (!child && value.empty()) return;
  UpdateValue(child ? *child : *record.AddChild(std::string(name)), value);
}

}  // namespace

// Keeps just the places whose element differs. For A B C D turned into A C B D these are place 1
// (B before, C after) and place 2 (C before, B after). RestoreOrder can use the result only when
// both lists hold the same elements, since it refills the changed places from the elements it
// lifts out of them.
OrderChange CompareOrders(const std::vector<const XmlNode*>& before,
                          const std::vector<const XmlNode*>& after,
                          std::vector<const XmlNode*> moved) {
  OrderChange change;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i]) change.Places.push_back({i, before[i], after[i]});
  change.Moved = std::move(moved);
  return change;
}

void PackageDocument::CommandDone(std::unique_ptr<DocumentCommand> command) {
  // With no recorder, or while recording is suppressed, the command is destroyed on return, along
  // with whatever it owns.
  if (recorder_ && !suppressRecording_) recorder_->CommandDone(std::move(command));
}

bool PackageDocument::PanelDiffers() const {
  if (!currentRecord_) return false;
  const PanelValues panel = view_.ReadPanel();
  const XmlNode& record = *currentRecord_;
  return panel.Name != record.Value() ||
         panel.Expression != RecordChildValue(record, kExpressionElement) ||
         panel.PasteText != RecordChildValue(record, kPasteTextElement) ||
         panel.Proto != RecordChildValue(record, kProtoElement) ||
         panel.ImageIndex != RecordImageIndex(record);
}

// The four texts are copied as strings, but the image index is kept as an optional, so that
// RestoreValues can remove the attribute again.
RecordValues PackageDocument::StoredValues(const XmlNode& record) {
  return RecordValues{std::string(record.Value()), RecordChildValue(record, kExpressionElement),
                      RecordChildValue(record, kPasteTextElement),
                      RecordChildValue(record, kProtoElement),
                      StoredAttribute(record, kImageIndexAttribute)};
}

void PackageDocument::RestoreValues(const XmlNode& shown, const RecordValues& values) {
  XmlNode& record = Writable(shown);
  UpdateValue(record, values.Name);
  RestoreChild(record, kExpressionElement, values.Expression);
  RestoreChild(record, kPasteTextElement, values.PasteText);
  RestoreChild(record, kProtoElement, values.Proto);
  RestoreAttribute(record, kImageIndexAttribute, values.ImageIndex);
  AddProtocol(values.Proto);
  // A row's caption is a copy of the record's name, so it has to be refreshed by hand after the
  // name changes.
  for (int i = 0; i < RowCount(); ++i) {
    if (rows_[i].Record != &record) continue;
    rows_[i].Caption = record.Value();
    ReportRecordsChanged(i, 1);
  }
  SelectRecords({&record});
}

// Moves one record out of the document into the taken entry, which then owns the element. The
// caller has already noted Row and Position and sends the notices around the removal.
void PackageDocument::TakeRow(int row, TakenRecord& taken) {
  const XmlNode* record = rows_[row].Record;
  // The panel's record must not outlive its place in the document: PanelDiffers reads through this
  // pointer.
  if (record == currentRecord_) currentRecord_ = nullptr;
  if (row < static_cast<int>(thumbnails_.size())) {
    taken.Thumbnail = std::move(thumbnails_[row]);
    thumbnails_.erase(thumbnails_.begin() + row);
  }
  rows_.erase(rows_.begin() + row);
  taken.Element = dataBase_->DataRoot()->TakeChild(record);
}

TakenRecords PackageDocument::TakeRecords(std::vector<int> rows) {
  // Row numbers may come in any order, repeated or out of range. With 6 rows, {7, 3, 2, 2, -1}
  // becomes {2, 3}; the later steps need them ascending and unique.
  std::erase_if(rows, [this](int row) { return row < 0 || row >= RowCount(); });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  TakenRecords taken(rows.size());
  if (rows.empty()) return taken;

  XmlNode& root = *dataBase_->DataRoot();
  // Places among the root's children are looked up in one pass before anything is taken, so they
  // describe the untouched tree. PutBackRecords inserts at exactly these places.
  std::unordered_map<const XmlNode*, std::size_t> positions;
  for (std::size_t i = 0; i < root.ChildCount(); ++i) positions.emplace(root.Child(i), i);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    taken[k].Row = rows[k];
    taken[k].Position = positions.at(rows_[rows[k]].Record);
  }
  // From the last, one run of neighbouring rows at a time, so that the rows and places still to
  // go keep their numbers and each notice names rows as they stand.
  std::size_t end = rows.size();
  // For rows {1, 2, 5} the first pass announces and takes row 5 alone; the second announces two
  // rows from 1 and takes row 2, then row 1.
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
    Notify(&DocumentListener::RecordsAboutToBeRemoved, rows[begin], static_cast<int>(end - begin));
    for (std::size_t k = end; k-- > begin;) TakeRow(rows[k], taken[k]);
    Notify(&DocumentListener::RecordsRemoved, rows[begin], static_cast<int>(end - begin));
    end = begin;
  }
  {
    GuardScope guard(suppressChanges_);
    view_.SelectRows({});
  }
  UpdateAnimColumnSize();
  return taken;
}

// Expects the entries as TakeRecords left them, in ascending order. If rows 2 and 5 were taken,
// row 5 is the right number only once row 2 is back. The elements move into the tree and the list
// is emptied, so it can't be put back twice.
void PackageDocument::PutBackRecords(TakenRecords& records) {
  if (records.empty()) return;
  XmlNode& root = *dataBase_->DataRoot();
  // In row order, each to the place it had: the ones before it are back already.
  for (TakenRecord& taken : records) {
    Notify(&DocumentListener::RecordsAboutToBeInserted, taken.Row, 1);
    XmlNode* record = root.InsertChild(taken.Position, std::move(taken.Element));
    rows_.insert(rows_.begin() + taken.Row, RecordRow{record, std::string(record->Value())});
    if (taken.Row <= static_cast<int>(thumbnails_.size()))
      thumbnails_.insert(thumbnails_.begin() + taken.Row, std::move(taken.Thumbnail));
    Notify(&DocumentListener::RecordsInserted, taken.Row, 1);
  }
  // Looked up after the last insertion, when the row numbers are final, and before the entries are
  // cleared.
  std::vector<const XmlNode*> back;
  for (const TakenRecord& taken : records) back.push_back(rows_[taken.Row].Record);
  records.clear();
  UpdateAnimColumnSize();
  SelectRecords(back);
}

// The images leave the strip and are held with the index of the first, which is where
// PutBackStripImages inserts them.
TakenImages PackageDocument::TakeStripImages(int first, int count) {
  return TakenImages{first, strip_.TakeImages(first, count)};
}

void PackageDocument::PutBackStripImages(TakenImages& images) {
  strip_.InsertImages(images.First, std::move(images.Images));
  images.Images.clear();
}

// Entries are tied to the record's address, not its row, so reordering the rows does not upset
// them.
StoredImageIndexes PackageDocument::StoredIndexes() const {
  StoredImageIndexes indexes;
  indexes.reserve(rows_.size());
  for (const RecordRow& row : rows_)
    indexes.push_back({row.Record, StoredAttribute(*row.Record, kImageIndexAttribute)});
  return indexes;
}

void PackageDocument::RestoreIndexes(const StoredImageIndexes& indexes) {
  for (const StoredImageIndex& index : indexes)
    RestoreAttribute(Writable(*index.Record), kImageIndexAttribute, index.Value);
  ReportRecordsChanged(0, RowCount());
}

// Lists the root's children, not the rows, because RestoreOrder uses a place as an index into
// those children.
std::vector<const XmlNode*> PackageDocument::RecordOrder() const {
  std::vector<const XmlNode*> order;
  if (!dataBase_) return order;
  const XmlNode& root = *dataBase_->DataRoot();
  order.reserve(root.ChildCount());
  for (std::size_t i = 0; i < root.ChildCount(); ++i) order.push_back(root.Child(i));
  return order;
}

// Puts the Before elements in the changed places for true, the After elements for false. The tree
// must hold the same elements as when the orders were compared. Nodes keep their addresses while
// they are out of the root, so pointers to them stay good.
void PackageDocument::RestoreOrder(const OrderChange& change, bool before) {
  XmlNode& root = *dataBase_->DataRoot();
  XmlNode::NodeList children = root.TakeChildren();
  // The elements of the changed places, by address, then each put where it belongs.
  std::unordered_map<const XmlNode*, std::unique_ptr<XmlNode>> loose;
  // All changed places are emptied before one is filled, because an element wanted at one place
  // may still stand at another.
  for (const OrderChange::Place& place : change.Places) {
    std::unique_ptr<XmlNode>& node = children[place.Position];
    loose.emplace(node.get(), std::move(node));
  }
  for (const OrderChange::Place& place : change.Places)
    children[place.Position] = std::move(loose.at(before ? place.Before : place.After));
  for (std::unique_ptr<XmlNode>& child : children) root.AppendChild(std::move(child));

  // The rows follow the tree; each thumbnail stays with its record.
  std::unordered_map<const XmlNode*, Thumbnail> thumbnails;
  // Set aside by record before FillRecordList renews the rows, since afterwards the old row
  // numbers no longer match.
  for (std::size_t i = 0; i < rows_.size() && i < thumbnails_.size(); ++i)
    thumbnails.emplace(rows_[i].Record, std::move(thumbnails_[i]));
  FillRecordList();
  thumbnails_.assign(rows_.size(), Thumbnail{});
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    auto found = thumbnails.find(rows_[i].Record);
    if (found != thumbnails.end()) thumbnails_[i] = std::move(found->second);
  }
  SelectRecords({change.Moved.begin(), change.Moved.end()});
}

// Present tells a missing element from an empty one, so RestoreAnim knows whether to delete it or
// write it back.
StoredAnimImage PackageDocument::StoredAnim(const XmlNode& record) const {
  StoredAnimImage stored;
  if (const XmlNode* image = record.FindChild(kImageElement)) {
    stored.Present = true;
    stored.Value = image->Value();
    stored.CData = image->CData();
  }
  const int row = RowOf(record);
  if (row >= 0 && row < static_cast<int>(thumbnails_.size())) stored.Thumbnail = thumbnails_[row];
  return stored;
}

void PackageDocument::RestoreAnim(const XmlNode& shown, const StoredAnimImage& image) {
  XmlNode& record = Writable(shown);
  XmlNode* element = record.FindChild(kImageElement);
  if (!image.Present) {
    if (element) record.DeleteChild(element);
  } else {
    if (!element) element = record.AddChild(std::string(kImageElement));
    element->SetValue(SettingValue(image.Value));
    element->SetCData(image.CData);
  }
  const int row = RowOf(record);
  // The stored thumbnail is reused, so the image need not be decoded again.
  if (row >= 0 && row < static_cast<int>(thumbnails_.size())) thumbnails_[row] = image.Thumbnail;
  ReportRecordChanged(record);
  UpdateAnimColumnSize();
  SelectRecords({&record});
}

StoredSettings PackageDocument::CurrentSettings() const {
  StoredSettings settings{packageName_, packageNotes_, packageAuthor_, std::nullopt};
  SettingValue icons;
  if (dataBase_ && dataBase_->FindSetting(k32BitIconsKey, icons)) settings.Icons32 = icons;
  return settings;
}

// Swapping strips is its own inverse, so calls must alternate between before and after. Two in the
// same direction would bring back the wrong strip.
void PackageDocument::RestoreSettings(SettingsEdit& edit, bool before) {
  const StoredSettings& settings = before ? edit.Before : edit.After;
  packageName_ = settings.Name;
  packageNotes_ = settings.Notes;
  packageAuthor_ = settings.Author;
  if (settings.Icons32) {
    dataBase_->WriteSetting(k32BitIconsKey, *settings.Icons32);
  } else {
    XmlNode& all = *dataBase_->Settings();
    if (XmlNode* icons = all.FindChild(k32BitIconsKey)) all.DeleteChild(icons);
  }
  Notify(&DocumentListener::SettingsChanged);
  if (!edit.OtherStrip) return;
  // One strip is in the document, the other in the edit: they change places.
  strip_.SwapContents(*edit.OtherStrip);
  // The indexes are exchanged along with the strip they refer to; an edit without another strip
  // leaves them alone.
  RestoreIndexes(before ? edit.IndexesBefore : edit.IndexesAfter);
}

void PackageDocument::SelectRecords(const std::vector<const XmlNode*>& records) {
  // Every record that came back or moved is selected, as the user left them; the first is the
  // current row, and the panel shows it when it is the only one.
  const std::unordered_set<const XmlNode*> wanted(records.begin(), records.end());
  std::vector<int> rows;
  // Scanning in row order makes the first entry the topmost, whatever order the records came in.
  // Records without a row are passed over.
  for (int i = 0; i < RowCount(); ++i)
    if (wanted.contains(rows_[i].Record)) rows.push_back(i);
  {
    GuardScope guard(suppressChanges_);
    view_.SelectRows(rows);
  }
  if (!rows.empty()) view_.ScrollToRow(rows.front());
}

}  // namespace gp
