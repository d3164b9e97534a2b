/*
 * Converts a setting between its typed form and text. Writing switches on the kind held, while
 * reading back goes through the gp functions, which take the whole text or nothing. Text that
 * cannot be read is reported by an empty optional or by the caller's default, not by an exception.
 */
#include "storage/setting_value.h"

#include <charconv>
#include <cstddef>

std::string SettingValue::Text() const {
  switch (kind_) {
    case Kind::Empty:
      return {};
    case Kind::Text:
      return text_;
    case Kind::Int:
      return std::to_string(int_);
    case Kind::Bool:
      // TextToBoolDef ignores letter case, so these spellings read back as the same boolean.
      return bool_ ? "True" : "False";
  }
  return {};
}

std::int32_t SettingValue::ToIntDef(std::int32_t def) const {
  if (kind_ == Kind::Int) return int_;
  if (kind_ == Kind::Text) return gp::TextToIntDef(text_, def);
  return def;
}

bool operator==(const SettingValue& a, const SettingValue& b) {
  // Kinds are compared before payloads, so the integer 1 and the text "1" differ although Text()
  // is the same for both.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case SettingValue::Kind::Empty:
      return true;
    case SettingValue::Kind::Text:
      return a.text_ == b.text_;
    case SettingValue::Kind::Int:
      return a.int_ == b.int_;
    case SettingValue::Kind::Bool:
      return a.bool_ == b.bool_;
  }
  return false;
}

namespace gp {

std::optional<std::int32_t> TryTextToInt(std::string_view text) {
  bool negative = false;
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  // Catches both an empty text and a sign with no digits after it.
  if (i == text.size()) return std::nullopt;
  // Accumulate as a negative number so that the minimum fits.
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the 64-bit sum from overflowing on long input. 2147483648
    // passes here because it is valid after a minus; without one, the range check below the loop
    // rejects it.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t TextToIntDef(std::string_view text, std::int32_t def) {
  const auto value = TryTextToInt(text);
  return value ? *value : def;
}

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool TextToBoolDef(std::string_view text, bool def) {
  if (EqualsNoCase(text, "true")) return true;
  if (EqualsNoCase(text, "false")) return false;
  // A number: an optional sign, then what from_chars reads as a plain decimal, all of the text.
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // from_chars would accept a second minus, "inf" and "nan", so the first character must be a
  // digit or a point. The dropped sign cannot matter, as only zero or non-zero counts: "-0.0" is
  // false, "-2" is true.
  if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.')) return def;
  double number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number,
                                         std::chars_format::general);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    // Out of range still names a number, and not zero.
    if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size()) return true;
    return def;
  }
  return number != 0;
}

}  // namespace gp
