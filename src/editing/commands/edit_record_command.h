#pragma once
// Edit Record and Choose Image: the values a commit from the panel, or a static image chosen for
// the current record, wrote into the record, and those it had before.

#include <string>

#include "editing/commands/document_command.h"
#include "editing/document_edits.h"

namespace gp {

inline constexpr const char* kEditRecordText = "Edit Record";
inline constexpr const char* kChooseImageText = "Choose Image";

class EditRecordCommand : public DocumentCommand {
 public:
  EditRecordCommand(std::string text, const XmlNode& record, RecordValues before,
                    RecordValues after);
  void Undo(PackageDocument& document) override;
  void Redo(PackageDocument& document) override;

 private:
  const XmlNode& record_;
  RecordValues before_;
  RecordValues after_;
};

}  // namespace gp
