// The browser's touch, mouse and key callbacks, turned into the director's touches and keys.
#include "engine/backend/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"

namespace eng {

// The browser's callbacks; their user data is the WebInput that registered them.
struct WebInputEvents {
    // Valid only for callbacks registered with the WebInput as user data, which the constructor
    // does for every one of them.
    static WebInput& input(void* data) { return *static_cast<WebInput*>(data); }

    // Each changed finger is passed on separately, so one browser event can cause several director
    // calls.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        Director* d = Director::getInstance();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event also lists fingers that are merely still down; without this check, a
            // second finger landing would begin the first one's touch again.
            if (!t.isChanged) continue;
            // The browser's identifier 0 becomes id 1, so no finger can take the mouse's id 0.
            const int id = WebInput::touchId(t.identifier);
            const Vec2 at = input(data).m_toPixels(double(t.targetX), double(t.targetY));
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: d->handleTouchBegin(id, at); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: d->handleTouchMove(id, at); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: d->handleTouchEnd(id, at); break;
            default: d->handleTouchCancel(id, at); break;
            }
        }
        // Taken: no scrolling, zooming or mouse events made up from the fingers.
        return EM_TRUE;
    }

    // Turns the main button into a single touch. m_mouseDown is true exactly between a begin and
    // its end or cancel, so hovering sends nothing and no end arrives without a begin.
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        WebInput& in = input(data);
        Director* d = Director::getInstance();
        const Vec2 at = in.m_toPixels(double(e->targetX), double(e->targetY));
        switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            in.m_mouseDown = true;
            // Remembered from the press on, so that leaving the canvas before any move still has a
            // position to cancel at.
            in.m_lastMouse = at;
            d->handleTouchBegin(WebInput::kMouseTouchId, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (!in.m_mouseDown) return EM_FALSE;
            in.m_lastMouse = at;
            d->handleTouchMove(WebInput::kMouseTouchId, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            // Releasing another button during a drag leaves the touch going.
            if (e->button != 0 || !in.m_mouseDown) return EM_FALSE;
            in.m_mouseDown = false;
            d->handleTouchEnd(WebInput::kMouseTouchId, at);
            return EM_TRUE;
        default:  // left the canvas with the button held: its release would never come here
            if (!in.m_mouseDown) return EM_FALSE;
            in.m_mouseDown = false;
            // Cancels at the last position seen by a press or move, not at the one the leave event
            // reports.
            d->handleTouchCancel(WebInput::kMouseTouchId, in.m_lastMouse);
            return EM_TRUE;
        }
    }

    // The order of the checks matters: Backspace comes before the repeat test so that holding it
    // keeps deleting, while a held Escape, Space or Enter acts only once. EM_TRUE keeps the
    // browser from acting on the key as well.
    static EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
        Director* d = Director::getInstance();
        // When no box takes the Backspace it falls through, matches nothing below and is left to
        // the browser.
        if (std::strcmp(e->key, "Backspace") == 0 && EditBox::dispatchBackspace()) return EM_TRUE;
        if (e->repeat) return EM_FALSE;
        if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "GoBack") == 0) {
            d->handleKeyBack();
            return EM_TRUE;
        }
        // While a box takes typing, Space and Enter are no shortcuts.
        const bool space = std::strcmp(e->key, " ") == 0, enter = std::strcmp(e->key, "Enter") == 0;
        // With a box focused, both keys go back to the browser as EM_FALSE, so they can still
        // reach the text being typed.
        if ((space || enter) && !EditBox::focused()) {
            d->handleKey(space ? KeypadKey::Space : KeypadKey::Enter);
            return EM_TRUE;
        }
        return EM_FALSE;  // the browser's own keys (reload, zoom) keep working
    }
};

// Only the selector's pointer is kept, so the string must outlive this object: the destructor uses
// it again. The callbacks hold this object's address, so it must stay in place while it is
// registered.
WebInput::WebInput(const char* canvasSelector, PixelMapper toPixels)
    : m_canvas(canvasSelector), m_toPixels(std::move(toPixels)) {
    emscripten_set_touchstart_callback(m_canvas, this, EM_TRUE, WebInputEvents::onTouch);
    emscripten_set_touchmove_callback(m_canvas, this, EM_TRUE, WebInputEvents::onTouch);
    emscripten_set_touchend_callback(m_canvas, this, EM_TRUE, WebInputEvents::onTouch);
    emscripten_set_touchcancel_callback(m_canvas, this, EM_TRUE, WebInputEvents::onTouch);
    emscripten_set_mousedown_callback(m_canvas, this, EM_TRUE, WebInputEvents::onMouse);
    emscripten_set_mousemove_callback(m_canvas, this, EM_TRUE, WebInputEvents::onMouse);
    emscripten_set_mouseup_callback(m_canvas, this, EM_TRUE, WebInputEvents::onMouse);
    emscripten_set_mouseleave_callback(m_canvas, this, EM_TRUE, WebInputEvents::onMouse);
    // Keys are taken from the window because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, WebInputEvents::onKeyDown);
}

// A null callback removes the listener. Each one set in the constructor needs its counterpart
// here, with the same target, or a later event would reach a destroyed object.
WebInput::~WebInput() {
    emscripten_set_touchstart_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseleave_callback(m_canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

}  // namespace eng
