#pragma once
// What the try panel and the check list need from the window: the package's records as the
// analyses read them, their pictures, and a way to take the user to a record.

#include <QImage>
#include <string>
#include <vector>

#include "analysis/analysed_record.h"
#include "analysis/package_check.h"

namespace gp {

class AnalysisSource {
 public:
  virtual ~AnalysisSource() = default;
  // The record list's rows, in order; `withGifs` for the check.
  virtual std::vector<analysis::Record> AnalysedRecords(bool withGifs) const = 0;
  // The row's static image with its transparency; null when it has none.
  virtual QImage RecordStaticImage(int row) const = 0;
  // The row's animated image (GIF bytes); empty when it has none.
  virtual std::string RecordGif(int row) const = 0;
  // The protocol list behind the record's protocol field.
  virtual std::vector<std::string> Protocols() const = 0;
  // The strip's size and what was found damaged in the file.
  virtual analysis::PackageFacts Facts() const = 0;
  // Makes the row the one selected record, as a click on it in the list does.
  virtual void SelectRecord(int row) = 0;
};

// Package text in the active code page, for the screen.
QString PackageText(const std::string& bytes);

}  // namespace gp
