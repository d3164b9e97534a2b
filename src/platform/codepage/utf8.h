#pragma once
// UTF-8, the program's form of Unicode text wherever it is not package bytes: one encoder and one
// decoder for every layer.

#include <cstddef>
#include <string>
#include <string_view>

namespace gp::utf8 {

// What Next gives for a sequence that is not UTF-8.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Appends the UTF-8 form of code, a Unicode scalar value.
void Append(std::string& out, char32_t code);

// The scalar value at text[pos], pos moved past it. An ill-formed sequence gives kInvalid and is
// consumed up to the first byte that cannot continue it (the "maximal subpart"), so one bad
// sequence counts once and a good character after it is not swallowed. Overlong forms,
// surrogates and values past U+10FFFF are ill-formed.
char32_t Next(std::string_view text, std::size_t& pos);

// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text);

}  // namespace gp::utf8
