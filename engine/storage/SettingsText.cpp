/*
 * Writes a map of settings as text and reads it back. Print emits the header and one escaped line
 * per entry in map order; Parse checks the header and hands each later line to ParseLine, which
 * decodes the key and adds the entry. The first Problem ends the parse and drops the entries read
 * so far. Both directions share IsPlain, so they agree on which bytes are escaped.
 */
#include "engine/storage/SettingsText.h"

#include <charconv>
#include <optional>

namespace Engine::SettingsText {
namespace {

constexpr char c_hexDigits[] = "0123456789ABCDEF";

// Changing this set makes UnescapeKey refuse stored keys that hold the affected bytes.
bool IsPlain(unsigned char c) { return c > 0x20 && c < 0x7f && c != '=' && c != '%'; }

std::string EscapedKey(std::string_view key) {
    std::string text;
    for (unsigned char c : key) {
        if (IsPlain(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += c_hexDigits[c >> 4];
            text += c_hexDigits[c & 0xf];
        }
    }
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only the form Print writes is accepted, so that a text has one reading.
bool UnescapeKey(std::string_view text, std::string& key) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Two digits must follow: for "%4", 0 + 2 >= 2 returns before text[i + 2] is read.
            if (i + 2 >= text.size()) return false;
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            const auto byte = static_cast<unsigned char>(high * 16 + low);
            // An escaped plain byte is refused too: "%41" gives 4 * 16 + 1 = 65, 'A', which
            // EscapedKey writes bare.
            if (high < 0 || low < 0 || IsPlain(byte)) return false;
            key += static_cast<char>(byte);
            i += 2;
        } else if (IsPlain(c)) {
            key += static_cast<char>(c);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<Problem> ParseLine(std::string_view line, int number, Values& values) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Problem{number, "expected key=value"};
    std::string key;
    if (!UnescapeKey(line.substr(0, equals), key)) return Problem{number, "the key is not written as settings keys are"};
    const std::string_view numberText = line.substr(equals + 1);
    int32_t value = 0;
    auto [end, error] = std::from_chars(numberText.data(), numberText.data() + numberText.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" yields 12 and only the
    // end check catches it.
    if (error != std::errc() || end != numberText.data() + numberText.size() || numberText.empty())
        return Problem{number, "the value of \"" + key + "\" is not a 32-bit whole number"};
    // Compares decoded keys, not their spelling: "~" (0x7E) must come before "%7F".
    if (!values.empty() && values.rbegin()->first >= key)
        return Problem{number, "\"" + key + "\" is out of order or stored twice"};
    values.emplace_hint(values.end(), std::move(key), value);
    return std::nullopt;
}

}  // namespace

std::string Print(const Values& values) {
    std::string text(c_header);
    text += '\n';
    for (const auto& [key, value] : values) text += EscapedKey(key) + "=" + std::to_string(value) + "\n";
    return text;
}

std::variant<Values, Problem> Parse(std::string_view text) {
    Values values;
    // The store writes a new file whole and renames it over the old, so it never
    // leaves an empty one: an empty file was emptied by something else.
    if (text.empty()) return Problem{1, "the file is empty"};
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        // Without this, a last line cut from 120 to 12 would still parse.
        if (end == std::string_view::npos) return Problem{number, "the text ends inside a line"};
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (number == 1) {
            if (line != c_header) return Problem{1, "expected \"" + std::string(c_header) + "\""};
            continue;
        }
        if (auto problem = ParseLine(line, number, values)) return *problem;
    }
    return values;
}

}  // namespace Engine::SettingsText
