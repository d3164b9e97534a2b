#pragma once
// The history's commands on records: an edit committed from the panel (or a static image chosen
// for the record), records added or imported, records removed, records moved.

#include <vector>

#include "ui/document_command.h"

// Edit Record and Choose Image: the record's values before and after.
class EditRecordCommand : public DocumentCommand {
 public:
  EditRecordCommand(gp::PackageDocument& document, const QString& text, const XmlNode& record,
                    gp::RecordValues before, gp::RecordValues after);

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  const XmlNode& record_;
  gp::RecordValues before_;
  gp::RecordValues after_;
};

// Add Record, Import Records and Add Records: rows appended at the end, with the strip images
// that came with them (and the empty strip made anew for them, if any). Undone, the records and
// images wait here until they go back.
class AddRecordsCommand : public DocumentCommand {
 public:
  AddRecordsCommand(gp::PackageDocument& document, const QString& text, int firstRow, int rows,
                    int firstImage, int images, gp::SettingsEdit strip = {});

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  std::vector<int> rows_;
  int firstImage_;
  int images_;
  gp::TakenRecords records_;
  gp::TakenImages taken_;
  gp::SettingsEdit strip_;
};

// Remove Records: the records, with their places and thumbnails, wait here until Undo.
class RemoveRecordsCommand : public DocumentCommand {
 public:
  RemoveRecordsCommand(gp::PackageDocument& document, gp::TakenRecords records);

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  std::vector<int> rows_;
  gp::TakenRecords records_;
};

// Move Record Up, Move Record Down, Move Records: the places of the tree that changed.
class MoveRecordsCommand : public DocumentCommand {
 public:
  MoveRecordsCommand(gp::PackageDocument& document, gp::OrderChange change, gp::RecordMove how);

 protected:
  void Undo(gp::PackageDocument& document) override;
  void Redo(gp::PackageDocument& document) override;

 private:
  gp::OrderChange change_;
};
