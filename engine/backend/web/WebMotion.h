// The phone's motion sensor on a page: devicemotion's acceleration with gravity as the engine's samples.
#pragma once

namespace eng {

// Listens on the window while it lives. Main thread. Where the browser asks leave to read the sensor
// (DeviceMotionEvent.requestPermission), it is asked on the first touch or click, which it needs.
class WebMotion {
public:
    WebMotion();
    ~WebMotion();
    WebMotion(const WebMotion&) = delete;
    WebMotion& operator=(const WebMotion&) = delete;

    // A browser reading (m/s², the push against gravity: a phone face up on a table reads z = +9.8) as a
    // sample's axis in g along gravity itself, as the window's sensor gives them: that phone reads z = -1.
    static double toG(double metresPerSecondSquared);
};

}  // namespace eng
