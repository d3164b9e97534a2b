#pragma once
// The object names of the "Try a message" panel's parts, as the program has always named them:
// tests and style sheets find the parts by these names.

namespace gp::try_message_panel_parts {

inline constexpr char kPanel[] = "pnlTryMessage";
inline constexpr char kMessageField[] = "eTryMessage";
inline constexpr char kProtocolBox[] = "cbTryProto";
inline constexpr char kLineArea[] = "TryLineArea";     // scrolls the line sideways
inline constexpr char kLine[] = "TryLine";             // the rendered line, left to right
inline constexpr char kTextPiece[] = "TryText";        // a stretch of the message's own text
inline constexpr char kPicturePiece[] = "TryPicture";  // a record's picture

}  // namespace gp::try_message_panel_parts
