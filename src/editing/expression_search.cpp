/*
 * Rewrites the line breaks of sample text and steps through the entries of an expression's first
 * match. Search sets the current index, the stepping methods move it between 0 and
 * SubExprMatchCount(), and StatusText reads it together with the error state. SetExpression clears
 * the error but leaves the index alone.
 */
#include "editing/expression_search.h"

#include <exception>

namespace gp {

CrLfSample::CrLfSample(std::string_view text) {
  bytes_.reserve(text.size() + text.size() / 8);
  offsets_.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    // Taken before the byte is appended: "a\nb" gives offsets 0, 1, 3 and, from the final push, 4.
    offsets_.push_back(static_cast<int>(bytes_.size()));
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Already the pair: each of its bytes keeps its own place.
      offsets_.push_back(static_cast<int>(bytes_.size()) + 1);
      bytes_ += "\r\n";
      ++i;
    } else if (c == '\r' || c == '\n') {
      bytes_ += "\r\n";
    } else {
      bytes_ += c;
    }
  }
  offsets_.push_back(static_cast<int>(bytes_.size()));
}

std::string SampleWithLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // Skips the LF of a pair, so CR CR LF becomes two breaks, not three.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

void ExpressionSearch::SetExpression(std::string expression) {
  engine_.SetExpression(std::move(expression));
  failed_ = false;
  error_.clear();
}

bool ExpressionSearch::Search(std::string_view sample) {
  // Reset before Exec, so an exception leaves no entry of an earlier match current.
  matchIndex_ = -1;
  failed_ = false;
  error_.clear();
  try {
    if (!engine_.Exec(sample)) return false;
  } catch (const std::exception& error) {
    failed_ = true;
    error_ = error.what();
    throw;
  }
  matchIndex_ = 0;
  return true;
}

MatchEntry ExpressionSearch::Entry(int i) const {
  MatchEntry entry;
  entry.pos = engine_.MatchPos(i);
  entry.len = engine_.MatchLen(i);
  entry.text = engine_.Match(i);
  return entry;
}

void ExpressionSearch::First() {
  if (matchIndex_ >= 0) matchIndex_ = 0;
}

void ExpressionSearch::Prev() {
  if (CanStepBack()) --matchIndex_;
}

void ExpressionSearch::Next() {
  if (CanStepForward()) ++matchIndex_;
}

void ExpressionSearch::Last() {
  if (matchIndex_ >= 0) matchIndex_ = SubExprMatchCount();
}

std::string ExpressionSearch::StatusText() const {
  // Tested first, because a failed search also leaves the index at -1.
  if (failed_) return error_;
  if (matchIndex_ < 0) return kNoMatches;
  if (SubExprMatchCount() < 0) return {};  // nothing searched yet
  // Both numbers count the whole match: index 0 with two sub-expressions reads "match 1 of 3".
  return "match " + std::to_string(matchIndex_ + 1) + " of " +
         std::to_string(SubExprMatchCount() + 1);
}

}  // namespace gp
