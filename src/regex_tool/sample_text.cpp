#include "regex_tool/sample_text.h"

#include <algorithm>

#include "editing/expression_search.h"
#include "platform/codepage/code_page.h"

namespace gp {

namespace {

bool IsLineBreak(char32_t c) { return c == U'\n' || c == 0x2028 || c == 0x2029; }

}  // namespace

SampleText::SampleText(const QString& text, const CodePage& page) {
  // One byte per character, each line break as LF; CrLfSample then gives every break its two
  // bytes and says where each character's bytes start.
  const int n = static_cast<int>(text.size());
  std::string chars;
  chars.reserve(static_cast<size_t>(n));
  widgetBounds_.reserve(static_cast<size_t>(n) + 1);
  int i = 0;
  while (i < n) {
    widgetBounds_.push_back(i);
    char32_t c = text.at(i).unicode();
    int units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      units = 2;
    }
    if (IsLineBreak(c)) {
      chars += '\n';
    } else {
      // A lone surrogate is no character at all; like any character the page lacks, it is "?".
      const int b = QChar::isSurrogate(c) ? -1 : page.FromUnicode(c);
      chars += b < 0 ? '?' : static_cast<char>(b);
    }
    i += units;
  }
  widgetBounds_.push_back(n);
  CrLfSample sample(chars);
  bytes_ = sample.Bytes();
  byteBounds_ = sample.Offsets();
}

int SampleText::WidgetStart(int byteOffset) const {
  // The last boundary at or before the offset.
  auto it = std::upper_bound(byteBounds_.begin(), byteBounds_.end(), byteOffset);
  if (it == byteBounds_.begin()) return 0;
  return widgetBounds_[static_cast<size_t>(it - byteBounds_.begin()) - 1];
}

int SampleText::WidgetEnd(int byteOffset) const {
  // The first boundary at or after the offset.
  auto it = std::lower_bound(byteBounds_.begin(), byteBounds_.end(), byteOffset);
  if (it == byteBounds_.end()) return widgetBounds_.back();
  return widgetBounds_[static_cast<size_t>(it - byteBounds_.begin())];
}

int SampleText::ByteOffset(int widgetPos) const {
  auto it = std::upper_bound(widgetBounds_.begin(), widgetBounds_.end(), widgetPos);
  if (it == widgetBounds_.begin()) return 0;
  return byteBounds_[static_cast<size_t>(it - widgetBounds_.begin()) - 1];
}

QString SampleFromStored(std::string_view bytes, const CodePage& page) {
  return QString::fromStdString(page.ToUtf8(SampleWithLf(bytes)));
}

}  // namespace gp
