// Base64 (standard alphabet, "=" padding, no line breaks) with a lenient decoder that by default
// discards every character outside the alphabet first. Results are codes, never exceptions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Base64 {
 public:
  static constexpr int kOk = 0;
  static constexpr int kValueTooLarge = 1;     // encoding; never occurs
  static constexpr int kInvalidCharacter = 2;  // a data character outside the alphabet
  static constexpr int kBadLength = 3;         // length not a multiple of 4
  static constexpr int kMisplacedPadding = 4;  // "=" before the last one or two characters
  static constexpr int kBadPadding = 5;        // third character of the last group "=", fourth not

  // Affects only decoding.
  bool IgnoreInvalid = true;

  // text := Base64 of bytes. Always kOk.
  int Encode(std::string_view bytes, std::string& text) const;
  // bytes := the decoded bytes; on a failure code they hold what was decoded before the fault
  // (nothing for kBadLength).
  int Decode(std::string_view text, std::string& bytes) const;
  // The same into a buffer of at least MaxDecodedSize(text.size()) bytes, none of which need be
  // set beforehand; size := how many of them the bytes fill.
  int Decode(std::string_view text, char* bytes, std::size_t& size) const;
  static constexpr std::size_t MaxDecodedSize(std::size_t textSize) { return textSize / 4 * 3 + 3; }
  // Only the alphabet's characters and "=", in order.
  static std::string StripInvalid(std::string_view text);
};
