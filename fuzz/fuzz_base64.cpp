// The Base64 decoder on any text, strict and lenient, and the encoder's round trip.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "storage/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Base64 codec;

  // Lenient: the same as strict decoding of the text with the strays taken out.
  std::string lenient;
  const int lenientCode = codec.Decode(input, lenient);
  codec.IgnoreInvalid = false;
  std::string stripped;
  const int strippedCode = codec.Decode(Base64::StripInvalid(input), stripped);
  GP_FUZZ_CHECK(lenientCode == strippedCode);
  GP_FUZZ_CHECK(lenient == stripped);
  GP_FUZZ_CHECK(lenient.size() <= input.size() / 4 * 3 + 3);

  std::string strict;
  const int strictCode = codec.Decode(input, strict);
  GP_FUZZ_CHECK(strictCode >= Base64::kOk && strictCode <= Base64::kBadPadding);
  GP_FUZZ_CHECK(strict.size() <= input.size() / 4 * 3);

  // Any bytes survive encoding and decoding, either way of decoding.
  std::string text;
  GP_FUZZ_CHECK(codec.Encode(input, text) == Base64::kOk);
  GP_FUZZ_CHECK(text.size() == (input.size() + 2) / 3 * 4);
  std::string back;
  GP_FUZZ_CHECK(codec.Decode(text, back) == Base64::kOk);
  GP_FUZZ_CHECK(back == input);
  codec.IgnoreInvalid = true;
  back.clear();
  GP_FUZZ_CHECK(codec.Decode(text, back) == Base64::kOk);
  GP_FUZZ_CHECK(back == input);
  return 0;
}
