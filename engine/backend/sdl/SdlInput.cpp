// Translation of SDL's mouse, keyboard, window and sensor events into the engine's input.
#include "engine/backend/sdl/SdlInput.h"

#include <cmath>

#include "engine/backend/sdl/SdlLifecycleEvents.h"
#include "engine/input/Acceleration.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"

namespace eng {

namespace {
// The mouse stands in for one finger, so press, move, release and cancel must all carry this same
// id.
constexpr int kMouseTouchId = 0;
constexpr double kArrowG = 1.2;
}  // namespace

// Without the sensor subsystem, or when no accelerometer opens, m_sensor stays null: sensor events
// are ignored and tilt comes from the arrow keys alone.
SdlInput::SdlInput(PixelMapper toPixels) : m_toPixels(std::move(toPixels)) {
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        m_sensor = SDL_SensorOpen(i);
        if (m_sensor) {
            // The loop counts device indices, but sensor events name the instance id, so that id
            // is kept for matching in handle.
            m_sensorId = SDL_SensorGetInstanceID(m_sensor);
            break;
        }
    }
}

SdlInput::~SdlInput() {
    if (m_sensor) SDL_SensorClose(m_sensor);
}

void SdlInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlInput::handle(const SDL_Event& e) {
    Director* d = Director::getInstance();
    if ((e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) && onRenderReset) onRenderReset();
    // Runs ahead of the lifecycle check below, which returns early for restored and shown windows;
    // later in the function those would never reach onExpose.
    if (e.type == SDL_WINDOWEVENT && onExpose &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
         e.window.event == SDL_WINDOWEVENT_SHOWN))
        onExpose();
    if (handleSdlLifecycleEvent(e)) return;
    auto pixels = [&](int x, int y) { return m_toPixels ? m_toPixels(x, y) : Vec2(float(x), float(y)); };
    switch (e.type) {
    case SDL_QUIT: Application::dispatchQuitRequest(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && onResize) onResize();
        // Losing focus mid-press cancels the touch, since the release may never arrive here.
        // Clearing m_mouseDown also makes a late button-up do nothing. The event has no position,
        // so the mouse is asked for it.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_mouseDown) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            m_mouseDown = false;
            d->handleTouchCancel(kMouseTouchId, pixels(x, y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        m_mouseDown = true;
        d->handleTouchBegin(kMouseTouchId, pixels(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown) d->handleTouchMove(kMouseTouchId, pixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release counts just when this class began a touch that focus loss hasn't already
        // cancelled.
        if (e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        d->handleTouchEnd(kMouseTouchId, pixels(e.button.x, e.button.y));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode key = e.key.keysym.sym;
        // Key repeats are let through here, so holding Backspace keeps deleting; if no box takes
        // it, the key goes on to the back-key test.
        if (down && key == SDLK_BACKSPACE && EditBox::dispatchBackspace()) break;  // typing takes it first
        if (key == SDLK_F11) {
            // Repeats are skipped, or holding F11 would flip the mode over and over.
            if (down && !e.key.repeat && onToggleFullscreen) onToggleFullscreen();
            break;
        }
        if (down && !e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE)) {
            d->handleKeyBack();
            break;
        }
        if (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            // While a box takes typing, the space is text (it comes as text input) and Enter is no shortcut.
            if (down && !e.key.repeat && !EditBox::focused())
                d->handleKey(key == SDLK_SPACE ? KeypadKey::Space : KeypadKey::Enter);
            break;
        }
        // Picks the flag of the arrow concerned. Any other key gives null and is dropped,
        // including releases and repeats of the back keys.
        int* held = key == SDLK_LEFT ? &m_left : key == SDLK_RIGHT ? &m_right : key == SDLK_UP ? &m_up
                  : key == SDLK_DOWN ? &m_down : nullptr;
        if (!held || (down && e.key.repeat)) break;
        *held = down ? 1 : 0;
        sendArrowSample();  // at once on press and release, then every interval while held
        // The next periodic sample is then a full interval away from this one.
        m_sinceSample = 0;
        break;
    }
    case SDL_TEXTINPUT: EditBox::dispatchText(e.text.text); break;
    case SDL_SENSORUPDATE:
        if (m_sensor && e.sensor.which == m_sensorId) {
            // SDL reports the push against gravity in m/s² (+y up on an upright device);
            // samples are in g along gravity itself, so a device lying face up reads z = −1.
            Acceleration a;
            a.x = -e.sensor.data[0] / SDL_STANDARD_GRAVITY;
            a.y = -e.sensor.data[1] / SDL_STANDARD_GRAVITY;
            a.z = -e.sensor.data[2] / SDL_STANDARD_GRAVITY;
            // Stamps are the sum of tick's dt values, not SDL's event time, so sensor and arrow
            // samples share one timeline.
            a.timestamp = m_clock;
            d->handleAcceleration(a);
        }
        break;
    default: break;
    }
}

void SdlInput::sendArrowSample() {
    Acceleration a;
    // Opposite arrows cancel out: right alone gives 1.2, both give 0.
    a.x = (m_right - m_left) * kArrowG;
    a.y = (m_up - m_down) * kArrowG;
    a.z = -1;
    a.timestamp = m_clock;
    Director::getInstance()->handleAcceleration(a);
}

void SdlInput::tick(double dt) {
    // The clock advances even with no arrow held, because sensor samples are stamped from it too.
    m_clock += dt;
    if (!holdsArrows()) return;
    m_sinceSample += dt;
    const double interval = Director::getInstance()->getAccelerometer()->getAccelerometerInterval();
    if (m_sinceSample + 1e-9 >= interval) {
        // A long dt gives one sample, not a burst: with an interval of 0.1 and 0.25 gathered,
        // about 0.05 carries over. An interval of 0 samples on every tick and must not reach fmod,
        // which would return NaN.
        m_sinceSample = interval > 0 ? std::fmod(m_sinceSample, interval) : 0;
        sendArrowSample();
    }
}

}  // namespace eng
