#include "analysis/analysed_record.h"

#include "editing/anim_images.h"
#include "storage/package_file.h"
#include "storage/package_format.h"
#include "storage/xml_tree.h"

namespace gp::analysis {
namespace {

std::string ChildValue(const TvelXMLNode& record, std::string_view name) {
  const TvelXMLNode* child = record.FindChild(name);
  return child != nullptr ? std::string(child->Value()) : std::string();
}

}  // namespace

std::vector<Record> ReadRecords(const std::vector<const TvelXMLNode*>& records, bool withGifs) {
  std::vector<Record> out;
  out.reserve(records.size());
  for (const TvelXMLNode* node : records) {
    Record record;
    record.key = node;
    record.name = node->Value();
    record.expression = ChildValue(*node, kExpressionElement);
    record.pasteText = ChildValue(*node, kPasteTextElement);
    record.proto = ChildValue(*node, kProtoElement);
    record.imageIndex = RecordImageIndex(*node);
    if (withGifs) record.gif = RecordGifBytes(*node);
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace gp::analysis
