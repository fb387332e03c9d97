/*
 * Builds the clipboard request as a string and judges from the terminal type's name whether to
 * send it.
 */
#include "terminal/terminalclipboard.h"

namespace {

std::string Base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // A last group of one or two bytes is padded: "A" alone gives QQ==.
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // Without the casts, a byte from 0x80 up could be negative and spoil the other digits.
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += n > 1 ? digits[(v >> 6) & 63] : '=';
    out += n > 2 ? digits[v & 63] : '=';
  }
  return out;
}

}  // namespace

std::string ClipboardSequence(std::string_view utf8) { return "\x1b]52;c;" + Base64(utf8) + "\a"; }

bool TerminalTakesClipboard(std::string_view term) { return term != "linux" && !term.starts_with("linux-"); }
