#include "cli/package_reader.h"

#include <cstdio>
#include <ostream>

#include "cli/command.h"
#include "package_document.h"
#include "platform/codepage/code_page.h"
#include "storage/file_system.h"
#include "storage/package_damage.h"
#include "storage/storage_errors.h"

namespace gp {

std::unique_ptr<OpenedPackage> OpenPackage(const std::string& fileName, bool readStrip,
                                           CliContext& context) {
  // A data file created on a missing name writes the skeleton there; a read-only command must
  // neither do that nor report an empty package for a typing error.
  fs::RequireExistingFile(fileName);
  auto package = std::make_unique<OpenedPackage>();
  package->dataBase = std::make_unique<TXMLDataBase>(fileName);
  ReadPackageSettings(*package->dataBase, package->settings, package->strip);
  package->settingsWidth = package->strip.Width();
  package->settingsHeight = package->strip.Height();
  if (readStrip) ReadPackageImageStrip(*package->dataBase, package->strip);
  WarnIfDamaged(context, fileName, FindPackageDamage(*package->dataBase));
  for (const auto& child : package->dataBase->DataRoot()->Children()) {
    if (child->Name() != kRecordElement) continue;
    GetOrAddChild(*child, kProtoElement);
    package->records.push_back(child.get());
  }
  return package;
}

void WarnIfDamaged(CliContext& context, const std::string& fileName, const PackageDamage& damage) {
  if (!damage.Any()) return;
  context.sawDamage = true;
  context.err << "grinpack: warning: " << fileName << ": " << damage.Question() << '\n';
  for (const std::string& line : damage.details)
    context.err << "  " << EscapedText(context.codePage, line) << '\n';
}

RecordFields ReadRecordFields(const TvelXMLNode& record) {
  RecordFields fields;
  fields.name = record.Value();
  auto childValue = [&record](std::string_view name) {
    const TvelXMLNode* child = record.FindChild(name);
    return child != nullptr ? child->Value() : std::string();
  };
  fields.expression = childValue(kExpressionElement);
  fields.pasteText = childValue(kPasteTextElement);
  fields.proto = childValue(kProtoElement);
  fields.imageIndex = PackageDocument::RecordImageIndex(record);
  if (const TvelXMLNode* image = record.FindChild(kImageElement))
    fields.gif = ReadBinaryValue(*image);
  return fields;
}

std::string EscapedText(const CodePage& codePage, std::string_view bytes) {
  std::string escaped;
  escaped.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '\r':
        escaped += "\\r";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          escaped += hex;
        } else {
          escaped += codePage.ToUtf8(std::string_view(&ch, 1));
        }
    }
  }
  return escaped;
}

std::string MultiLineText(const CodePage& codePage, std::string_view bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines += '\n';
    } else {
      lines += bytes[i];
    }
  }
  return codePage.ToUtf8(lines);
}

}  // namespace gp
