#pragma once
// What one change to the package touched, kept so that the change can be taken back and made
// again to the byte. The undoable commands (editing/commands/) keep these, and the document's
// inverse operations (package_document_undo.cpp) take them back. Nothing here copies the
// package: each edit holds only what its change took out or overwrote, so a long history of a
// large package stays small.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/imagelist/image_list.h"
#include "platform/imagelist/pixel_image.h"
#include "storage/setting_value.h"
#include "storage/xml_tree.h"

namespace gp {

// A record's values as the editing panel commits them. The ImageIndex attribute is kept as
// stored (none: the record has no attribute), so that taking a change back gives the same text.
struct RecordValues {
  std::string Name;
  std::string Expression;
  std::string PasteText;
  std::string Proto;
  std::optional<SettingValue> ImageIndex;

  friend bool operator==(const RecordValues&, const RecordValues&) = default;
};

// A record taken out of the tree, with its place and its row's thumbnail.
struct TakenRecord {
  int Row = 0;               // its row in the record list
  std::size_t Position = 0;  // its place among dataroot's children
  std::unique_ptr<XmlNode> Element;
  PixelImage Thumbnail;
};
// In row order; rows and positions are those the records had before the first of them went.
using TakenRecords = std::vector<TakenRecord>;

// Strip images taken out, exactly as the strip held them, and where they stood.
struct TakenImages {
  int First = 0;
  std::vector<ImageList::Entry> Images;
};

// Records' ImageIndex attributes as stored, for the changes that renumber or reset them.
struct StoredImageIndex {
  const XmlNode* Record = nullptr;
  std::optional<SettingValue> Value;
};
using StoredImageIndexes = std::vector<StoredImageIndex>;

// A record's animated image as stored: its Image element's text and CDATA mark (no element at
// all: Present false), and its row's thumbnail.
struct StoredAnimImage {
  bool Present = false;
  std::string Value;
  bool CData = false;
  PixelImage Thumbnail;
};

// The places of dataroot's children that a move changed: at `Position`, `Before` stood there
// before the move and `After` after it. A move of one row touches two or three places, not the
// whole list.
struct OrderChange {
  struct Place {
    std::size_t Position = 0;
    const XmlNode* Before = nullptr;
    const XmlNode* After = nullptr;
  };
  std::vector<Place> Places;
  // The records the user moved, which stay selected.
  std::vector<const XmlNode*> Moved;
};

// The places where two orders of the same children differ; `moved` as given.
OrderChange CompareOrders(const std::vector<const XmlNode*>& before,
                          const std::vector<const XmlNode*>& after,
                          std::vector<const XmlNode*> moved);

// What DataFile Settings changes: the package's name, notes and author, the 32bit_Icons setting
// as stored (none: the package has no such setting).
struct StoredSettings {
  std::string Name;
  std::string Notes;
  std::string Author;
  std::optional<SettingValue> Icons32;
};

struct SettingsEdit {
  StoredSettings Before;
  StoredSettings After;
  // A size or colour-depth change empties the strip: the strip it replaced, whole (swapped in
  // and out, never copied), every record's ImageIndex before the change (the records shown on
  // the emptied strip lose theirs, also after it) and those the change itself reset.
  std::unique_ptr<ImageList> OtherStrip;
  StoredImageIndexes IndexesBefore;
  StoredImageIndexes IndexesAfter;
};

}  // namespace gp
