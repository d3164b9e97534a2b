#pragma once
// Records made in place for the analysis tests, and the code page they run in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysed_record.h"
#include "analysis/expression_set.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"

namespace gp::analysis::testing {

struct R {
  std::string name;
  std::string expression;
  std::string proto = {};
  std::string pasteText = {};
  int imageIndex = 0;
  std::string gif = {};
};

// Keys are stable per position, as a package's elements are while it is open.
inline std::vector<Record> MakeRecords(const std::vector<R>& specs) {
  static const char keys[512] = {};
  std::vector<Record> records;
  for (size_t i = 0; i < specs.size(); ++i) {
    Record r;
    r.key = &keys[i];
    r.name = specs[i].name;
    r.expression = specs[i].expression;
    r.proto = specs[i].proto;
    r.pasteText = specs[i].pasteText;
    r.imageIndex = specs[i].imageIndex;
    r.gif = specs[i].gif;
    records.push_back(std::move(r));
  }
  return records;
}

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPage_ = ActiveCodePage().Number();
    SetActiveCodePage(1252);
  }
  void TearDown() override { SetActiveCodePage(savedPage_); }

  const CodePage& Page() const { return ActiveCodePage(); }
  std::string WordChars() const {
    return WithCodePageLetters(std::string(RegExpr::kBaseWordChars), Page());
  }

 private:
  int savedPage_ = 0;
};

}  // namespace gp::analysis::testing
