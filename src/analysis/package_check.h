#pragma once
// Everything in a package that the client would get wrong or an author would only find by
// chatting: expressions that do not compile, paste texts that do not turn back into their
// picture, expressions that fire inside ordinary text, images that are missing or broken,
// duplicate names, and what the reader found damaged in the file.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysed_record.h"

namespace gp {
class CodePage;
struct PackageDamage;
}  // namespace gp

namespace gp::analysis {

class ExpressionSet;

// In the order the check lists them for one record. Each has an id for the command line and a
// caption for the window's switches.
enum class ProblemKind {
  kDamagedFile,
  kExpression,
  kPasteText,
  kConflict,
  kOrdinaryText,
  kSlowExpression,
  kImageIndex,
  kGifUnreadable,
  kGifSize,
  kNoImage,
  kDuplicateName,
};

const std::vector<ProblemKind>& AllProblemKinds();
// "damaged-file", "expression", "paste-text", "conflict", "ordinary-text", "slow-expression",
// "image-index", "gif-unreadable", "gif-size", "no-image", "duplicate-name".
std::string_view KindId(ProblemKind kind);
std::optional<ProblemKind> KindFromId(std::string_view id);
// For example "Expressions that do not compile".
std::string_view KindCaption(ProblemKind kind);

struct Problem {
  int record = -1;  // the record's row, from 0; -1 for the package as a whole
  ProblemKind kind = ProblemKind::kExpression;
  std::string text;  // code-page bytes (it quotes names and texts of the package)
};

// The size of a GIF as the editor measures it (its logical screen); throws with the message the
// user sees when the data cannot be read. The window hands in its own decoder, which also reads
// the pixels; without one the check walks the GIF's blocks.
class GifReader {
 public:
  virtual ~GifReader() = default;
  struct Size {
    int width = 0, height = 0;
  };
  virtual Size Read(std::string_view gif) const = 0;
};

struct PackageFacts {
  int stripCount = -1;                    // images in the strip; -1: unknown, not checked
  std::vector<std::string> fileWarnings;  // what the reader found damaged, one text each
};

// The reader's findings as file warnings: the question the user was asked, then the finding.
std::vector<std::string> FileWarnings(const PackageDamage& damage);

struct CheckOptions {
  std::set<ProblemKind> off;  // kinds not looked for
  const GifReader* gifs = nullptr;
  // Called after every `progressEvery` records with how many are done, out of how many, and the
  // problems found so far; returning false stops the check, which then returns those problems.
  std::function<bool(int done, int total, const std::vector<Problem>& found)> progress;
  int progressEvery = 256;
};

// The records need their GIFs (ReadRecords with withGifs). Updates the set to the records.
// Problems come package first, then by record, each record's in kind order.
std::vector<Problem> CheckPackage(const std::vector<Record>& records, ExpressionSet& set,
                                  const PackageFacts& facts, const CodePage& page,
                                  const CheckOptions& options = {});

}  // namespace gp::analysis
