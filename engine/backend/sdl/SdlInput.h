// Desktop input: SDL events turned into touches, the keypad's keys and accelerometer samples for the director.
#pragma once
#include <SDL.h>

#include <functional>

#include "engine/base/Geometry.h"

namespace eng {

class SdlInput {
public:
    // Window coordinates to output pixels (identity when not given).
    using PixelMapper = std::function<Vec2(int x, int y)>;
    // Opens the first accelerometer sensor SDL reports, if any (SDL_INIT_SENSOR needed for one).
    explicit SdlInput(PixelMapper toPixels = nullptr);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles every pending event.
    void pump();
    // One event: the left mouse button is touch 0; typed text and Backspace go to the focused
    // text-entry box; Escape, Backspace (when no box takes it) and the platform back key are
    // the back key; Space and Enter (either one) are the shortcut keys unless a box has the
    // focus; F11 calls onToggleFullscreen; window and application events go to the lifecycle;
    // a quit (the window closed) goes to the application, which leaves as it sees fit; resizes
    // call onResize; exposing, restoring or showing the window calls onExpose.
    void handle(const SDL_Event& event);
    // While arrow keys are held, sends a sample every accelerometer interval: ±1.2 g on x
    // (left/right) and y (down/up), z at rest (−1 g). Seconds since the last call.
    void tick(double dt);
    // Whether an arrow key is held (tick then has samples to send).
    bool holdsArrows() const { return m_left || m_right || m_up || m_down; }
    // The output size in pixels changed.
    std::function<void()> onResize;
    // The window's contents must be drawn again (it was exposed, restored or shown).
    std::function<void()> onExpose;
    // F11 was pressed.
    std::function<void()> onToggleFullscreen;
    // The render device (or its targets) was reset: device textures are gone.
    std::function<void()> onRenderReset;

    bool hasSensor() const { return m_sensor != nullptr; }

private:
    void sendArrowSample();

    PixelMapper m_toPixels;
    SDL_Sensor* m_sensor = nullptr;
    SDL_SensorID m_sensorId = -1;
    bool m_mouseDown = false;
    int m_left = 0, m_right = 0, m_up = 0, m_down = 0;
    double m_sinceSample = 0;
    double m_clock = 0;
};

}  // namespace eng
