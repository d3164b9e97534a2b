// Appending records made elsewhere: the document's side of theme imports and of records made
// from picture files.
#include "editing/guard_scope.h"
#include "editing/package_document.h"
#include "storage/package_format.h"
#include "storage/xml_data_base.h"

namespace gp {

void PackageDocument::AppendRecords(const std::function<void(TXMLDataBase&, TImageList&)>& append,
                                    std::optional<StripSize> emptyStrip) {
  if (!dataBase_) return;
  SetModified();
  const int firstRow = RowCount();
  const int firstImage = ilEmotions_.Count();
  // A strip made anew keeps the one it replaced, for Undo, as a size change does.
  SettingsEdit strip;
  if (emptyStrip && ilEmotions_.Count() == 0) {
    strip.Before = CurrentSettings();
    GuardScope guard(suppressChanges_);
    Write32BitIcons(*dataBase_, true);
    strip.OtherStrip = std::make_unique<TImageList>();
    ilEmotions_.SwapContents(*strip.OtherStrip);
    RecreateImageList(true);
    ilEmotions_.SetWidth(emptyStrip->Width);
    ilEmotions_.SetHeight(emptyStrip->Height);
    strip.After = CurrentSettings();
  }
  append(*dataBase_, ilEmotions_);
  FillRecordList();
  RebuildThumbnails();
  if (recorder_)
    recorder_->RecordsAppended(firstRow, RowCount() - firstRow, firstImage,
                               ilEmotions_.Count() - firstImage, std::move(strip));
}

}  // namespace gp
