#pragma once
// Opening a package file the way the editor opens it, shared by the commands.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "image_list.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"

namespace gp {

class CodePage;
struct CliContext;
struct PackageDamage;

struct OpenedPackage {
  std::unique_ptr<TXMLDataBase> dataBase;
  TPackageSettings settings;
  // The image size the settings give (25 when missing or not a number).
  int settingsWidth = kDefaultImageSize;
  int settingsHeight = kDefaultImageSize;
  // The editor's strip: its size from the settings until a stored stream replaces it.
  TImageList strip;
  // The record elements under dataroot, in document order.
  std::vector<TvelXMLNode*> records;
};

// Reads an existing package file: settings, then (when readStrip) the image strip from
// lists/images, which is added empty when missing; every record gets its Proto child, as the
// editor's record list gives it one. Unlike opening a data file, a missing file is an error here,
// never created. A file that looks damaged is read all the same, with WarnIfDamaged. Throws the
// storage and image-list errors.
std::unique_ptr<OpenedPackage> OpenPackage(const std::string& fileName, bool readStrip,
                                           CliContext& context);

// When damage.Any(): "grinpack: warning: FILE: <question>" and the details, one an indented line,
// on the error stream, and the run is marked to end with exit code 3.
void WarnIfDamaged(CliContext& context, const std::string& fileName, const PackageDamage& damage);

// One record's fields as stored (code-page bytes).
struct RecordFields {
  std::string name;
  std::string expression;
  std::string pasteText;
  std::string proto;
  int imageIndex = -1;  // -1 when missing or not an integer
  std::string gif;      // the decoded bytes of the animated image; empty when none
};
RecordFields ReadRecordFields(const TvelXMLNode& record);

// Package text for the terminal: UTF-8 through the code page, with control characters, and
// backslashes, written as escapes (\r, \n, \t, \\, \xNN) so that one record stays on one line.
std::string EscapedText(const CodePage& codePage, std::string_view bytes);
// Package text for the terminal with its line breaks kept (CR LF, CR or LF become "\n").
std::string MultiLineText(const CodePage& codePage, std::string_view bytes);

}  // namespace gp
