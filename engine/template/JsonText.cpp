#include "engine/template/JsonText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace Engine {
namespace {

/// Line and column (from 1) of a byte of the text, as the JSON reader counts them.
std::string Place(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// The offset of the first bracket that nests deeper than the limit, if any. The JSON
/// reader itself keeps its own stack, but everything that walks the value after it
/// (the template reader, copies, messages) recurses, so depth is refused up front.
std::optional<size_t> TooDeep(std::string_view text) {
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\') ++i;  // an escaped quote does not end the text
            else if (c == '"') inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > c_maxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

/// The reader's range error names the number but not where it stands; find it.
std::string OutOfRange(std::string_view text, const std::string& what) {
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    if (open == std::string::npos || close <= open) return "number out of range";
    const std::string number = what.substr(open + 1, close - open - 1);
    const size_t at = text.find(number);
    if (at == std::string_view::npos) return "number out of range: " + number;
    return "number out of range at " + Place(text, at) + ": " + number;
}

}  // namespace

std::string ReadTextFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) throw UnreadableDocumentError(file.string() + ": is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int why = errno;
        throw UnreadableDocumentError(file.string() + ": cannot be read" +
                            (why == ENOENT ? std::string(": no such file") : why ? ": " + std::string(std::strerror(why)) : ""));
    }
    // At most one byte past the limit, so that a device or a pipe ends too.
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > c_maxDocumentBytes)
            throw UnreadableDocumentError(file.string() + ": is larger than " + std::to_string(c_maxDocumentBytes >> 20) +
                                " MB, more than any document of the game");
    }
    if (in.bad()) throw UnreadableDocumentError(file.string() + ": cannot be read");
    return text;
}

Json ParseJson(std::string_view text, const std::string& file) {
    const std::string prefix = file + ": not valid JSON: ";
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw TemplateError(prefix + "the document is empty");
    if (auto deep = TooDeep(text))
        throw TemplateError(prefix + "lists and objects nest deeper than " + std::to_string(c_maxJsonDepth) + " at " +
                            Place(text, *deep));
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The parser's text carries the line and column; drop its internal prefix.
        std::string what = e.what();
        auto pos = what.find("parse error");
        throw TemplateError(prefix + (pos == std::string::npos ? what : what.substr(pos)));
    } catch (const Json::out_of_range& e) {
        throw TemplateError(prefix + OutOfRange(text, e.what()));
    } catch (const Json::exception& e) {
        // Any other refusal of the reader: its own words after its internal prefix.
        std::string what = e.what();
        auto pos = what.find("] ");
        throw TemplateError(prefix + (pos == std::string::npos ? what : what.substr(pos + 2)));
    }
}

}  // namespace Engine
