// Walks a scene tree for named controls, keeping track of whether an ancestor hides them.
#include "engine/scene/ControlLookup.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// Calls visit(node, shown) for the node and its subtree; shown is false under a hidden node.
template <class Visit>
void walk(Node* node, bool shown, const Visit& visit) {
    shown = shown && node->isVisible();
    visit(node, shown);
    for (Node* child : node->getChildren()) walk(child, shown, visit);
}

}  // namespace

ControlMatches findControls(Node* root, const std::string& name) {
    ControlMatches out;
    if (!root || name.empty()) return out;
    walk(root, true, [&](Node* node, bool shown) {
        if (node->getControlName() == name) (shown ? out.shown : out.hidden).push_back(node);
    });
    return out;
}

std::vector<std::string> shownControlNames(Node* root) {
    std::vector<std::string> out;
    if (!root) return out;
    walk(root, true, [&](Node* node, bool shown) {
        const std::string& name = node->getControlName();
        if (shown && !name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    });
    return out;
}

Vec2 worldCentre(const Node* node) {
    // An affine map takes the box's centre to the centre of the box it becomes, so this is also
    // the centre of the bounding box of a rotated or skewed node.
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

}  // namespace eng
