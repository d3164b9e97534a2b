#pragma once
// Codes (the texts a user types, such as ":-)") and the record's expression that matches exactly
// them, in the client's dialect. Codes and expressions are code-page bytes.

#include <string>
#include <string_view>
#include <vector>

namespace gp {

// The code as a literal of the dialect: every character the dialect treats specially
// (\ ^ $ . | ( ) [ ] { } * + ?) gets a backslash.
std::string EscapedCode(std::string_view code);

// One alternation of the escaped codes, longest first (the engine takes the first alternative
// that matches, so ":-))" must come before ":-)"); codes of one length keep their order.
// Repeated and empty codes are left out.
std::string CodesExpression(const std::vector<std::string>& codes);

struct ExpressionCodes {
  // True when the expression is a plain alternation of literals; Codes are then its
  // alternatives in order, and Reason is empty.
  bool Representable = false;
  std::vector<std::string> Codes;
  std::string Reason;  // why not, for the report
};

// The codes of an expression that matches exactly a list of literal texts: characters, escaped
// punctuation and the escapes \t \n \r \f \a \e \xNN, separated by "|". Groups, classes,
// repetition, anchors, class escapes (\d \w ...), back references, modifiers and empty
// alternatives are not representable.
ExpressionCodes CodesOfExpression(std::string_view expression);

}  // namespace gp
