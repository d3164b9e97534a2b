// A setting value: empty, text, a 32-bit signed integer or a boolean. Element values are always
// kept as its text form; attributes keep the value in the type they were given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SettingValue {
 public:
  enum class Kind { Empty, Text, Int, Bool };

  SettingValue() = default;
  SettingValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  SettingValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
  SettingValue(const char* text) : kind_(Kind::Text), text_(text) {}
  SettingValue(std::int32_t value) : kind_(Kind::Int), int_(value) {}
  SettingValue(bool value) : kind_(Kind::Bool), bool_(value) {}

  Kind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::Empty; }
  bool IsText() const { return kind_ == Kind::Text; }
  bool IsInt() const { return kind_ == Kind::Int; }
  bool IsBool() const { return kind_ == Kind::Bool; }

  // The payload of the kind the value holds; the others give a neutral result ("", 0, false).
  const std::string& AsText() const { return text_; }
  std::int32_t AsInt() const { return int_; }
  bool AsBool() const { return bool_; }

  // The text form: "" for empty, decimal digits (leading "-" when negative), "True" / "False",
  // or the text itself.
  std::string Text() const;

  // An integer value as it is; a text that holds an integer (see gp::TryTextToInt) as that
  // integer; anything else gives def.
  std::int32_t ToIntDef(std::int32_t def) const;

  // Same kind and same payload.
  friend bool operator==(const SettingValue& a, const SettingValue& b);

 private:
  Kind kind_ = Kind::Empty;
  std::string text_;
  std::int32_t int_ = 0;
  bool bool_ = false;
};

namespace gp {

// An optional "+" or "-" followed by one or more decimal digits and nothing else, within the
// range of a 32-bit signed integer. Anything else (blanks, hex, an empty text, overflow) is not an
// integer and gives no value.
std::optional<std::int32_t> TryTextToInt(std::string_view text);

// TryTextToInt, or def when the text is not an integer.
std::int32_t TextToIntDef(std::string_view text, std::int32_t def);

// "True" or "False" in any letter case, or a number (zero is false); anything else gives def.
bool TextToBoolDef(std::string_view text, bool def);

}  // namespace gp
