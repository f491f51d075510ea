#include "engine/storage/DamagedFile.h"

#include <array>
#include <string>

namespace Engine {
namespace {

// The companions a database may leave beside its file. They move with it under the
// same new name, so a database tool opening the moved file finds its log as well.
constexpr std::array<const char*, 3> c_companionSuffixes = {"-wal", "-journal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

std::filesystem::path Candidate(const std::filesystem::path& file, int attempt) {
    return WithSuffix(file, attempt == 1 ? ".damaged" : ".damaged-" + std::to_string(attempt));
}

// Looks at the name itself, not where a link points: a dangling link still takes a name.
bool Exists(const std::filesystem::path& name, std::error_code& error) {
    auto status = std::filesystem::symlink_status(name, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        error.clear();
        return false;
    }
    return !error;
}

// A name is taken if the file or any companion exists under it, so that no
// earlier rescue is ever overwritten.
bool IsTaken(const std::filesystem::path& name, std::error_code& error) {
    if (Exists(name, error) || error) return true;
    for (const char* suffix : c_companionSuffixes)
        if (Exists(WithSuffix(name, suffix), error) || error) return true;
    return false;
}

std::filesystem::path FreeName(const std::filesystem::path& file, std::error_code& error) {
    for (int attempt = 1;; ++attempt) {
        std::filesystem::path name = Candidate(file, attempt);
        bool taken = IsTaken(name, error);
        if (error) return {};
        if (!taken) return name;
    }
}

}  // namespace

std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    std::filesystem::path target = FreeName(file, error);
    if (error) return {};
    // Companions first: a log left at the old name would be replayed into the
    // fresh database that takes the file's place.
    for (const char* suffix : c_companionSuffixes) {
        std::filesystem::path companion = WithSuffix(file, suffix);
        bool present = Exists(companion, error);
        if (error) return {};
        if (!present) continue;
        std::filesystem::rename(companion, WithSuffix(target, suffix), error);
        if (error) return {};
    }
    std::filesystem::rename(file, target, error);
    if (error) return {};
    return target;
}

}  // namespace Engine
