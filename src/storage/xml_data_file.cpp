#include "storage/xml_data_file.h"

#include "storage/file_system.h"
#include "storage/storage_errors.h"

XmlNode* GetOrAddChild(XmlNode& node, std::string_view name) {
  if (XmlNode* child = node.FindChild(name)) return child;
  return node.AddChild(std::string(name), std::string());
}

SettingValue ReadAttribute(const XmlNode& node, std::string_view name, const SettingValue& def) {
  if (const XmlAttribute* attribute = node.FindAttribute(name)) return attribute->Value();
  return def;
}

void WriteAttribute(XmlNode& node, std::string_view name, const SettingValue& value) {
  if (XmlAttribute* attribute = node.FindAttribute(name))
    attribute->SetValue(value);
  else
    node.AddAttribute(std::string(name), value);
}

bool UpdateValue(XmlNode& node, const SettingValue& value) {
  std::string text = value.Text();
  if (text == node.Value()) return false;
  node.SetValue(std::move(text));
  return true;
}

XmlDataFile::XmlDataFile(std::string fileName, std::string_view skeleton)
    : fileName_(std::move(fileName)),
      tree_(std::make_unique<XmlTree>("XMLDataBase", nullptr, std::string())) {
  if (!fileName_.empty() && gp::fs::FileExists(fileName_)) {
    try {
      tree_->LoadFromFile(fileName_);
    } catch (const std::bad_alloc&) {
      // The file's text is bounded in size, its tree is not: say whose tree did not fit.
      throw gp::OutOfMemoryError(fileName_, "its text");
    } catch (const gp::ListIndexError&) {
      // A NUL before the first token leaves no text, but the file is not empty: it is damaged
      // (zeroed by a crash, or not text at all), and the tree's damage report says so. Reading
      // it as holding nothing lets the caller name it as damaged like any other.
      if (tree_->ReadDamage().nulOffset == gp::TextDamage::kNone) throw;
    }
    auto topLevel = [this](std::string_view name) {
      if (XmlNode* found = tree_->FindChild(name)) return found;
      addedTopLevel_.emplace_back(name);
      return tree_->AddChild(std::string(name), std::string());
    };
    dataRoot_ = topLevel("dataroot");
    lists_ = topLevel("lists");
    settings_ = topLevel("settings");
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

bool XmlDataFile::FindSetting(std::string_view key, SettingValue& value) const {
  const XmlNode* setting = settings_->FindChild(key);
  if (!setting) return false;
  value = SettingValue(setting->Value());
  return true;
}

SettingValue XmlDataFile::ReadSetting(std::string_view key, const SettingValue& def) const {
  SettingValue value = def;
  FindSetting(key, value);
  return value;
}

void XmlDataFile::WriteSetting(std::string_view key, const SettingValue& value) {
  if (XmlNode* setting = settings_->FindChild(key))
    setting->SetValue(value);
  else
    settings_->AddChild(std::string(key), value);
}

void XmlDataFile::Save(const std::string& fileName, bool backup) {
  gp::fs::SaveOptions options;
  options.backup = backup;
  Save(fileName, options, false);
}

void XmlDataFile::SaveStreamed(const std::string& fileName, bool backup) {
  gp::fs::SaveOptions options;
  options.backup = backup;
  Save(fileName, options, true);
}

gp::fs::SaveResult XmlDataFile::Save(const std::string& fileName,
                                     const gp::fs::SaveOptions& options, bool streamed) {
  if (!fileName.empty()) fileName_ = fileName;
  if (fileName_.empty()) throw gp::NoFileAssignedError();
  if (!streamed) return gp::fs::SaveFile(fileName_, tree_->GetText(), options);
  return gp::fs::SaveFile(
      fileName_, [this](gp::ChunkedSink& sink) { tree_->WriteText(sink); }, options);
}
