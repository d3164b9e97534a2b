#pragma once
// Where themes meet a package: the records an import makes go into the tree and the strip, and
// an export reads the package's records as plain fields.

#include <string>
#include <vector>

class TImageList;
class TXMLDataBase;
class TvelXMLNode;

namespace gp {

struct ThemeImport;

// Appends the import's pictures to the strip (they have its size already) and one record
// element per imported record after the package's records, each with Expression, PasteText,
// Proto and Image (its GIF, if any) and the ImageIndex of its picture. Returns the new elements.
std::vector<TvelXMLNode*> AppendThemeImport(TXMLDataBase& package, TImageList& strip,
                                            const ThemeImport& import);

// A record as stored (code-page bytes).
struct ThemeRecordFields {
  std::string Name;
  std::string Expression;
  std::string PasteText;
  std::string Proto;
  int ImageIndex = -1;  // -1 when missing or not an integer
  std::string Gif;      // the decoded bytes of the animated image; empty when none
};

ThemeRecordFields ReadThemeRecordFields(const TvelXMLNode& record);
// Every record of the package, in document order.
std::vector<ThemeRecordFields> PackageThemeRecords(const TXMLDataBase& package);

}  // namespace gp
