/*
 * Encodes an image with stb_image_write and streams the encoded bytes through a callback into a
 * file opened here. The callback has no way to report a failed write to the encoder, so the
 * stream's error flag and the result of closing decide whether the picture was written.
 */
#include "engine/platform/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace Engine::Platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void Append(void* context, void* data, int size) {
    auto* file = static_cast<std::FILE*>(context);
    std::fwrite(data, 1, static_cast<size_t>(size), file);
}

}  // namespace

void WritePng(const Image& image, const std::filesystem::path& file) {
    if (image.Empty()) throw PngError(file.string() + ": cannot write an empty picture");
    // Opened here rather than by the encoder so that a failure says why.
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out) throw PngError(file.string() + ": cannot write the picture: " + std::strerror(errno));
    const int ok = stbi_write_png_to_func(Append, out.get(), image.Width(), image.Height(), 4, image.Bytes(),
                                          image.Width() * 4);
    const bool written = ok && !std::ferror(out.get());
    // Closing flushes the last buffered bytes, so a full disk may show only here. release() keeps
    // the deleter from closing the file again.
    if (std::fclose(out.release()) != 0 || !written)
        throw PngError(file.string() + ": the picture could not be written in full");
}

}  // namespace Engine::Platform
