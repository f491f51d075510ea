// The offscreen context's EGL backend: Mesa's surfaceless platform, so no X server
// or Wayland compositor is needed; the context draws into framebuffer objects only.

#include "engine/platform/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

#include "engine/platform/PlatformError.h"
#include "engine/platform/gl/GlReadBack.h"

namespace Engine::Platform {

namespace {

// Looks for name as a whole word in a space-separated list. A bare strstr would also accept the
// start of a longer name, so a hit counts only between spaces or the list's ends: "EGL_KHR_image"
// is not found in "EGL_KHR_image_base".
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// eglGetError also clears the error, so this has to run right after the failing call, before any
// other EGL call.
std::string EglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("offscreen GL: ") + what + " (EGL error " + code + ")";
}

// Checks the engine's own limit, which needs no context; GlFramebuffer checks the GPU's limit once
// there is one.
void CheckSize(PixelSize size) {
    if (size.Width < 1 || size.Height < 1 || size.Width > c_maxPixelSide || size.Height > c_maxPixelSide)
        throw PlatformError("offscreen GL: a framebuffer of " + ToString(size) + " pixels cannot be made (1 to " +
                            std::to_string(c_maxPixelSide) + " a side)");
}

// EGL hands every caller of the same platform the same display, and terminating it
// would pull it from under every other context: it is initialised once for the
// process and left to the driver to clean up at exit.
EGLDisplay SurfacelessDisplay() {
    // If the lambda throws, the static stays uninitialised and the next call tries again from the
    // start.
    static EGLDisplay display = [] {
        // Asked without a display, EGL lists the client extensions, which tell what platforms a
        // display can be had for.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
            throw PlatformError("offscreen GL: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); "
                                "install Mesa's EGL (libegl-mesa0, libgl1-mesa-dri)");
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) throw PlatformError("offscreen GL: EGL lacks eglGetPlatformDisplayEXT");
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) throw PlatformError(EglErrorText("no surfaceless display"));
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) throw PlatformError(EglErrorText("the surfaceless display did not start"));
        return d;
    }();
    return display;
}

}  // namespace

// Owns the context but not the display, which the whole process shares. Create fills it step by
// step, so a throw midway destroys just what was made.
struct OffscreenContext::Egl {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;

    ~Egl() {
        if (Context == EGL_NO_CONTEXT) return;
        // EGL puts off destroying a context while it is current, so it is let go first.
        if (eglGetCurrentContext() == Context) eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(Display, Context);
    }
};

std::unique_ptr<OffscreenContext> OffscreenContext::Create(PixelSize size) {
    CheckSize(size);
    auto egl = std::make_unique<Egl>();
    egl->Display = SurfacelessDisplay();
    if (!HasExtension(eglQueryString(egl->Display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        throw PlatformError("offscreen GL: EGL cannot make a context current without a surface");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) throw PlatformError(EglErrorText("EGL has no OpenGL ES"));

    // Surface type 0 asks for no kind of surface; left out, EGL would by default demand
    // configurations that can draw to windows.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(egl->Display, configAttributes, &config, 1, &found) || found < 1)
        throw PlatformError(EglErrorText("no EGL configuration renders OpenGL ES 3"));
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    egl->Context = eglCreateContext(egl->Display, config, EGL_NO_CONTEXT, contextAttributes);
    if (egl->Context == EGL_NO_CONTEXT) throw PlatformError(EglErrorText("no OpenGL ES 3 context"));

    std::unique_ptr<OffscreenContext> context(new OffscreenContext(std::move(egl)));
    context->MakeCurrent();
    // GlFramebuffer makes its GL objects in its constructor, so the context must be current by
    // now.
    context->_target = std::make_unique<GlFramebuffer>(size);
    // With no surface there is no size for the viewport to start from, so it is set by hand.
    glViewport(0, 0, size.Width, size.Height);
    return context;
}

OffscreenContext::OffscreenContext(std::unique_ptr<Egl> egl) : _egl(std::move(egl)) {}

OffscreenContext::~OffscreenContext() {
    // GL names belong to one context: deleting them while another is current could hit that
    // context's objects. So this context is made current first, and if that fails the names are
    // only forgotten. The target goes here in the body because _egl, a member, is destroyed after
    // it.
    const bool current = eglGetCurrentContext() == _egl->Context ||
                         eglMakeCurrent(_egl->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, _egl->Context);
    if (_target && !current) _target->Abandon();  // the buffers go with the context below
    _target.reset();
}

PixelSize OffscreenContext::DrawableSize() const { return _target ? _target->Size() : PixelSize{}; }

unsigned OffscreenContext::Framebuffer() const { return _target ? _target->Name() : 0; }

void OffscreenContext::MakeCurrent() {
    if (eglGetCurrentContext() == _egl->Context) return;
    if (!eglMakeCurrent(_egl->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, _egl->Context))
        throw PlatformError(EglErrorText("the offscreen context could not be made current"));
}

void OffscreenContext::Present() {
    MakeCurrent();
    // There is no surface to swap, so the frame counts as presented once GL has finished all
    // drawing.
    glFinish();
}

Image OffscreenContext::ReadPixels() const {
    // The cast is sound because MakeCurrent changes the thread's current context and no member of
    // this object.
    const_cast<OffscreenContext*>(this)->MakeCurrent();
    return ReadFramebuffer(Framebuffer(), DrawableSize());
}

void OffscreenContext::Resize(PixelSize size) {
    CheckSize(size);
    MakeCurrent();
    // Returns early for an unchanged size, but the viewport below is reset in either case.
    _target->Resize(size);
    glViewport(0, 0, size.Width, size.Height);
}

std::string OffscreenContext::RendererName() const {
    const_cast<OffscreenContext*>(this)->MakeCurrent();
    // glGetString gives null on an error, and a std::string cannot be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace Engine::Platform
