#pragma once
// Writes an image as a PNG file (screenshots, and pictures a failing render test
// leaves behind to look at).

#include <filesystem>
#include <stdexcept>

#include "engine/platform/Image.h"

namespace Engine::Platform {

/// A file that could not be written; the message names the file and why.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes `image` to `file` as an 8-bit RGBA PNG, replacing any file there. Throws
/// PngError for an empty image or a file that cannot be written.
void WritePng(const Image& image, const std::filesystem::path& file);

}  // namespace Engine::Platform
