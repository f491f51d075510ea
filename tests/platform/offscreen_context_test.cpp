/*
 * Checks a GL context that draws without a window by clearing its framebuffer to flat colours and
 * comparing the pixels read back. The drawing tests create a context, bind its framebuffer, clear
 * all or part of it and read an image whose row 0 is the top of the picture. GL calls go to
 * whichever context is current, so the order of creating, reading and destroying contexts decides
 * where a clear lands.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PlatformError.h"

using namespace Engine::Platform;

namespace {

// Acts on the framebuffer bound in the current context, and only inside the scissor box while the
// scissor test is enabled.
void Clear(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

/// Clears a rectangle given from the top-left, as a picture is read.
void ClearTopLeftRect(PixelSize surface, int x, int y, int w, int h, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    // GL measures the scissor box from the bottom-left. For y 0 and h 2 on a surface 6 high it
    // starts at 6 - 0 - 2 = 4, which covers the top two rows.
    glScissor(x, surface.Height - y - h, w, h);
    Clear(r, g, b);
    // Left on, the scissor would cut later clears in this context down to the same rectangle.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

TEST(OffscreenContext, GivesAnEs3ContextDrawingIntoItsOwnFramebuffer) {
    auto context = OffscreenContext::Create({32, 16});
    ASSERT_EQ(context->DrawableSize(), (PixelSize{32, 16}));
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);
    EXPECT_NE(context->Framebuffer(), 0u);
    EXPECT_FALSE(context->RendererName().empty());

    glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
    Clear(1, 0.5f, 0);
    Image image = context->ReadPixels();
    ASSERT_EQ(image.Width(), 32);
    ASSERT_EQ(image.Height(), 16);
    // Green is 0.5 * 255 = 127.5, expected to be stored as 128.
    EXPECT_EQ(image.At(0, 0), (Rgba8{255, 128, 0, 255}));
    EXPECT_EQ(image.At(31, 15), (Rgba8{255, 128, 0, 255}));
    // GL keeps an error flag until it is read, so one check at the end can also catch a failure in
    // the calls above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OffscreenContext, ReadsBackTopRowFirst) {
    auto context = OffscreenContext::Create({8, 6});
    glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
    Clear(0, 0, 1);
    ClearTopLeftRect(context->DrawableSize(), 0, 0, 3, 2, 1, 0, 0);  // a red corner at the top left
    Image image = context->ReadPixels();
    EXPECT_EQ(image.At(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.At(2, 1), (Rgba8{255, 0, 0, 255}));
    // Red covers x 0 to 2 and y 0 to 1, so this pixel and (0, 2) are its nearest blue neighbours.
    // With the bottom row first, (0, 5) would be red.
    EXPECT_EQ(image.At(3, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(image.At(0, 2), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(image.At(0, 5), (Rgba8{0, 0, 255, 255}));
}

TEST(OffscreenContext, ResizeGivesAFramebufferOfTheNewSize) {
    auto context = OffscreenContext::Create({4, 4});
    context->Resize({20, 40});
    EXPECT_EQ(context->DrawableSize(), (PixelSize{20, 40}));
    // The framebuffer is asked for again, since the name from before a resize need not be valid
    // after it.
    glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
    Clear(0, 1, 0);
    Image image = context->ReadPixels();
    ASSERT_EQ(image.Width(), 20);
    ASSERT_EQ(image.Height(), 40);
    EXPECT_EQ(image.At(19, 39), (Rgba8{0, 255, 0, 255}));
}

TEST(OffscreenContext, TwoContextsKeepTheirOwnPictures) {
    auto first = OffscreenContext::Create({4, 4});
    glBindFramebuffer(GL_FRAMEBUFFER, first->Framebuffer());
    Clear(1, 0, 0);
    auto second = OffscreenContext::Create({4, 4});  // current now
    glBindFramebuffer(GL_FRAMEBUFFER, second->Framebuffer());
    Clear(0, 0, 1);
    // Reading makes each context current in turn.
    EXPECT_EQ(first->ReadPixels().At(1, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(second->ReadPixels().At(1, 1), (Rgba8{0, 0, 255, 255}));
    // This context was read last and so is the current one; the picture in first must outlive it.
    second.reset();
    first->MakeCurrent();
    EXPECT_EQ(first->ReadPixels().At(3, 3), (Rgba8{255, 0, 0, 255}));
}

TEST(OffscreenContext, RefusesSizesNoFramebufferCanHave) {
    for (PixelSize size : {PixelSize{0, 10}, PixelSize{10, 0}, PixelSize{-4, 4}, PixelSize{c_maxPixelSide + 1, 4}}) {
        try {
            OffscreenContext::Create(size);
            // Records the failure and goes on to the next size, where FAIL would leave the test.
            ADD_FAILURE() << ToString(size) << " was accepted";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(ToString(size)), std::string::npos) << e.what();
        }
    }
    auto context = OffscreenContext::Create({4, 4});
    EXPECT_THROW(context->Resize({0, 0}), PlatformError);
    EXPECT_EQ(context->DrawableSize(), (PixelSize{4, 4}));  // a refused resize keeps what there was
}
