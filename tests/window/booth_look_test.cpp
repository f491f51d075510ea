// Two paint booths side by side, drawn as a player sees them: each booth's
// housing and curtain show in its own paint colour, the one the level gives its
// gate, so that the lanes read as a choice of colour. The looks level carries a
// camera of its own looking at the pair; the picture is taken once the splash
// screen is gone.

#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

namespace fs = std::filesystem;

constexpr int c_width = 180, c_height = 320;

struct Pixel {
    int R, G, B;
};

class BoothLookTest : public ::testing::Test {
protected:
    BoothLookTest() { fs::create_directories(dir); }
    ~BoothLookTest() override { fs::remove_all(dir); }

    /// Where a world point shows in the picture: the level's camera stands at (0, 3.5, 22)
    /// looking down +Z with a 60 degree field of view.
    static std::pair<int, int> PixelOf(glm::vec3 p) {
        const glm::mat4 view = glm::translate(glm::mat4(1), -glm::vec3(0, 3.5f, 22));
        const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), float(c_width) / c_height, 0.1f, 400.0f);
        const glm::vec4 clip = proj * view * glm::vec4(p, 1);
        return {int((clip.x / clip.w * 0.5f + 0.5f) * c_width), int((0.5f - clip.y / clip.w * 0.5f) * c_height)};
    }

    fs::path dir = fs::temp_directory_path() / ("vorel-booth-" + std::to_string(getpid()));
};

TEST_F(BoothLookTest, EachBoothOfAPairShowsInTheColourOfItsOwnGate) {
    const fs::path shot = dir / "booths.png";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" VOREL_BINARY "' --data-dir '" + dir.string() +
                                "' --assets '" VOREL_ASSET_DIR "' --tap none --debug-level '" VOREL_TEST_DATA_DIR
                                "/looks.json' --screenshot '" + shot.string() + "' --at 3.5 --size 180x320 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int w = 0, h = 0, n = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3), stbi_image_free);
    ASSERT_TRUE(pixels) << "no PNG at " << shot;
    ASSERT_EQ(w, c_width);
    auto at = [&](glm::vec3 p) {
        auto [x, y] = PixelOf(p);
        const stbi_uc* q = pixels.get() + (size_t(y) * w + x) * 3;
        return Pixel{q[0], q[1], q[2]};
    };
    // The level paints the left booth BLUE (#2f6fe0) and the right one PINK (#ff78bf).
    // The housings' fronts face the camera at z = 29.35; the curtains hang at z = 30.
    const Pixel leftHousing = at({-1.3f, 4.75f, 29.35f}), rightHousing = at({1.3f, 4.75f, 29.35f});
    const Pixel leftCurtain = at({-1.0f, 1.5f, 30}), rightCurtain = at({1.0f, 1.5f, 30});
    auto text = [](Pixel p) { return "(" + std::to_string(p.R) + ", " + std::to_string(p.G) + ", " + std::to_string(p.B) + ")"; };
    EXPECT_GT(leftHousing.B, leftHousing.R + 80) << text(leftHousing);
    EXPECT_GT(leftHousing.B, leftHousing.G + 40) << text(leftHousing);
    EXPECT_GT(rightHousing.R, rightHousing.G + 80) << text(rightHousing);
    EXPECT_GT(rightHousing.R, rightHousing.B + 20) << text(rightHousing);
    // Through the see-through curtains the sky still shows, tinted by each booth's colour.
    EXPECT_GT(leftCurtain.B, leftCurtain.R + 20) << text(leftCurtain);
    EXPECT_GT(rightCurtain.R, rightCurtain.B + 5) << text(rightCurtain);
    EXPECT_GT(rightCurtain.R, leftCurtain.R + 30) << text(leftCurtain) << " " << text(rightCurtain);
}

}  // namespace
