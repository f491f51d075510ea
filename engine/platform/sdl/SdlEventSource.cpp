/*
 * Takes SDL's events one at a time and turns each into at most one platform event. Poll hands each
 * to Translate, which drops what the game has no use for, and goes on until one is kept or the
 * queue is empty. A dropped event is gone from the queue for good. Positions are scaled with the
 * window's size at the time of polling, not at the time the event was queued.
 */
#include "engine/platform/sdl/SdlEventSource.h"

#include <SDL.h>

#include <optional>

#include "engine/platform/sdl/SdlWindow.h"

namespace Engine::Platform {

namespace {

// SDL's codes for digits and letters are their ASCII values, so an offset from the first one maps
// them: SDLK_c is 2 past SDLK_a and gives A + 2. This needs KeyCode to keep Alpha0 to Alpha9 and A
// to Z as unbroken runs in order.
KeyCode ToKeyCode(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    switch (key) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        default: return KeyCode::Count;
    }
}

/// A point in window units as drawable pixels (they differ on high-density screens).
Vec2 ToDrawable(const SdlWindow& window, float x, float y) {
    // In a window 400 units and 800 pixels wide, x = 100 becomes 200.
    const PixelSize units = window.WindowSize(), pixels = window.DrawableSize();
    // A window without area would divide by zero, so the point is passed through unscaled.
    if (units.Width <= 0 || units.Height <= 0) return {x, y};
    return {x * static_cast<float>(pixels.Width) / static_cast<float>(units.Width),
            y * static_cast<float>(pixels.Height) / static_cast<float>(units.Height)};
}

PlatformEvent Make(PlatformEventType type) {
    PlatformEvent event;
    event.Type = type;
    return event;
}

PlatformEvent Resized(PixelSize size) {
    PlatformEvent event = Make(PlatformEventType::Resized);
    event.Size = size;
    return event;
}

PlatformEvent Key(PlatformEventType type, KeyCode key) {
    PlatformEvent event = Make(type);
    event.Key = key;
    return event;
}

std::optional<PlatformEvent> FromWindowEvent(const SDL_WindowEvent& e, const SdlWindow& window) {
    switch (e.event) {
        // SDL sends this for every change of size, whether the user or the program made it. The
        // size in the event is in window units, so the drawable is asked instead.
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Resized(window.DrawableSize());
        // Two SDL events lead to Hidden and two to Shown, so the same one may come twice in a row.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: return Make(PlatformEventType::Hidden);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: return Make(PlatformEventType::Shown);
        case SDL_WINDOWEVENT_FOCUS_LOST: return Make(PlatformEventType::FocusLost);
        case SDL_WINDOWEVENT_CLOSE: return Make(PlatformEventType::Quit);
        default: return std::nullopt;
    }
}

std::optional<PlatformEvent> Pointer(PlatformEventType type, int64_t id, Vec2 position) {
    PlatformEvent event = Make(type);
    event.Pointer = id;
    event.Position = position;
    return event;
}

std::optional<PlatformEvent> Translate(const SDL_Event& e, const SdlWindow& window) {
    // Touches also arrive as made-up mouse events; the touch events alone are taken.
    switch (e.type) {
        case SDL_QUIT: return Make(PlatformEventType::Quit);
        case SDL_WINDOWEVENT:
            // All windows share one queue; another window's close must not end the game.
            return e.window.windowID == window.Id() ? FromWindowEvent(e.window, window) : std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Every mouse button would share the one pointer id, so only the left one counts; a
            // second button's release would otherwise lift a pointer still held.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            return Pointer(e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::PointerDown : PlatformEventType::PointerUp,
                           c_mousePointer, ToDrawable(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        case SDL_MOUSEMOTION:
            // Motion is passed on whether or not a button is held, so a PointerMove can come with
            // no PointerDown before it.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return Pointer(PlatformEventType::PointerMove, c_mousePointer,
                           ToDrawable(window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Shares are multiplied by pixels directly, without ToDrawable: 0.5 across a width of
            // 1080 is 540. A negative finger id has its sign turned, so it cannot equal
            // c_mousePointer.
            const PixelSize pixels = window.DrawableSize();
            const PlatformEventType type = e.type == SDL_FINGERDOWN   ? PlatformEventType::PointerDown
                                           : e.type == SDL_FINGERUP ? PlatformEventType::PointerUp
                                                                    : PlatformEventType::PointerMove;
            // Touch positions come as shares of the window, touch ids never negative.
            return Pointer(type, e.tfinger.fingerId < 0 ? -e.tfinger.fingerId : e.tfinger.fingerId,
                           {e.tfinger.x * static_cast<float>(pixels.Width), e.tfinger.y * static_cast<float>(pixels.Height)});
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return std::nullopt;
            // A key the engine does not know is still reported, as KeyCode::Count, so a receiver
            // must check for it before using the key as an index.
            return Key(e.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp,
                       ToKeyCode(e.key.keysym.sym));
        default: return std::nullopt;
    }
}

}  // namespace

SdlEventSource::SdlEventSource(const SdlWindow& window) : _window(window) {}

// The caller's event is written only when the result is true.
bool SdlEventSource::Poll(PlatformEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (auto translated = Translate(e, _window)) {
            event = *translated;
            return true;
        }
    }
    return false;
}

}  // namespace Engine::Platform
