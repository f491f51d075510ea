#pragma once
// What a recording remembers of the data a run played: a hash of every JSON
// document under the asset folder (scenes, levels, prefabs, data). A replay on other
// level data would not play the same run, so it compares the two and names what differs.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorel::App {

/// Document path inside the asset folder ("levels/level03.json") -> hash of its bytes.
using LevelDataPrint = std::map<std::string, std::string>;

/// The FNV-1a 64-bit hash of `bytes`, as 16 lower-case hexadecimal digits.
std::string HashBytes(std::string_view bytes);
/// The hash of a whole file's bytes, or nothing when it cannot be read.
std::optional<std::string> HashFile(const std::filesystem::path& file);
/// Every .json document under `assetDir`, by its path inside it with '/' separators.
LevelDataPrint PrintLevelData(const std::filesystem::path& assetDir);
/// What differs between the data a run was recorded with and `now`, one readable
/// item each ("levels/level03.json differs", "... is missing", "... is new"), sorted.
std::vector<std::string> CompareLevelData(const LevelDataPrint& recorded, const LevelDataPrint& now);

}  // namespace Vorel::App
