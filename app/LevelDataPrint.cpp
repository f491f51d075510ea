/*
 * Fingerprints JSON files so that two sets of level data can be compared without keeping their
 * contents. PrintLevelData walks a folder and maps each path to its HashFile result, and
 * CompareLevelData turns two such maps into sorted lines. HashFile and HashBytes apply the same
 * step to each byte, so equal bytes give equal text either way.
 */
#include "app/LevelDataPrint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace Vorel::App {

namespace {

constexpr uint64_t c_fnvOffset = 14695981039346656037ull;
constexpr uint64_t c_fnvPrime = 1099511628211ull;

std::string Hex(uint64_t value) {
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
    return text.data();
}

}  // namespace

std::string HashBytes(std::string_view bytes) {
    uint64_t hash = c_fnvOffset;
    // The byte must be unsigned: a signed one of 0x80 or above would sign-extend and disturb the
    // upper bits of the hash.
    for (unsigned char c : bytes) hash = (hash ^ c) * c_fnvPrime;
    return Hex(hash);
}

std::optional<std::string> HashFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    uint64_t hash = c_fnvOffset;
    std::array<char, 1 << 14> buffer;
    // A short last read fails yet leaves its bytes in gcount: 20000 bytes arrive as 16384 and then
    // 3616, which are hashed before the break.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) hash = (hash ^ static_cast<unsigned char>(buffer[i])) * c_fnvPrime;
        if (!in) break;
    }
    return Hex(hash);
}

LevelDataPrint PrintLevelData(const std::filesystem::path& assetDir) {
    LevelDataPrint print;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assetDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // A file that cannot be read gets no entry, so a comparison may list it as missing.
        if (auto hash = HashFile(it->path()))
            print[it->path().lexically_relative(assetDir).generic_string()] = *hash;
    }
    return print;
}

std::vector<std::string> CompareLevelData(const LevelDataPrint& recorded, const LevelDataPrint& now) {
    std::vector<std::string> differences;
    for (auto& [path, hash] : recorded) {
        auto found = now.find(path);
        if (found == now.end()) differences.push_back(path + " is missing");
        else if (found->second != hash) differences.push_back(path + " differs");
    }
    for (auto& [path, hash] : now)
        if (!recorded.contains(path)) differences.push_back(path + " is new");
    std::sort(differences.begin(), differences.end());
    return differences;
}

}  // namespace Vorel::App
