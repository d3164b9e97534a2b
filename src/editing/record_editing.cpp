// The record list, the editing panel's show and commit, the record commands and the
// all-expressions text.

#include <cstdio>
#include <utility>

#include "guard_scope.h"
#include "package_document.h"
#include "platform/codepage/code_page.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"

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

int PackageDocument::RecordImageIndex(const TvelXMLNode& record) {
  return ReadAttribute(record, kImageIndexAttribute, TSettingValue(-1)).ToIntDef(-1);
}

int PackageDocument::SelectedCount() const {
  int n = 0;
  for (const RecordRow& row : rows_) n += row.Selected ? 1 : 0;
  return n;
}

int PackageDocument::SelectedRow() const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Selected) return static_cast<int>(i);
  return -1;
}

void PackageDocument::SetRowSelected(int row, bool selected) {
  if (row >= 0 && row < RowCount()) rows_[row].Selected = selected;
}

void PackageDocument::SetFocusedRow(int row) {
  focused_ = (row >= 0 && row < RowCount()) ? row : -1;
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
  view_.ProtocolListChanged();
}

void PackageDocument::ShowEditor() { view_.StartShowTimer(); }

void PackageDocument::HideEditor() {
  if (!allExpressions_) view_.ClearRecordDisplay();
  view_.StartHideTimer();
}

void PackageDocument::FillRecordList() {
  if (!dataBase_) return;
  rows_.clear();
  focused_ = -1;
  TvelXMLNode& root = *dataBase_->DataRoot();
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    TvelXMLNode* record = root.Child(i);
    if (record->Name() != kRecordElement) continue;
    rows_.push_back(RecordRow{record, record->Value(), false});
    AddProtocol(GetOrAddChild(*record, kProtoElement)->Value());
  }
  view_.RecordListChanged();
}

void PackageDocument::ShowRecord() {
  if (focused_ < 0 || focused_ >= RowCount() || SelectedCount() > 1) return;
  GuardScope guard(SuppressChanges);
  TvelXMLNode& record = *rows_[focused_].Record;
  CurrentRecord = &record;
  view_.SetInfoLabel(record.Value());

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
    WriteAttribute(record, kImageIndexAttribute, TSettingValue(-1));
    panel.ImageIndex = -1;
  }
  view_.WritePanel(panel);
  LoadAnimImage();
  ShowEditor();
}

void PackageDocument::CommitRecord() {
  if (!CurrentRecord) {
    HideEditor();
    return;
  }
  const PanelValues panel = view_.ReadPanel();
  AddProtocol(panel.Proto);

  TvelXMLNode& record = *CurrentRecord;
  bool changed = false;
  changed |= UpdateValue(record, panel.Name);
  changed |= UpdateValue(*GetOrAddChild(record, kExpressionElement), panel.Expression);
  changed |= UpdateValue(*GetOrAddChild(record, kPasteTextElement), panel.PasteText);
  changed |= UpdateValue(*GetOrAddChild(record, kProtoElement), panel.Proto);
  if (RecordImageIndex(record) != panel.ImageIndex) {
    WriteAttribute(record, kImageIndexAttribute, TSettingValue(panel.ImageIndex));
    changed = true;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    RecordRow& row = rows_[i];
    if (row.Record != &record) continue;
    // A row filled again since the name was typed (Move Up, Move Down) still shows the old one.
    if (row.Caption != record.Value()) {
      row.Caption = record.Value();
      view_.RowCaptionChanged(static_cast<int>(i));
    }
  }
  if (changed) SetModified();
  if (!allExpressions_) CurrentRecord = nullptr;
  HideEditor();
}

void PackageDocument::ListViewChange(int row) {
  if (SuppressChanges) return;
  if (row >= 0 && row < RowCount() && rows_[row].Selected && SelectedCount() == 1) {
    CommitRecord();
    ShowRecord();
  } else {
    // No commit here: the panel's texts reach the record at the next single selection.
    HideEditor();
  }
}

void PackageDocument::eNameChange(const std::string& text) {
  if (SuppressChanges || !CurrentRecord) return;
  SetModified();
  view_.SetInfoLabel(text);
  const int row = SelectedRow();
  if (row >= 0) {
    rows_[row].Caption = text;
    view_.RowCaptionChanged(row);
  }
}

void PackageDocument::RecordChange() {
  if (SuppressChanges || !CurrentRecord) return;
  SetModified();
}

void PackageDocument::cbProtoChange() { RecordChange(); }

void PackageDocument::eExpressionChange(const std::string& text) {
  // Emptying the field is not an edit by itself; the commit notices the empty text.
  if (!text.empty()) RecordChange();
}

void PackageDocument::SelectOnly(int row) {
  for (RecordRow& r : rows_) r.Selected = false;
  rows_[row].Selected = true;
  focused_ = row;
  view_.SelectionChanged();
  ListViewChange(row);
}

void PackageDocument::actnAddExecute() {
  if (!dataBase_) return;
  SetModified();
  TvelXMLNode* record =
      dataBase_->DataRoot()->AddChild(std::string(kRecordElement), kNewRecordName);
  GuardScope guard(SuppressListDraw);
  rows_.push_back(RecordRow{record, kNewRecordName, false});
  Thumbnails.emplace_back();
  view_.RecordListChanged();
  const int row = RowCount() - 1;
  view_.ScrollToRow(row);
  SelectOnly(row);
}

void PackageDocument::actnRemoveExecute() {
  if (!dataBase_ || SelectedCount() == 0) return;
  if (!prompts_.ConfirmRemove()) return;
  CommitRecord();
  SetModified();
  bool currentRemoved = false;
  {
    GuardScope suppress(SuppressChanges);
    GuardScope noDraw(SuppressListDraw);
    struct Finish {
      PackageDocument& doc;
      ~Finish() {
        doc.focused_ = -1;
        doc.UpdateAnimColumnSize();
        doc.view_.RecordListChanged();
      }
    } finish{*this};
    size_t i = 0;
    while (i < rows_.size()) {
      if (!rows_[i].Selected) {
        ++i;
        continue;
      }
      if (i < Thumbnails.size()) Thumbnails.erase(Thumbnails.begin() + static_cast<long>(i));
      TvelXMLNode* record = rows_[i].Record;
      if (record == CurrentRecord) currentRemoved = true;
      rows_.erase(rows_.begin() + static_cast<long>(i));
      if (TvelXMLNode* parent = record->Parent()) parent->DeleteChild(record);
    }
  }
  if (currentRemoved) CurrentRecord = nullptr;
}

void PackageDocument::MoveRecord(int from, int to) {
  if (from < static_cast<int>(Thumbnails.size()) && to < static_cast<int>(Thumbnails.size()))
    std::swap(Thumbnails[from], Thumbnails[to]);
  // Within one parent, moving a node to its neighbour's position swaps the two.
  if (to < from)
    rows_[from].Record->MoveToPositionOf(rows_[to].Record);
  else
    rows_[to].Record->MoveToPositionOf(rows_[from].Record);
  FillRecordList();
  {
    GuardScope guard(SuppressListDraw);
    view_.ScrollToRow(to);
    SelectOnly(to);
  }
  SetModified();
}

void PackageDocument::actnMoveUpExecute() {
  if (!CanMoveUp()) return;
  const int row = SelectedRow();
  MoveRecord(row, row - 1);
}

void PackageDocument::actnMoveDownExecute() {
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
    if (const TvelXMLNode* expression = rows_[i].Record->FindChild(kExpressionElement))
      text += expression->Value();
  }
  return text;
}

void PackageDocument::btnAllExprClick(bool down) {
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
