#pragma once
// Where a command's text goes: the program's standard output or error, or a string in tests.
// Not a std::ostream on purpose: building any stream builds the C++ locale and all its facets,
// about 0.4 MiB of memory touched by a run that formats nothing but plain numbers.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system/system.h"

namespace gp {

class TextOut {
 public:
  virtual ~TextOut() = default;
  virtual void Write(std::string_view text) = 0;
  // Passes on what is held back, so that Failed() knows how the writing went.
  virtual void Flush() {}
  virtual bool Failed() const { return false; }
};

inline TextOut& operator<<(TextOut& out, std::string_view text) {
  out.Write(text);
  return out;
}

inline TextOut& operator<<(TextOut& out, char c) {
  out.Write(std::string_view(&c, 1));
  return out;
}

// Numbers in plain decimal, as the C locale writes them.
template <std::integral Number>
requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) TextOut& operator<<(
    TextOut& out, Number n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  return out;
}

// Where a command reads its input from (a chat log for try): standard input, or a string in tests.
class TextIn {
 public:
  virtual ~TextIn() = default;
  // The next piece of the input; false at its end.
  virtual bool Read(std::string& chunk) = 0;
};

class StandardTextIn final : public TextIn {
 public:
  bool Read(std::string& chunk) override { return sys::ReadStandardInput(chunk); }
};

class StringTextIn final : public TextIn {
 public:
  explicit StringTextIn(std::string text) : text_(std::move(text)) {}
  bool Read(std::string& chunk) override {
    chunk = std::move(text_);
    text_.clear();
    return !chunk.empty();
  }

 private:
  std::string text_;
};

// The program's standard output or error, as the platform writes them.
class StandardTextOut final : public TextOut {
 public:
  explicit StandardTextOut(sys::StandardStream stream) : stream_(stream) {}
  void Write(std::string_view text) override { sys::WriteStandard(stream_, text); }
  void Flush() override { failed_ = !sys::FlushStandard(stream_) || failed_; }
  bool Failed() const override { return failed_; }

 private:
  sys::StandardStream stream_;
  bool failed_ = false;
};

// Everything written, kept for the caller to read.
class StringTextOut final : public TextOut {
 public:
  void Write(std::string_view text) override { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gp
