// Appending records made elsewhere: the document's side of theme imports and of records made
// from picture files.
#include "guard_scope.h"
#include "package_document.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"

namespace gp {

void PackageDocument::AppendRecords(const std::function<void(TXMLDataBase&, TImageList&)>& append,
                                    std::optional<StripSize> emptyStrip) {
  if (!dataBase_) return;
  SetModified();
  if (emptyStrip && ilEmotions.Count() == 0) {
    GuardScope guard(suppressChanges_);
    Write32BitIcons(*dataBase_, true);
    RecreateImageList(true);
    ilEmotions.SetWidth(emptyStrip->Width);
    ilEmotions.SetHeight(emptyStrip->Height);
  }
  append(*dataBase_, ilEmotions);
  FillRecordList();
  RebuildThumbnails();
  view_.RelayoutRows();
}

}  // namespace gp
