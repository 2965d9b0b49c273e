/*
 * Turns text into a single line by copying it byte by byte with control characters escaped. If the
 * limit cut the text short, it then trims a split UTF-8 character off the end and appends how many
 * input bytes are missing.
 */
#include "app/text.h"

namespace eyrie::app {

std::string printable(std::string_view text, std::size_t limit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The limit counts input bytes, not output: 200 bytes of 0x01 become 800 characters.
    const std::size_t shown = std::min(text.size(), limit);
    std::string out;
    out.reserve(shown + 16);
    for (std::size_t i = 0; i < shown; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the control test
        // below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) {
        // Never end inside a UTF-8 sequence: drop a last character whose bytes were cut off.
        std::size_t left = text.size() - shown;
        std::size_t lead = out.size();
        while (lead > 0 && out.size() - lead < 4 &&
               (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            const auto first = static_cast<unsigned char>(out[lead - 1]);
            // A three-byte E2 82 AC cut after two bytes has lead byte E2, so length is 3 but only
            // 2 are present: both are dropped and the count goes from 1 to 3.
            const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (out.size() - (lead - 1) < length) {
                left += out.size() - (lead - 1);
                out.resize(lead - 1);
            }
        }
        out += "... (" + std::to_string(left) + " more bytes)";
    }
    return out;
}

}  // namespace eyrie::app
