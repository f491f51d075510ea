#pragma once
// A folder of this process's own for the files an entry has to hand to a reader
// that only takes paths (the settings store, the finger script, a debug level).
// It is made on first use under the system's temporary folder, named after the
// process, and emptied of an entry's files each time it writes them anew.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Vorel::Fuzz {

class FuzzScratch {
public:
    /// The folder, made on first use.
    static const std::filesystem::path& Folder();
    /// Writes `size` bytes as the file `name` in the folder, replacing any file or
    /// folder of that name (and its `name`.* companions); returns its path.
    static std::filesystem::path Write(std::string_view name, const uint8_t* data, size_t size);
    /// Removes everything under the folder but the folder.
    static void Clear();
};

}  // namespace Vorel::Fuzz
