// An XML data file: a file name and the tree with the top-level elements dataroot, lists and
// settings. Settings are children of settings, keyed by name. Knows nothing about packages.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "storage/setting_value.h"
#include "storage/xml_tree.h"

namespace gp {
// The text every data file is created from when its file does not exist (37 characters).
inline constexpr std::string_view kStandardSkeleton = "<dataroot />\n\r<lists />\n\r<settings />";
}  // namespace gp

class XmlDataFile {
 public:
  // Reads fileName when that file exists (adding missing top-level elements, not rewriting the
  // file); otherwise reads skeleton and, when fileName is not empty, saves it there at once.
  // Throws gp::FileOpenError, gp::FileCreateError or gp::ListIndexError (a file without any
  // token; one whose first token a NUL byte cut off reads as holding nothing, and the tree's
  // ReadDamage says where the NUL stood).
  explicit XmlDataFile(std::string fileName, std::string_view skeleton = gp::kStandardSkeleton);
  XmlDataFile(const XmlDataFile&) = delete;
  XmlDataFile& operator=(const XmlDataFile&) = delete;

  const std::string& FileName() const { return fileName_; }
  XmlTree& Tree() { return *tree_; }
  const XmlTree& Tree() const { return *tree_; }
  // Never null; valid for the life of the object. A data file read through a const reference
  // gives its top-level elements for reading only.
  XmlNode* DataRoot() { return dataRoot_; }
  const XmlNode* DataRoot() const { return dataRoot_; }
  XmlNode* Lists() { return lists_; }
  const XmlNode* Lists() const { return lists_; }
  XmlNode* Settings() { return settings_; }
  const XmlNode* Settings() const { return settings_; }
  // The top-level elements that the file read at creation lacked and that were added empty, in
  // the order dataroot, lists, settings; none for a data file made from the skeleton.
  const std::vector<std::string>& AddedTopLevel() const { return addedTopLevel_; }

  // When a child of Settings is named key: value := its Value (as text) and true; otherwise false
  // and value untouched.
  bool FindSetting(std::string_view key, SettingValue& value) const;
  // The stored text when found, otherwise def as given.
  SettingValue ReadSetting(std::string_view key, const SettingValue& def) const;
  // Replaces the first setting of that key in place, or appends a new one. Nothing goes to disk.
  void WriteSetting(std::string_view key, const SettingValue& value);

  // Saves to fileName (when not empty, it becomes FileName) or else to FileName, as
  // gp::fs::SaveFile does. With backup the previous file ends up under the name with extension
  // ".bak" (an older .bak is deleted), and a backup that cannot be made stops the save. Throws
  // gp::NoFileAssignedError when there is no name, gp::FileCreateError when writing fails; then
  // neither the file nor its .bak has changed.
  void Save(const std::string& fileName = {}, bool backup = false);
  // Save with the text written to the file in chunks while it is made (gp::fs::SaveFile with a
  // TextWriter): the same file, without holding a copy of its whole text.
  void SaveStreamed(const std::string& fileName = {}, bool backup = false);
  // Both, saved as those options say (gp::fs::SaveOptions), with what the save did beyond saving.
  gp::fs::SaveResult Save(const std::string& fileName, const gp::fs::SaveOptions& options,
                          bool streamed);

 private:
  std::string fileName_;
  std::unique_ptr<XmlTree> tree_;
  XmlNode* dataRoot_ = nullptr;
  XmlNode* lists_ = nullptr;
  XmlNode* settings_ = nullptr;
  std::vector<std::string> addedTopLevel_;
};

// Node functions used by the editing code everywhere.

// FindChild, or a new empty child of that name. Never null.
XmlNode* GetOrAddChild(XmlNode& node, std::string_view name);
// The attribute's value as stored, or def when there is none.
SettingValue ReadAttribute(const XmlNode& node, std::string_view name, const SettingValue& def);
// Replaces the first attribute of that name, keeping the type of value, or adds one.
void WriteAttribute(XmlNode& node, std::string_view name, const SettingValue& value);
// Value := text form of value when it differs exactly; true when it changed.
bool UpdateValue(XmlNode& node, const SettingValue& value);
