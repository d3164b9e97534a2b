#include "storage/xml_data_base.h"

#include "storage/file_system.h"
#include "storage/storage_errors.h"

TvelXMLNode* GetOrAddChild(TvelXMLNode& node, std::string_view name) {
  if (TvelXMLNode* child = node.FindChild(name)) return child;
  return node.AddChild(std::string(name), std::string());
}

TSettingValue ReadAttribute(const TvelXMLNode& node, std::string_view name,
                            const TSettingValue& def) {
  if (const TvelXMLAttribute* attribute = node.FindAttribute(name)) return attribute->Value();
  return def;
}

void WriteAttribute(TvelXMLNode& node, std::string_view name, const TSettingValue& value) {
  if (TvelXMLAttribute* attribute = node.FindAttribute(name))
    attribute->SetValue(value);
  else
    node.AddAttribute(std::string(name), value);
}

bool UpdateValue(TvelXMLNode& node, const TSettingValue& value) {
  std::string text = value.Text();
  if (text == node.Value()) return false;
  node.SetValue(std::move(text));
  return true;
}

TXMLDataBase::TXMLDataBase(std::string fileName, std::string_view skeleton)
    : fileName_(std::move(fileName)),
      tree_(std::make_unique<TvelXMLTree>("XMLDataBase", nullptr, std::string())) {
  if (!fileName_.empty() && gp::fs::FileExists(fileName_)) {
    tree_->LoadFromFile(fileName_);
    dataRoot_ = GetOrAddChild(*tree_, "dataroot");
    lists_ = GetOrAddChild(*tree_, "lists");
    settings_ = GetOrAddChild(*tree_, "settings");
  } else {
    tree_->SetText(skeleton);
    // The standard skeleton has all three; a skeleton without one still gets it, so the three
    // references are never empty.
    dataRoot_ = GetOrAddChild(*tree_, "dataroot");
    settings_ = GetOrAddChild(*tree_, "settings");
    lists_ = GetOrAddChild(*tree_, "lists");
    if (!fileName_.empty()) tree_->SaveToFile(fileName_);
  }
}

bool TXMLDataBase::FindSetting(std::string_view key, TSettingValue& value) const {
  const TvelXMLNode* setting = settings_->FindChild(key);
  if (!setting) return false;
  value = TSettingValue(setting->Value());
  return true;
}

TSettingValue TXMLDataBase::ReadSetting(std::string_view key, const TSettingValue& def) const {
  TSettingValue value = def;
  FindSetting(key, value);
  return value;
}

void TXMLDataBase::WriteSetting(std::string_view key, const TSettingValue& value) {
  if (TvelXMLNode* setting = settings_->FindChild(key))
    setting->SetValue(value);
  else
    settings_->AddChild(std::string(key), value);
}

void TXMLDataBase::Save(const std::string& fileName, bool backup) {
  if (!fileName.empty()) fileName_ = fileName;
  if (fileName_.empty()) throw gp::NoFileAssignedError();

  // The complete new text goes to a temporary file first: if that fails, neither the file nor its
  // backup has been touched.
  const std::string text = tree_->GetText();
  const std::string temp = gp::fs::WriteTempFileBeside(fileName_, text);

  if (backup && gp::fs::FileExists(fileName_)) {
    const std::string backupName = gp::fs::ChangeFileExt(fileName_, ".bak");
    // A file named like its own backup keeps no backup rather than deleting itself.
    if (backupName != fileName_) {
      // Failures here are not fatal: the save goes on without a backup. The older backup is
      // only moved aside until the file has taken its place, so that a file that cannot be
      // moved (the save then fails below) does not cost the backup that was there.
      const std::string aside = temp + ".bak";
      const bool movedAside =
          gp::fs::FileExists(backupName) && gp::fs::RenameFile(backupName, aside);
      if (!movedAside) gp::fs::RemoveFile(backupName);
      if (gp::fs::RenameFile(fileName_, backupName)) {
        if (movedAside) gp::fs::RemoveFile(aside);
      } else if (movedAside) {
        gp::fs::RenameFile(aside, backupName);
      }
    }
  }
  // Should this last step fail after the backup move, the previous content is in the .bak file.
  gp::fs::ReplaceWithTempFile(temp, fileName_);
}
