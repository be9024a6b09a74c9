// devicemotion events handed to the director's accelerometer, and the leave some browsers want first.
#include "engine/backend/web/WebMotion.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/input/Acceleration.h"
#include "engine/scene/Director.h"

// Asked from a touch's end or a click: the browser grants it only from a person's gesture.
EM_JS(void, eng_web_motion_ask_on_first_touch, (), {
    if (typeof DeviceMotionEvent === "undefined" || typeof DeviceMotionEvent.requestPermission !== "function")
        return;
    const ask = () => {
        window.removeEventListener("touchend", ask, true);
        window.removeEventListener("click", ask, true);
        DeviceMotionEvent.requestPermission().then(
            (answer) => { if (answer !== "granted") console.warn("motion sensor: " + answer); },
            (error) => console.warn("motion sensor: " + error));
    };
    window.addEventListener("touchend", ask, true);
    window.addEventListener("click", ask, true);
});

namespace eng {

namespace {

constexpr double kStandardGravity = 9.80665;  // m/s²

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
    // This emscripten never fills supportedFields in; a reading the browser lacks arrives as NaN.
    if (std::isnan(e->accelerationIncludingGravityX) || std::isnan(e->accelerationIncludingGravityY) ||
        std::isnan(e->accelerationIncludingGravityZ))
        return EM_FALSE;
    Acceleration a;
    a.x = WebMotion::toG(e->accelerationIncludingGravityX);
    a.y = WebMotion::toG(e->accelerationIncludingGravityY);
    a.z = WebMotion::toG(e->accelerationIncludingGravityZ);
    a.timestamp = emscripten_get_now() / 1000;
    Director::getInstance()->handleAcceleration(a);
    return EM_FALSE;
}

}  // namespace

double WebMotion::toG(double metresPerSecondSquared) { return -metresPerSecondSquared / kStandardGravity; }

WebMotion::WebMotion() {
    emscripten_set_devicemotion_callback(this, EM_TRUE, onMotion);
    eng_web_motion_ask_on_first_touch();
}

WebMotion::~WebMotion() { emscripten_set_devicemotion_callback(nullptr, EM_TRUE, nullptr); }

}  // namespace eng
