/*
 * Turns a package's records into a list of problems, each tied to a row or, for damage in the
 * file, to the package as a whole. CheckPackage first brings the expression set up to date, then
 * builds a Checker, whose constructor searches the ordinary lines for all records at once. Run
 * then goes down the rows, testing expression, images and name, and appends what it finds to one
 * shared list. Rows index the records, the set's entries and the per-record findings alike, so
 * these must have the same length and order.
 */
#include "analysis/package_check.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "analysis/expression_set.h"
#include "analysis/ordinary_lines.h"
#include "analysis/package_matcher.h"
#include "analysis/replacement.h"
#include "editing/anim_images.h"
#include "platform/codepage/code_page.h"
#include "platform/gif/gif_error.h"
#include "platform/gif/gif_structure.h"
#include "storage/package_damage.h"

namespace gp::analysis {
namespace {

struct KindInfo {
  ProblemKind kind;
  std::string_view id;
  std::string_view caption;
};

// AllProblemKinds hands out the kinds in the order of these rows, and Info and KindFromId search
// them, so a new ProblemKind needs a row here.
constexpr KindInfo kKinds[] = {
    {ProblemKind::kDamagedFile, "damaged-file", "Damaged file"},
    {ProblemKind::kExpression, "expression", "Expressions that do not compile"},
    {ProblemKind::kPasteText, "paste-text", "Paste texts their own expression does not match"},
    {ProblemKind::kConflict, "conflict", "Paste texts another record takes first"},
    {ProblemKind::kOrdinaryText, "ordinary-text", "Expressions firing in ordinary text"},
    {ProblemKind::kSlowExpression, "slow-expression", "Expressions too slow to search"},
    {ProblemKind::kImageIndex, "image-index", "Static images outside the strip"},
    {ProblemKind::kGifUnreadable, "gif-unreadable", "Animated images that cannot be read"},
    {ProblemKind::kGifSize, "gif-size", "Animated images outside 8x8 to 64x64"},
    {ProblemKind::kNoImage, "no-image", "Records with neither image"},
    {ProblemKind::kDuplicateName, "duplicate-name", "Duplicate names"},
};

// A kind without a row gets the first row, so a caller always receives an id and a caption.
const KindInfo& Info(ProblemKind kind) {
  for (const KindInfo& info : kKinds)
    if (info.kind == kind) return info;
  return kKinds[0];
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string RecordRef(int row, const std::string& name) {
  return "record " + std::to_string(row) + " " + Quoted(name);
}

// Takes the size from the logical screen that WalkGif reports, not from a frame.
class WalkedGifReader : public GifReader {
 public:
  Size Read(std::string_view gif) const override {
    const GifInfo info = WalkGif(gif);
    // A GIF can be walked to its end and still show nothing, so zero frames counts as unreadable;
    // CheckGif puts this message into the problem's text.
    if (info.Frames.empty()) throw EGifError("The GIF holds no frames");
    return {info.ScreenWidth, info.ScreenHeight};
  }
};

// The records that can take a paste text away from a record: in the record's protocol, those
// without a protocol and those of the same one; a record without a protocol meets them all. One
// flag per record, made once per protocol.
class Competitors {
 public:
  Competitors(const ExpressionSet& set, const CodePage& page) : set_(set), page_(page) {}

  // The key is the protocol in the page's upper case, so "icq" and "ICQ" share one list of flags.
  // That relies on RecordsForProtocol choosing the same records for protocols that differ only in
  // letter case.
  const std::vector<uint8_t>& For(const std::string& proto) {
    std::string key;
    for (char c : proto) key += static_cast<char>(page_.ToUpper(static_cast<uint8_t>(c)));
    auto found = cache_.find(key);
    if (found == cache_.end()) {
      std::vector<uint8_t> flags(static_cast<size_t>(set_.Size()), 0);
      for (int record : RecordsForProtocol(set_, proto, page_))
        flags[static_cast<size_t>(record)] = 1;
      // The returned reference stays good while other protocols are added, because an
      // unordered_map does not move its elements when it grows.
      found = cache_.emplace(key, std::move(flags)).first;
    }
    return found->second;
  }

 private:
  const ExpressionSet& set_;
  const CodePage& page_;
  std::unordered_map<std::string, std::vector<uint8_t>> cache_;
};

// What the ordinary lines show about each record: on how many it fires, where first, and the
// line on which its search ran out of budget. Every line is searched once for all records.
struct OrdinaryFindings {
  std::vector<int> lines;          // per record: how many lines it fires on
  std::vector<Replacement> first;  // per record: its span in the first of them
  std::vector<int> firstLine;      // per record: that line
  std::vector<uint8_t> gaveUp;     // per record: a search ran out of budget
  std::vector<int> gaveUpLine;

  // The findings keep indexes into text rather than copies, so the caller must hold on to the same
  // lines to quote them later.
  OrdinaryFindings(PackageMatcher& matcher, int records, const std::vector<std::string>& text)
      : lines(static_cast<size_t>(records), 0),
        first(static_cast<size_t>(records)),
        firstLine(static_cast<size_t>(records), -1),
        gaveUp(static_cast<size_t>(records), 0),
        gaveUpLine(static_cast<size_t>(records), -1) {
    for (int k = 0; k < static_cast<int>(text.size()); ++k) {
      // The same flags go into each call, so a record that ran out of budget on one line is not
      // searched on the later ones. Its count then covers just the lines up to that point.
      for (const Replacement& hit : matcher.Firing(text[static_cast<size_t>(k)], &gaveUp)) {
        const auto r = static_cast<size_t>(hit.record);
        if (lines[r]++ == 0) {
          first[r] = hit;
          firstLine[r] = k;
        }
      }
      // A flag stays set once raised, so the test for a negative gaveUpLine keeps the line that
      // raised it from being overwritten by later ones.
      for (size_t r = 0; r < gaveUp.size(); ++r)
        if (gaveUp[r] != 0 && gaveUpLine[r] < 0) gaveUpLine[r] = k;
    }
  }
};

// One run over one package. It keeps references to the records, set, facts and options, which must
// outlive it, and gifs_ may refer to its own walkedGifs_, so a copy would still read through the
// original's reader.
class Checker {
 public:
  Checker(const std::vector<Record>& records, ExpressionSet& set, const PackageFacts& facts,
          const CodePage& page, const CheckOptions& options)
      : records_(records),
        set_(set),
        facts_(facts),
        options_(options),
        competitors_(set, page),
        gifs_(options.gifs != nullptr ? *options.gifs : walkedGifs_) {
    // One search of the lines answers both questions, where a record fires and where it runs out
    // of budget, so either kind being on is enough to need it. CheckOrdinaryText and CheckSlow
    // read ordinary_ without testing it and may run only under the same condition.
    if (On(ProblemKind::kOrdinaryText) || On(ProblemKind::kSlowExpression)) {
      ordinaryLines_ = OrdinaryLines(page);
      ordinary_.emplace(set.Matcher(), set.Size(), ordinaryLines_);
    }
  }

  // Gives its list away at the end, so a Checker can be run once.
  std::vector<Problem> Run() {
    if (On(ProblemKind::kDamagedFile))
      for (const std::string& warning : facts_.fileWarnings)
        Add(-1, ProblemKind::kDamagedFile, warning);
    std::map<std::string, int> firstWithName;
    for (int row = 0; row < static_cast<int>(records_.size()); ++row) {
      CheckExpression(row);
      CheckImages(row);
      if (On(ProblemKind::kDuplicateName)) {
        const std::string& name = records_[static_cast<size_t>(row)].name;
        // emplace leaves an existing entry alone, so later rows are compared with the first holder
        // of the name: with the same name in rows 2, 5 and 9, both 5 and 9 point to row 2. Names
        // must be equal byte for byte, and two empty names count as equal.
        auto [first, isNew] = firstWithName.emplace(name, row);
        if (!isNew)
          Add(row, ProblemKind::kDuplicateName, "Same name as " + RecordRef(first->second, name));
      }
      const int done = row + 1;
      // The max keeps a progressEvery of 0 from dividing by zero. The last record also reports, so
      // 600 records at the default of 256 give calls at 256, 512 and 600; an empty package gives
      // none.
      if (options_.progress && (done % std::max(1, options_.progressEvery) == 0 ||
                                done == static_cast<int>(records_.size())))
        if (!options_.progress(done, static_cast<int>(records_.size()), problems_)) break;
    }
    return std::move(problems_);
  }

 private:
  bool On(ProblemKind kind) const { return options_.off.count(kind) == 0; }

  void Add(int row, ProblemKind kind, std::string text) {
    problems_.push_back({row, kind, std::move(text)});
  }

  void CheckExpression(int row) {
    const Record& record = records_[static_cast<size_t>(row)];
    // Without a compiled expression there is nothing to search with, so the record gets this one
    // problem at most and the paste text, ordinary text and slowness checks are left out.
    if (!set_.At(row).Compiles()) {
      if (On(ProblemKind::kExpression))
        Add(row, ProblemKind::kExpression,
            record.expression.empty() ? "Expression is empty"
                                      : "Expression does not compile: " + set_.At(row).error);
      return;
    }
    bool slowOnPaste = false;
    CheckPasteText(row, record, slowOnPaste);
    if (On(ProblemKind::kOrdinaryText)) CheckOrdinaryText(row);
    if (On(ProblemKind::kSlowExpression)) CheckSlow(row, record, slowOnPaste);
  }

  // Searches the paste text with the record alone and then, if that covers it whole, with its
  // competitors. slow is set when the record's own search runs out of budget, for CheckSlow to
  // report afterwards.
  void CheckPasteText(int row, const Record& record, bool& slow) {
    const std::string& paste = record.pasteText;
    if (paste.empty()) return;
    // The slowness check needs this search too, even when neither paste-text problem is wanted.
    if (!On(ProblemKind::kPasteText) && !On(ProblemKind::kConflict) &&
        !On(ProblemKind::kSlowExpression))
      return;
    PackageMatcher& matcher = set_.Matcher();
    const std::vector<Replacement> own = matcher.ReplaceOne(paste, row, 1, &slow);
    // Only a first span over the entire paste text counts. If the text is ":-)" and the expression
    // takes ":-", the span is 0 with length 2 instead of 3, and the problem quotes ":-".
    const bool whole =
        !own.empty() && own[0].start == 0 && own[0].length == static_cast<int>(paste.size());
    if (!whole) {
      if (!On(ProblemKind::kPasteText)) return;
      if (own.empty()) {
        Add(row, ProblemKind::kPasteText,
            "Expression does not match the paste text " + Quoted(paste));
      } else {
        Add(row, ProblemKind::kPasteText,
            "Expression matches only " + Quoted(paste.substr(own[0].start, own[0].length)) +
                " of the paste text " + Quoted(paste));
      }
      return;
    }
    if (!On(ProblemKind::kConflict)) return;
    // Asks who takes the start of the paste text when the competitors join in. On equal starts the
    // lower row wins: if row 5 matches ":-)" and row 2 matches ":-", row 2 comes first and row 5
    // gets the problem, but with the ":-" record in row 8 row 5 keeps its text.
    const std::vector<Replacement> first =
        matcher.Replace(paste, &competitors_.For(record.proto), 1);
    if (first.empty() || first[0].record == row) return;
    const Replacement& other = first[0];
    Add(row, ProblemKind::kConflict,
        "Paste text " + Quoted(paste) + " shows " +
            RecordRef(other.record, records_[static_cast<size_t>(other.record)].name) +
            " first (it takes " + Quoted(paste.substr(other.start, other.length)) + ")");
  }

  void CheckOrdinaryText(int row) {
    const auto r = static_cast<size_t>(row);
    // Counts lines, not hits within them. A record firing on 4 lines quotes the first and adds "
    // and in 3 more".
    const int fired = ordinary_->lines[r];
    if (fired == 0) return;
    const Replacement& hit = ordinary_->first[r];
    const std::string& line = ordinaryLines_[static_cast<size_t>(ordinary_->firstLine[r])];
    std::string text = "Fires on " + Quoted(line.substr(hit.start, hit.length)) +
                       " in the ordinary text " + Quoted(line);
    if (fired > 1) text += " and in " + std::to_string(fired - 1) + " more";
    Add(row, ProblemKind::kOrdinaryText, std::move(text));
  }

  // An expression whose search runs out of budget replaces nothing there, for the client's
  // users as here, and holds up every line it is searched in meanwhile.
  void CheckSlow(int row, const Record& record, bool slowOnPaste) {
    // The line is -1 when no search of the ordinary lines ran out. A record gets at most one
    // slowness problem, and the paste text is named before an ordinary line.
    const int line = ordinary_->gaveUpLine[static_cast<size_t>(row)];
    if (slowOnPaste) {
      Add(row, ProblemKind::kSlowExpression,
          "Search takes too long on the paste text " + Quoted(record.pasteText));
    } else if (line >= 0) {
      Add(row, ProblemKind::kSlowExpression,
          "Search takes too long on the ordinary text " +
              Quoted(ordinaryLines_[static_cast<size_t>(line)]));
    }
  }

  void CheckImages(int row) {
    const Record& record = records_[static_cast<size_t>(row)];
    const int strip = facts_.stripCount;
    // An index of -1 stands for no static image, so only lower values are wrong whatever the
    // strip. With a strip of 20 images 19 is the last good index, with 0 images any index from 0
    // up is outside, and with an unknown strip there is no upper limit.
    const bool indexOutside = record.imageIndex < -1 || (strip >= 0 && record.imageIndex >= strip);
    if (indexOutside && On(ProblemKind::kImageIndex))
      Add(row, ProblemKind::kImageIndex,
          "Static image " + std::to_string(record.imageIndex) + " is outside the strip (" +
              std::to_string(strip) + (strip == 1 ? " image)" : " images)"));
    if (!record.gif.empty()) CheckGif(row, record.gif);
    // An index outside the strip shows nothing, so it does not count as an image. Index 40 in a
    // strip of 20, with no GIF, gives both an image-index and a no-image problem.
    const bool hasStatic = record.imageIndex >= 0 && !indexOutside;
    if (!hasStatic && record.gif.empty() && On(ProblemKind::kNoImage))
      Add(row, ProblemKind::kNoImage, "Record has neither a static nor an animated image");
  }

  void CheckGif(int row, const std::string& gif) {
    // Reading the GIF is the costly part, so it is skipped when neither of its two problems is
    // wanted.
    if (!On(ProblemKind::kGifUnreadable) && !On(ProblemKind::kGifSize)) return;
    GifReader::Size size;
    try {
      size = gifs_.Read(gif);
    } catch (const std::exception& e) {
      if (On(ProblemKind::kGifUnreadable))
        Add(row, ProblemKind::kGifUnreadable,
            std::string("Animated image cannot be read: ") + e.what());
      return;
    }
    if (!GifSizeAcceptable(size.width, size.height) && On(ProblemKind::kGifSize))
      Add(row, ProblemKind::kGifSize,
          "Animated image is " + std::to_string(size.width) + "x" + std::to_string(size.height) +
              "; it must be from 8x8 to 64x64");
  }

  const std::vector<Record>& records_;
  ExpressionSet& set_;
  const PackageFacts& facts_;
  const CheckOptions& options_;
  Competitors competitors_;
  WalkedGifReader walkedGifs_;
  const GifReader& gifs_;
  std::vector<std::string> ordinaryLines_;
  std::optional<OrdinaryFindings> ordinary_;  // when ordinary text or slowness is looked for
  std::vector<Problem> problems_;
};

}  // namespace

// Built from the table at the first call and kept for the life of the program, so the reference
// can be held.
const std::vector<ProblemKind>& AllProblemKinds() {
  static const std::vector<ProblemKind> kinds = [] {
    std::vector<ProblemKind> all;
    for (const KindInfo& info : kKinds) all.push_back(info.kind);
    return all;
  }();
  return kinds;
}

std::string_view KindId(ProblemKind kind) { return Info(kind).id; }

std::string_view KindCaption(ProblemKind kind) { return Info(kind).caption; }

// The id must match exactly, letter case included; an unknown one gives nullopt, for the caller to
// reject.
std::optional<ProblemKind> KindFromId(std::string_view id) {
  for (const KindInfo& info : kKinds)
    if (info.id == id) return info.kind;
  return std::nullopt;
}

// The question is repeated before each detail, so two details give two warnings that can be read
// on their own. No details give no warnings.
std::vector<std::string> FileWarnings(const PackageDamage& damage) {
  std::vector<std::string> warnings;
  for (const std::string& detail : damage.details)
    warnings.push_back(std::string(damage.Question()) + ": " + detail);
  return warnings;
}

std::vector<Problem> CheckPackage(const std::vector<Record>& records, ExpressionSet& set,
                                  const PackageFacts& facts, const CodePage& page,
                                  const CheckOptions& options) {
  // This has to come first: the Checker's constructor already searches with the set's matcher, and
  // its checks look entries up by the rows of these records.
  set.Update(records);
  return Checker(records, set, facts, page, options).Run();
}

}  // namespace gp::analysis
