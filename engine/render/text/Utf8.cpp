#include "engine/render/text/Utf8.h"

namespace Engine {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// How many bytes a sequence led by `lead` has, and the bits of its first byte; 0 for a byte no sequence begins with.
int SequenceLength(unsigned char lead, uint32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        bits = lead & 0x1Fu;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        bits = lead & 0x0Fu;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        bits = lead & 0x07u;
        return 4;
    }
    return 0;
}

/// Whether `cp`, read from `length` bytes, is a code point written in its shortest form.
bool IsWellFormed(uint32_t cp, int length) {
    static constexpr uint32_t c_least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < c_least[length] || cp > 0x10FFFF) return false;
    return cp < 0xD800 || cp > 0xDFFF;  // the surrogate halves are never characters of their own
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        const int length = SequenceLength(static_cast<unsigned char>(text[i]), cp);
        bool ok = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + size_t(k)]);
            ok = IsContinuation(byte);
            cp = (cp << 6) | (byte & 0x3Fu);
        }
        if (ok && IsWellFormed(cp, length)) {
            out.push_back(cp);
            i += size_t(length);
        } else {
            out.push_back(c_replacementCharacter);
            ++i;
        }
    }
    return out;
}

}  // namespace Engine
