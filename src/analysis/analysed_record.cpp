/*
 * Turns record elements of the package tree into plain Record values, one for each input, so that
 * index i means the same record on both sides.
 */
#include "analysis/analysed_record.h"

#include "editing/anim_images.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/xml_tree.h"

namespace gp::analysis {

std::vector<Record> ReadRecords(const std::vector<const XmlNode*>& records, bool withGifs) {
  std::vector<Record> out;
  out.reserve(records.size());
  for (const XmlNode* node : records) {
    Record record;
    record.key = node;
    record.name = node->Value();
    record.expression = RecordChildValue(*node, kExpressionElement);
    record.pasteText = RecordChildValue(*node, kPasteTextElement);
    record.proto = RecordChildValue(*node, kProtoElement);
    record.imageIndex = RecordImageIndex(*node);
    // Without the flag gif stays empty, so an empty gif alone does not show that the record lacks
    // an image.
    if (withGifs) record.gif = RecordGifBytes(*node);
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace gp::analysis
