// The widgets demo screen: Chinese and Latin labels, a char-map number, nine-slice boxes, a scroll view and a text box.
#pragma once

namespace eng {
class Layer;
}

namespace eng::demo {

// A layer laid out for a 320 × 480 design screen, built from generated pictures (it needs
// no package files). Returned in the deferred-release state.
Layer* createWidgetsDemo();

}  // namespace eng::demo
