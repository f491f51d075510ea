#include "fuzz/FuzzScratch.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Vorel::Fuzz {

const std::filesystem::path& FuzzScratch::Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("vorel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        // The folder goes with the process; a killed run leaves it for the system to sweep.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzScratch::Folder(), ignored);
        });
        return path;
    }();
    return folder;
}

std::filesystem::path FuzzScratch::Write(std::string_view name, const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / std::string(name);
    std::error_code ignored;
    // A reader may have set the last one aside under a longer name (settings.db.damaged, -wal, ...).
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
        if (entry.path().filename().string().starts_with(name)) std::filesystem::remove_all(entry.path(), ignored);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

void FuzzScratch::Clear() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace Vorel::Fuzz
