#pragma once

// The tool's sample box and the expression engine count positions differently: the box keeps one
// character per line break (and two UTF-16 units for a character outside the BMP), while the
// engine searches code-page bytes in which every line break is CR LF, the form the sample is
// stored in (gp::CrLfSample, which the command line uses too). SampleText converts the box's text
// once and maps positions both ways.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

class CodePage;

class SampleText {
 public:
  // text as the box holds it: "\n", U+2028 and U+2029 are line breaks. Characters the page cannot
  // hold become "?", as everywhere else at the widget edge.
  SampleText(const QString& text, const CodePage& page);

  // The engine's view of the text: code-page bytes, line breaks as CR LF.
  const std::string& Bytes() const { return bytes_; }

  // A byte offset (from 0) as a position in the box. An offset that falls inside a line break
  // (between its CR and LF) goes to the start of the break with WidgetStart and past it with
  // WidgetEnd, so that a selection [WidgetStart(from), WidgetEnd(to)) covers every matched byte.
  // Offsets outside 0..Bytes().size() are clamped.
  int WidgetStart(int byteOffset) const;
  int WidgetEnd(int byteOffset) const;
  // A position in the box as a byte offset; a position inside a surrogate pair counts as the
  // start of its character. Clamped to 0..text length.
  int ByteOffset(int widgetPos) const;

 private:
  std::string bytes_;
  // Parallel, ascending: the boundaries between characters, in box units and in bytes.
  std::vector<int> widgetBounds_;
  std::vector<int> byteBounds_;
};

// The sample as stored (code-page bytes, CR LF) to the text to put into the box. CR LF, lone CR
// and lone LF all become one "\n".
QString SampleFromStored(std::string_view bytes, const CodePage& page);

}  // namespace gp
