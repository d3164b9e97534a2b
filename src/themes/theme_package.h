#pragma once
// Where themes meet a package: the records an import makes go into the tree and the strip, and
// an export reads the package's records as plain fields.

#include <vector>

#include "storage/package_file.h"

class ImageList;
class XmlDataFile;
class XmlNode;

namespace gp {

struct ThemeImport;

// Appends the import's pictures to the strip (they have its size already) and one record
// element per imported record after the package's records, each with Expression, PasteText,
// Proto and Image (its GIF, if any) and the ImageIndex of its picture. Returns the new elements.
std::vector<XmlNode*> AppendThemeImport(XmlDataFile& package, ImageList& strip,
                                        const ThemeImport& import);

// Every record of the package, in document order.
std::vector<RecordFields> PackageThemeRecords(const XmlDataFile& package);

}  // namespace gp
