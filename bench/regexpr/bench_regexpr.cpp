// Searching chat lines with emoticon expressions, as the messaging client does with a package:
// 200 expressions in the style of real records, each compiled once and run over 10,000 lines
// (every occurrence, as a replacement needs), beside PCRE2's interpreter on the same work.
// Also one expression searched repeatedly through ever longer texts, which should cost time in
// proportion to the text as in PCRE2, and the cost of compiling as expressions grow, which should
// stay linear.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/regexpr/reg_expr.h"

namespace {

// splitmix64: the same expressions and lines on every run and machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // The state steps by an odd constant, so it takes all 2^64 values before it repeats; the lines
    // below scramble a copy and leave the state itself alone.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must be above zero: zero would divide by zero, and a negative n would turn
  // into a huge unsigned divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // Below(100) gives 0 to 99, so Chance(30) holds for the 30 values 0 to 29; 0 is never true and
  // 100 always is.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    // The list must not be empty, since its size becomes the divisor in Below. The reference
    // points into the list.
    return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  uint64_t state_;
};

// Escapes what is special in both dialects.
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Only characters special outside a character class are escaped, so "-" stays bare. The result
    // must therefore not be put inside brackets.
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

const std::vector<std::string> kEyes = {":", ";", "=", "8", "B", "X", "x", ">:", ":'"};
// Already expression syntax, so Face adds these as they stand, while kEyes, kNoses and kMouths
// hold plain text that has to pass through Literal.
const std::vector<std::string> kEyeClasses = {"[:;=]", "[:=]", "[xX]", "[8B]"};
const std::vector<std::string> kNoses = {"-", "o", "'", "^", "~"};
const std::vector<std::string> kMouths = {")", "(", "D", "P", "p", "O", "o", "|", "/",
                                          "*", "]", "[", "@", "$", "S", "3", "b", "\\"};
const std::vector<std::string> kMouthClasses = {"[pP]",   "[dD]",   "[oO0]",   "[sS$]",
                                                "[)\\]]", "[(\\[]", "[/\\\\]", "[|lI]"};
const std::vector<std::string> kWords = {
    "hug", "facepalm", "rofl", "lol",  "kiss",   "beer",  "wink",  "angry", "cool",  "bye",
    "yes", "no",       "ok",   "wave", "coffee", "heart", "sleep", "sick",  "devil", "angel"};

// One face: eyes, an optional nose, a mouth, sometimes repeated.
std::string Face(Random& rnd) {
  // Each choice consumes numbers from the shared generator, so adding, removing or reordering a
  // draw here changes every later expression as well, and figures from before and after can't be
  // compared.
  std::string out = rnd.Chance(30) ? rnd.Pick(kEyeClasses) : Literal(rnd.Pick(kEyes));
  if (rnd.Chance(60)) {
    out += rnd.Chance(25) ? "[-o]" : Literal(rnd.Pick(kNoses));
    // Every nose is a single character, escaped or not, or one class, so the "?" covers the whole
    // nose.
    if (rnd.Chance(70)) out += "?";
  }
  out += rnd.Chance(30) ? rnd.Pick(kMouthClasses) : Literal(rnd.Pick(kMouths));
  // One draw settles both forms: 0 appends "+", 1 appends "{1,3}" and the other eight leave the
  // face as it is. The quantifier binds to the mouth only, because each mouth is one character,
  // one escape or one class.
  int repeat = rnd.Below(10);
  if (repeat == 0) out += "+";
  if (repeat == 1) out += "{1,3}";
  return out;
}

// For the word "hug" the four forms are (?i)\*hug\*, \*(hug|hugs)\*, (?i)\bhug\b and
// \(h\)|\{hug\}. Between them they exercise case folding, a group, word boundaries and a plain
// alternation.
std::string WordEmoticon(Random& rnd) {
  const std::string& word = rnd.Pick(kWords);
  switch (rnd.Below(4)) {
    case 0:
      return "(?i)\\*" + word + "\\*";
    case 1:
      // The shorter word comes first, so on "*hugs*" the first branch matches "hug", fails at the
      // closing star and the matcher has to go back for the second branch.
      return "\\*(" + word + "|" + word + "s)\\*";
    case 2:
      return "(?i)\\b" + word + "\\b";
    default:
      return "\\(" + word.substr(0, 1) + "\\)|\\{" + word + "\\}";
  }
}

std::vector<std::string> Expressions(int count) {
  Random rnd(20261222);
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) {
    if (rnd.Chance(15)) {
      out.push_back(WordEmoticon(rnd));
      continue;
    }
    std::string expr = Face(rnd);
    // Zero to three further faces, so an expression of this kind has one to four alternatives.
    for (int alternatives = rnd.Below(4); alternatives > 0; --alternatives) {
      expr += '|';
      expr += Face(rnd);
    }
    out.push_back(expr);
  }
  return out;
}

// Some ordinary words hold pieces of faces: an expression of ":" followed by "3" matches inside
// "12:30". Matches thus come from more than the smileys below.
const std::vector<std::string> kChatWords = {
    "hi",      "hello", "how",  "are",   "you",  "today", "I",        "think",  "that", "is",
    "a",       "good",  "idea", "see",   "at",   "12:30", "ok",       "thanks", "re:",  "the",
    "meeting", "was",   "long", "lol",   "what", "do",    "we",       "need",   "for",  "dinner",
    "(brb)",   "beer?", "wait", "-",     "...",  "maybe", "tomorrow", "x2",     "100%", "[link]",
    "nice",    "pic",   "so",   "funny", "yes",  "no",    "haha",     "well",   "then", "bye"};
const std::vector<std::string> kSmileys = {":)",    ":-)", ";)",  ":D", ":-P",  "=)",        ":(",
                                           ":'(",   "XD",  "8-)", "<3", ":-*",  ">:(",       ":o",
                                           "*hug*", ":-|", "B)",  ":$", ":-\\", "*facepalm*"};

std::vector<std::string> ChatLines(int count) {
  Random rnd(42);
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) {
    std::string line;
    // Three to 17 words, each with a 6 percent chance of being a smiley instead.
    for (int words = 3 + rnd.Below(15); words > 0; --words) {
      if (!line.empty()) line += ' ';
      line += rnd.Chance(6) ? rnd.Pick(kSmileys) : rnd.Pick(kChatWords);
    }
    if (rnd.Chance(30)) line += rnd.Chance(50) ? "!" : "?";
    out.push_back(line);
  }
  return out;
}

const std::vector<std::string>& BenchExpressions() {
  // Built on the first call, which main makes before any benchmark runs, so the making of
  // expressions and lines isn't timed and both libraries get the same ones.
  static const std::vector<std::string> e = Expressions(200);
  return e;
}
const std::vector<std::string>& BenchLines() {
  static const std::vector<std::string> l = ChatLines(10000);
  return l;
}

// PCRE2 options that give this dialect's defaults (s on, $ only at the very end).
constexpr uint32_t kPcreOptions = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;

pcre2_code* PcreCompile(const std::string& expr) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The length is passed explicitly, so the expression needs no terminating zero.
  // pcre2_jit_compile is not called on the result, which keeps pcre2_match on the interpreter. The
  // caller owns the code and releases it with pcre2_code_free.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expr.data()), expr.size(),
                                   kPcreOptions, &error, &offset, nullptr);
  if (code == nullptr) throw std::runtime_error("PCRE2 does not compile " + expr);
  return code;
}

// Every match of every expression in every line: a count and a position checksum.
struct Tally {
  uint64_t matches = 0;
  // A sum, so the order of matches doesn't matter; it wraps around at 64 bits the same way for
  // both sides.
  uint64_t checksum = 0;
};

// The engines are not const because Exec leaves the search position in the object and ExecNext,
// which takes no text, goes on from there.
Tally SearchOurs(std::vector<RegExpr>& engines, const std::vector<std::string>& lines) {
  Tally t;
  for (RegExpr& re : engines)
    for (const std::string& line : lines)
      for (bool ok = re.Exec(line); ok; ok = re.ExecNext()) {
        ++t.matches;
        t.checksum += static_cast<uint64_t>(re.MatchPos(0) * 31 + re.MatchLen(0));
      }
  return t;
}

Tally SearchPcre(const std::vector<pcre2_code*>& codes, const std::vector<std::string>& lines) {
  Tally t;
  // Room for 16 offset pairs, of which only the first, the whole match, is read. With more groups
  // than pairs pcre2_match returns 0, which the loop still counts as a match; a negative result
  // ends the line.
  pcre2_match_data* data = pcre2_match_data_create(16, nullptr);
  for (pcre2_code* code : codes)
    for (const std::string& line : lines) {
      PCRE2_SIZE from = 0;
      auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
      // Like the engine, an empty text holds no match.
      while (!line.empty() && from <= line.size() &&
             pcre2_match(code, subject, line.size(), from, 0, data, nullptr) >= 0) {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        ++t.matches;
        // PCRE2 offsets start at 0 and MatchPos at 1, hence the added one. A match from offset 3
        // to 5 adds 4 * 31 + 2 = 126 on either side.
        t.checksum += (ov[0] + 1) * 31 + (ov[1] - ov[0]);
        // An empty match would be found again at the same place forever, so the search moves on by
        // one byte. After an empty match at the end of a 5-byte line, from is 6 and the loop
        // condition stops before PCRE2 sees an offset beyond the text.
        from = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
      }
    }
  pcre2_match_data_free(data);
  return t;
}

std::vector<RegExpr> OurEngines() {
  std::vector<RegExpr> engines(BenchExpressions().size());
  for (size_t k = 0; k < engines.size(); ++k) {
    engines[k].SetExpression(BenchExpressions()[k]);
    // Compiled here so that the search benchmarks don't time it.
    engines[k].Compile();
  }
  return engines;
}

std::vector<pcre2_code*> PcreCodes() {
  std::vector<pcre2_code*> codes;
  for (const std::string& e : BenchExpressions()) codes.push_back(PcreCompile(e));
  return codes;
}

void BM_SearchEngine(benchmark::State& state) {
  std::vector<RegExpr> engines = OurEngines();
  Tally t;
  for (auto _ : state) {
    t = SearchOurs(engines, BenchLines());
    benchmark::DoNotOptimize(t);
  }
  state.counters["matches"] = static_cast<double>(t.matches);
  state.counters["checksum"] = static_cast<double>(t.checksum);
}
BENCHMARK(BM_SearchEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SearchPcre2(benchmark::State& state) {
  std::vector<pcre2_code*> codes = PcreCodes();
  Tally t;
  for (auto _ : state) {
    t = SearchPcre(codes, BenchLines());
    benchmark::DoNotOptimize(t);
  }
  state.counters["matches"] = static_cast<double>(t.matches);
  state.counters["checksum"] = static_cast<double>(t.checksum);
  for (pcre2_code* c : codes) pcre2_code_free(c);
}
BENCHMARK(BM_SearchPcre2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A long text searched again and again from the end of the previous match, with an expression
// one of whose first bytes never occurs: the work must grow with the text, not with its square.
const char kRepeatedExpression[] = ":\\)|;\\)";

std::string RepeatedText(int64_t size) {
  static const std::string piece = ":) hello there ";
  std::string text;
  // The loop overshoots by less than one piece, so this avoids regrowth. For 10,000 bytes, 667
  // pieces of 15 make 10,005, and the resize cuts the last five; the final ":)" survives, giving
  // 667 matches.
  text.reserve(static_cast<size_t>(size) + piece.size());
  while (static_cast<int64_t>(text.size()) < size) text += piece;
  text.resize(static_cast<size_t>(size));
  return text;
}

void RepeatedSizes(benchmark::internal::Benchmark* b) {
  // The largest text is 240 times the smallest: linear work grows by that factor, quadratic work
  // by 57,600.
  for (int64_t size : {10'000, 40'000, 160'000, 640'000, 2'400'000}) b->Arg(size);
  b->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
}

void BM_RepeatedEngine(benchmark::State& state) {
  const std::string text = RepeatedText(state.range(0));
  RegExpr re;
  re.SetExpression(kRepeatedExpression);
  re.Compile();
  std::vector<RegExpr> engine{re};
  Tally t;
  for (auto _ : state) {
    // The braces build a new vector with a copy of the text inside the timed part. The PCRE2 twin
    // does the same and the copying is linear, so neither the comparison nor the fit is upset.
    t = SearchOurs(engine, {text});
    benchmark::DoNotOptimize(t);
  }
  state.counters["matches"] = static_cast<double>(t.matches);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RepeatedEngine)->Apply(RepeatedSizes);

void BM_RepeatedPcre2(benchmark::State& state) {
  const std::string text = RepeatedText(state.range(0));
  std::vector<pcre2_code*> code{PcreCompile(kRepeatedExpression)};
  Tally t;
  for (auto _ : state) {
    t = SearchPcre(code, {text});
    benchmark::DoNotOptimize(t);
  }
  state.counters["matches"] = static_cast<double>(t.matches);
  state.SetComplexityN(state.range(0));
  pcre2_code_free(code[0]);
}
BENCHMARK(BM_RepeatedPcre2)->Apply(RepeatedSizes);

// (a+)+b over 30 "a"s and no "b": a byte every match needs is missing, which ends the search
// before any backtracking (PCRE2 calls it the required code unit).
const char kNestedExpression[] = "(a+)+b";

void BM_NestedEngine(benchmark::State& state) {
  RegExpr re;
  re.SetExpression(kNestedExpression);
  const std::string text(30, 'a');
  bool found = false;
  for (auto _ : state) {
    try {
      // Running out of the matching budget counts as not found, so the benchmark finishes instead
      // of ending on the exception.
      found = re.Exec(text);
    } catch (const ERegExprBudget&) {
      found = false;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_NestedEngine)->Unit(benchmark::kMicrosecond);

void BM_NestedPcre2(benchmark::State& state) {
  pcre2_code* code = PcreCompile(kNestedExpression);
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  const std::string text(30, 'a');
  for (auto _ : state) {
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                               data, nullptr);
    benchmark::DoNotOptimize(rc);
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
}
BENCHMARK(BM_NestedPcre2)->Unit(benchmark::kMicrosecond);

// An alternation of faces about `length` characters long.
std::string LongExpression(int64_t length) {
  Random rnd(7);
  std::string expr = Face(rnd);
  // The seed is fixed, so a shorter expression is a prefix of a longer one. The length is checked
  // only between faces and may be overshot, which is why the compile benchmarks report expr.size()
  // as N and not the requested length.
  while (static_cast<int64_t>(expr.size()) < length) {
    expr += '|';
    expr += Face(rnd);
  }
  return expr;
}

void BM_CompileEngine(benchmark::State& state) {
  const std::string expr = LongExpression(state.range(0));
  RegExpr re;
  for (auto _ : state) {
    re.SetExpression(expr);
    re.Compile();
  }
  state.SetComplexityN(static_cast<int64_t>(expr.size()));
}
BENCHMARK(BM_CompileEngine)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);

void BM_CompilePcre2(benchmark::State& state) {
  const std::string expr = LongExpression(state.range(0));
  // Releasing the code is part of the timed work here, and keeps repeated compiles from piling up
  // memory.
  for (auto _ : state) pcre2_code_free(PcreCompile(expr));
  state.SetComplexityN(static_cast<int64_t>(expr.size()));
}
BENCHMARK(BM_CompilePcre2)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);

// Prints the search-time ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Median, deviation and the complexity rows are aggregates too; letting them through would
      // mix them with times.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      // Built from the function name and argument alone, as in "BM_RepeatedEngine/10000", without
      // suffixes such as the minimum time, so twins differ only in "Engine" and "Pcre2".
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      // Has to come before times_[name], which creates the entry and would make every name look
      // already seen.
      if (times_.find(name) == times_.end()) order_.push_back(name);
      Mean& m = times_[name];
      if (run.run_type == Run::RT_Iteration) {
        m.sum += run.GetAdjustedRealTime();
        ++m.count;
      } else if (run.aggregate_name == "mean") {
        // Times are in the benchmark's own unit, so both twins must be registered with the same
        // one for the ratio to hold.
        m.mean = run.GetAdjustedRealTime();
        m.count = static_cast<int>(run.repetitions);
      }
    }
  }
  // One line per engine benchmark that has a PCRE2 twin of the same name and argument.
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const std::string& name : order_) {
      const Mean& ours = times_[name];
      size_t at = name.find("Engine");
      if (at == std::string::npos) continue;
      // Works on a copy of the name; 6 is the length of "Engine". Looking twins up only at the end
      // means that the order of the runs doesn't matter.
      auto pcre = times_.find(std::string(name).replace(at, 6, "Pcre2"));
      if (pcre == times_.end()) continue;
      std::printf("%s, engine / PCRE2 (no JIT), mean of %d runs: %.2f\n", name.c_str(), ours.count,
                  ours.Value() / pcre->second.Value());
    }
  }

 private:
  struct Mean {
    double sum = 0;
    double mean = -1;  // from the mean aggregate, when there is one
    int count = 0;
    // An entry is made only for a timed run or a mean, and both set count, so the division has a
    // divisor.
    double Value() const { return mean >= 0 ? mean : sum / count; }
  };
  std::map<std::string, Mean> times_;
  std::vector<std::string> order_;  // as they ran
};

}  // namespace

int main(int argc, char** argv) {
  // Both sides must find the same matches, or the comparison means nothing.
  std::vector<RegExpr> engines = OurEngines();
  // This check comes before the options are read, so it covers all the expressions even when a
  // filter selects a single benchmark.
  std::vector<pcre2_code*> codes = PcreCodes();
  Tally ours = SearchOurs(engines, BenchLines());
  Tally pcre = SearchPcre(codes, BenchLines());
  for (pcre2_code* c : codes) pcre2_code_free(c);
  {
    RegExpr re;
    re.SetExpression(kRepeatedExpression);
    std::vector<RegExpr> engine{re};
    std::vector<pcre2_code*> code{PcreCompile(kRepeatedExpression)};
    const std::vector<std::string> text{RepeatedText(160'000)};
    Tally a = SearchOurs(engine, text), b = SearchPcre(code, text);
    pcre2_code_free(code[0]);
    // Added to the same totals, so one comparison covers the chat lines and the long text.
    ours.matches += a.matches;
    ours.checksum += a.checksum;
    pcre.matches += b.matches;
    pcre.checksum += b.checksum;
  }
  std::printf(
      "matches: engine %llu, PCRE2 %llu%s\n", static_cast<unsigned long long>(ours.matches),
      static_cast<unsigned long long>(pcre.matches),
      ours.matches == pcre.matches && ours.checksum == pcre.checksum ? " (same)" : " (DIFFERENT)");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A difference doesn't stop the benchmarks; it shows in the exit code, where a script can notice
  // it.
  return ours.matches == pcre.matches && ours.checksum == pcre.checksum ? 0 : 1;
}
