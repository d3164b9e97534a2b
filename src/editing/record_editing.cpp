// The record list, the editing panel's show and commit, the record commands and the
// all-expressions text.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "editing/commands/add_records_command.h"
#include "editing/commands/edit_record_command.h"
#include "editing/commands/move_records_command.h"
#include "editing/commands/remove_records_command.h"
#include "editing/guard_scope.h"
#include "editing/package_document.h"
#include "platform/codepage/code_page.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"

namespace gp {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  const CodePage& page = ActiveCodePage();
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (x != y && page.ToUpper(x) != page.ToUpper(y)) return false;
  }
  return true;
}

}  // namespace

int PackageDocument::RecordImageIndex(const XmlNode& record) {
  return gp::RecordImageIndex(record);
}

int PackageDocument::SelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

int PackageDocument::RowOf(const XmlNode& record) const {
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[i].Record == &record) return i;
  return -1;
}

int PackageDocument::FocusedRow() const {
  const int row = view_.CurrentRow();
  return row >= 0 && row < RowCount() ? row : -1;
}

bool PackageDocument::CanMoveUp() const { return SelectedCount() == 1 && SelectedRow() > 0; }

bool PackageDocument::CanMoveDown() const {
  return SelectedCount() == 1 && SelectedRow() < RowCount() - 1;
}

void PackageDocument::AddProtocol(const std::string& proto) {
  if (proto.empty()) return;
  for (const std::string& known : protocols_)
    if (SameIgnoringCase(known, proto)) return;
  protocols_.push_back(proto);
  Notify(&DocumentListener::ProtocolsChanged);
}

void PackageDocument::ShowEditor() { view_.ShowPanelSoon(); }

void PackageDocument::HideEditor() {
  if (!allExpressions_) view_.ClearRecordDisplay();
  view_.HidePanelSoon();
}

void PackageDocument::FillRows() {
  rows_.clear();
  XmlNode& root = *dataBase_->DataRoot();
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    XmlNode* record = root.Child(i);
    if (record->Name() != kRecordElement) continue;
    rows_.push_back(RecordRow{record, std::string(record->Value())});
    AddProtocol(std::string(GetOrAddChild(*record, kProtoElement)->Value()));
  }
}

void PackageDocument::FillRecordList() {
  if (!dataBase_) return;
  Notify(&DocumentListener::RecordsAboutToBeReset);
  FillRows();
  Notify(&DocumentListener::RecordsReset);
}

void PackageDocument::ShowRecord() {
  const int focused = FocusedRow();
  if (focused < 0 || SelectedCount() > 1) return;
  GuardScope guard(suppressChanges_);
  XmlNode& record = Writable(*rows_[focused].Record);
  currentRecord_ = &record;
  view_.ShowRecordTitle(std::string(record.Value()));

  PanelValues panel;
  panel.Name = record.Value();
  panel.Expression = GetOrAddChild(record, kExpressionElement)->Value();
  panel.PasteText = GetOrAddChild(record, kPasteTextElement)->Value();
  panel.Proto = GetOrAddChild(record, kProtoElement)->Value();
  GetOrAddChild(record, kImageElement);

  const int index = RecordImageIndex(record);
  if (index < view_.ImageSelectorCount()) {
    panel.ImageIndex = index < 0 ? -1 : index;
  } else {
    // An index past the strip's end means no image; this is a repair, not an edit.
    WriteAttribute(record, kImageIndexAttribute, SettingValue(-1));
    panel.ImageIndex = -1;
  }
  view_.WritePanel(panel);
  LoadAnimImage();
  ShowEditor();
}

void PackageDocument::CommitRecord() {
  if (!currentRecord_) {
    HideEditor();
    return;
  }
  const PanelValues panel = view_.ReadPanel();
  AddProtocol(panel.Proto);

  XmlNode& record = *currentRecord_;
  const RecordValues before = StoredValues(record);
  bool changed = false;
  changed |= UpdateValue(record, panel.Name);
  changed |= UpdateValue(*GetOrAddChild(record, kExpressionElement), panel.Expression);
  changed |= UpdateValue(*GetOrAddChild(record, kPasteTextElement), panel.PasteText);
  changed |= UpdateValue(*GetOrAddChild(record, kProtoElement), panel.Proto);
  if (RecordImageIndex(record) != panel.ImageIndex) {
    WriteAttribute(record, kImageIndexAttribute, SettingValue(panel.ImageIndex));
    changed = true;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    RecordRow& row = rows_[i];
    if (row.Record != &record) continue;
    // A row filled again since the name was typed (Move Up, Move Down) still shows the old one.
    if (row.Caption != record.Value()) {
      row.Caption = record.Value();
      Notify(&DocumentListener::RecordsChanged, static_cast<int>(i), 1);
    }
  }
  if (changed) {
    SetModified();
    CommandDone(
        std::make_unique<EditRecordCommand>(kEditRecordText, record, before, StoredValues(record)));
  }
  if (!allExpressions_) currentRecord_ = nullptr;
  HideEditor();
}

void PackageDocument::CurrentRowChanged(int row) {
  if (suppressChanges_) return;
  const std::vector<int> selected = SelectedRows();
  if (selected.size() == 1 && selected.front() == row) {
    CommitRecord();
    ShowRecord();
  } else {
    // No commit here: the panel's texts reach the record at the next single selection.
    HideEditor();
  }
}

void PackageDocument::NameEdited(const std::string& text) {
  if (suppressChanges_ || !currentRecord_) return;
  SetModified();
  view_.ShowRecordTitle(text);
  const int row = SelectedRow();
  if (row >= 0) {
    rows_[row].Caption = text;
    Notify(&DocumentListener::RecordsChanged, row, 1);
  }
}

void PackageDocument::RecordEdited() {
  if (suppressChanges_ || !currentRecord_) return;
  SetModified();
}

void PackageDocument::ProtocolEdited() { RecordEdited(); }

void PackageDocument::ExpressionEdited(const std::string& text) {
  // Emptying the field is not an edit by itself; the commit notices the empty text.
  if (!text.empty()) RecordEdited();
}

void PackageDocument::SelectOnly(int row) {
  {
    // The list reports the new selection to CurrentRowChanged as the user's; this one is ours.
    GuardScope guard(suppressChanges_);
    view_.SelectRows(row < 0 ? std::vector<int>{} : std::vector<int>{row});
  }
  CurrentRowChanged(row);
}

void PackageDocument::AddRecord() {
  if (!dataBase_) return;
  SetModified();
  XmlNode* record = dataBase_->DataRoot()->AddChild(std::string(kRecordElement), kNewRecordName);
  GuardScope guard(suppressListDraw_);
  const int row = RowCount();
  Notify(&DocumentListener::RecordsAboutToBeInserted, row, 1);
  rows_.push_back(RecordRow{record, kNewRecordName});
  thumbnails_.emplace_back();
  Notify(&DocumentListener::RecordsInserted, row, 1);
  view_.ScrollToRow(row);
  SelectOnly(row);
  CommandDone(std::make_unique<AddRecordsCommand>(kAddRecordText, row, 1, 0, 0));
}

void PackageDocument::RemoveSelectedRecords() {
  if (!dataBase_ || SelectedCount() == 0) return;
  if (!prompts_.ConfirmRemove()) return;
  CommitRecord();
  SetModified();
  std::vector<int> selected = SelectedRows();
  TakenRecords taken;
  {
    GuardScope suppress(suppressChanges_);
    GuardScope noDraw(suppressListDraw_);
    taken = TakeRecords(std::move(selected));
  }
  // Kept by the history for Undo; without one, released here.
  CommandDone(std::make_unique<RemoveRecordsCommand>(std::move(taken)));
}

void PackageDocument::ReportRecordsChanged(int first, int count) {
  if (count > 0) Notify(&DocumentListener::RecordsChanged, first, count);
}

void PackageDocument::ReportRecordChanged(const XmlNode& record) {
  if (const int row = RowOf(record); row >= 0) ReportRecordsChanged(row, 1);
}

XmlNode& PackageDocument::Writable(const XmlNode& record) {
  // The document holds its tree writable; it hands its elements out read-only so that every
  // change comes back through here, from one of its own operations.
  return const_cast<XmlNode&>(record);
}

void PackageDocument::MoveRow(int from, int destination) {
  Notify(&DocumentListener::RecordsAboutToBeMoved, from, 1, destination);
  // In the tree, a record moving up goes before the record of the destination row; the records it
  // passes moving down go before it instead. Elements between the records keep their places
  // next to the records that do not move, as with neighbours swapped one step at a time.
  const XmlNode* record = rows_[from].Record;
  XmlNode* parent = Writable(*record).Parent();
  auto moveBefore = [parent](const XmlNode* node, const XmlNode* target) {
    std::unique_ptr<XmlNode> taken = parent->TakeChild(node);
    parent->InsertChild(static_cast<size_t>(parent->IndexOf(target)), std::move(taken));
  };
  if (destination < from) {
    moveBefore(record, rows_[destination].Record);
  } else {
    for (int i = from + 1; i < destination; ++i) moveBefore(rows_[i].Record, record);
  }

  const int to = destination > from ? destination - 1 : destination;
  RecordRow row = std::move(rows_[from]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(row));
  if (from < static_cast<int>(thumbnails_.size()) && to < static_cast<int>(thumbnails_.size())) {
    Thumbnail thumbnail = std::move(thumbnails_[from]);
    thumbnails_.erase(thumbnails_.begin() + from);
    thumbnails_.insert(thumbnails_.begin() + to, std::move(thumbnail));
  }
  Notify(&DocumentListener::RecordsMoved, from, 1, destination);
}

bool PackageDocument::MoveRecords(std::vector<int> rows, int destination) {
  std::erase_if(rows, [this](int row) { return row < 0 || row >= RowCount(); });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty() || destination < 0 || destination > RowCount()) return false;
  const std::vector<const XmlNode*> order = RecordOrder();
  std::vector<const XmlNode*> records;
  for (int row : rows) records.push_back(rows_[row].Record);
  // The record in the panel stays there: moving keeps every record, so it is still the one shown.
  bool moved = false;
  // The rows above the destination, nearest first, each going just above the one moved before
  // it; then the rows below, nearest first, each just below the one before. Order is kept.
  int before = destination;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it >= destination) continue;
    if (*it != before - 1) {
      MoveRow(*it, before);
      moved = true;
    }
    --before;
  }
  int after = destination;
  for (int row : rows) {
    if (row < destination) continue;
    if (row != after) {
      MoveRow(row, after);
      moved = true;
    }
    ++after;
  }
  if (!moved) return false;
  SetModified();
  CommandDone(std::make_unique<MoveRecordsCommand>(
      CompareOrders(order, RecordOrder(), std::move(records)), RecordMove::Other));
  return true;
}

void PackageDocument::MoveRecord(int from, int to) {
  const std::vector<const XmlNode*> before = RecordOrder();
  const XmlNode* moved = rows_[from].Record;
  MoveRow(from, to < from ? to : to + 1);
  {
    GuardScope guard(suppressListDraw_);
    view_.ScrollToRow(to);
    SelectOnly(to);
  }
  SetModified();
  CommandDone(std::make_unique<MoveRecordsCommand>(CompareOrders(before, RecordOrder(), {moved}),
                                                   to < from ? RecordMove::Up : RecordMove::Down));
}

void PackageDocument::MoveRecordUp() {
  if (!CanMoveUp()) return;
  const int row = SelectedRow();
  MoveRecord(row, row - 1);
}

void PackageDocument::MoveRecordDown() {
  if (!CanMoveDown()) return;
  const int row = SelectedRow();
  MoveRecord(row, row + 1);
}

std::string PackageDocument::AllExpressionsText() const {
  std::string text;
  for (size_t i = 0; i < rows_.size(); ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d: ", static_cast<int>(i));
    if (i > 0) text += '\n';
    text += number;
    if (const XmlNode* expression = rows_[i].Record->FindChild(kExpressionElement))
      text += expression->Value();
  }
  return text;
}

void PackageDocument::ToggleAllExpressions(bool down) {
  allExpressions_ = down;
  if (!down) {
    view_.SetAllExpressionsView(false, {});
    if (SelectedCount() == 1) ShowEditor();
    return;
  }
  view_.SetAllExpressionsView(true, {});
  CommitRecord();
  view_.SetAllExpressionsView(true, AllExpressionsText());
}

void PackageDocument::CloseAllExpressions() {
  if (!allExpressions_) return;
  allExpressions_ = false;
  view_.SetAllExpressionsView(false, {});
}

}  // namespace gp
