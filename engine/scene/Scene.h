// The root of a screen's tree: the size of the design resolution, placed at the origin.
#pragma once
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    // Returned in the deferred-release state.
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace eng
