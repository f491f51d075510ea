#pragma once
// The stored settings as plain text: a first line that names the format, then one
// "key=value" line per setting, sorted by key. Bytes of a key that could break a
// line (controls, '=', '%', anything past ASCII) are written as %XX, so any key
// comes back as it went in. The web build keeps its settings in this form, in a
// file under Node and in the browser's storage, where SQLite is not to be had.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine::SettingsText {

/// The settings a text holds, keyed for look-ups by string_view.
using Values = std::map<std::string, int32_t, std::less<>>;

/// Why a text is not a settings text: the line (1-based) and what is wrong there.
struct Problem {
    int Line = 0;
    std::string What;
};

/// The first line of every settings text.
inline constexpr std::string_view c_header = "vorel settings 1";

/// The text of `values`, ending in a newline.
std::string Print(const Values& values);
/// The settings of `text`, or the first problem in it; an empty text is a problem too,
/// since the store never writes one.
std::variant<Values, Problem> Parse(std::string_view text);

}  // namespace Engine::SettingsText
