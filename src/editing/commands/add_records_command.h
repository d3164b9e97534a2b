#pragma once
// Add Record, Import Records and Add Records: rows appended at the end, with the strip images
// that came with them (and the empty strip made anew for them, if any). Undone, the records and
// images wait here until they go back.

#include <string>
#include <vector>

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

inline constexpr const char* kAddRecordText = "Add Record";
inline constexpr const char* kImportRecordsText = "Import Records";
// Records made elsewhere: from a theme or from picture files.
inline constexpr const char* kAddRecordsText = "Add Records";

class AddRecordsCommand : public DocumentCommand {
 public:
  // Rows firstRow .. firstRow + rows - 1 and strip images firstImage .. firstImage + images - 1
  // went in; `strip` holds the strip they replaced when an empty one was made anew for them
  // (OtherStrip null when the strip stayed).
  AddRecordsCommand(std::string text, int firstRow, int rows, int firstImage, int images,
                    SettingsEdit strip = {});
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  std::vector<int> rows_;
  int firstImage_;
  int images_;
  TakenRecords records_;
  TakenImages taken_;
  SettingsEdit strip_;
};

}  // namespace gp
