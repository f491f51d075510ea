/*
 * Checks that images survive the trip into a PNG file and back, that rows can be flipped and that
 * size texts are parsed strictly. The file tests write into a temporary folder and decode the
 * result with stb_image to compare it pixel by pixel. The folder lasts as long as one test, so no
 * file carries over to the next.
 */
#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/platform/Image.h"
#include "engine/platform/PixelSize.h"
#include "engine/platform/PngWriter.h"

using namespace Engine::Platform;

namespace {

class PngWriterTest : public ::testing::Test {
protected:
    // The path is already set here, because members are initialised before the constructor body
    // runs, wherever they are declared.
    PngWriterTest() { std::filesystem::create_directories(dir); }
    ~PngWriterTest() override { std::filesystem::remove_all(dir); }

    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorel_png_" + std::to_string(getpid()));
};

Image ReadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, and the byte count of the copy below relies on
    // it.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &w, &h, &channels, 4), stbi_image_free);
    // A file that cannot be decoded gives an empty image, which the caller's size checks then
    // report.
    if (!data) return {};
    Image image(w, h);
    std::copy(data.get(), data.get() + static_cast<size_t>(w) * h * 4, image.Bytes());
    return image;
}

}  // namespace

TEST_F(PngWriterTest, WritesEveryPixelWhereItWas) {
    Image image(5, 3, {10, 20, 30, 255});
    image.Set(0, 0, {255, 0, 0, 255});
    // With alpha multiplied into the colour, green would come back near 128 instead of 255.
    image.Set(4, 2, {0, 255, 0, 128});
    WritePng(image, dir / "a.png");
    Image back = ReadPng(dir / "a.png");
    ASSERT_EQ(back.Width(), 5);
    ASSERT_EQ(back.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back.At(x, y), image.At(x, y)) << x << "," << y;
}

TEST_F(PngWriterTest, FlipRowsTurnsThePictureUpsideDown) {
    // A single row, an even and an odd count: with 3 rows, 0 1 2 becomes 2 1 0 and the middle one
    // stays.
    for (int height : {1, 2, 3}) {
        Image image(2, height);
        for (int y = 0; y < height; ++y) image.Set(1, y, {static_cast<uint8_t>(y), 0, 0, 255});
        image.FlipRows();
        for (int y = 0; y < height; ++y) EXPECT_EQ(image.At(1, y).R, height - 1 - y);
    }
}

TEST_F(PngWriterTest, SaysWhichFileCouldNotBeWritten) {
    const auto missing = dir / "no" / "such" / "folder" / "shot.png";
    try {
        WritePng(Image(2, 2), missing);
        FAIL() << "a file in a missing folder was written";
    } catch (const PngError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(WritePng(Image(), dir / "empty.png"), PngError);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

TEST(PixelSize, ParsesWidthByHeight) {
    struct Case {
        const char* Text;
        std::optional<PixelSize> Expected;
    };
    // The x may be in either case, each side runs from 1 to 16384, and the whole text must match,
    // so a space or a third number is refused.
    const Case cases[] = {
        {"540x960", PixelSize{540, 960}}, {"1X2", PixelSize{1, 2}}, {"16384x16384", PixelSize{16384, 16384}},
        {"0x960", std::nullopt},          {"540x", std::nullopt},   {"x960", std::nullopt},
        {"540*960", std::nullopt},        {"-5x9", std::nullopt},   {"16385x10", std::nullopt},
        {"54 0x960", std::nullopt},       {"540x960x2", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePixelSize(c.Text), c.Expected) << c.Text;
}
