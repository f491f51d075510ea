#pragma once
// Setting a damaged file aside instead of deleting it: the player's progress may
// still be rescued from it by hand, so it is never overwritten.

#include <filesystem>
#include <system_error>

namespace Engine {

/// Renames file to the first of file.damaged, file.damaged-2, ... that is free
/// (with its -wal, -journal and -shm companions under the same new name), and
/// returns the new name; on failure returns an empty path and sets error.
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& file, std::error_code& error);

}  // namespace Engine
