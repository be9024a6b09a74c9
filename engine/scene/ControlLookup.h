// Finding the controls a screen has named (Node::setControlName) in a scene tree, for scripts.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;

// Where the controls of one name are in a tree: those shown (the node and every ancestor up
// to the root visible) and those hidden. Tree order; the pointers are valid until the tree changes.
struct ControlMatches {
    std::vector<Node*> shown;
    std::vector<Node*> hidden;
};
ControlMatches findControls(Node* root, const std::string& name);

// The names of the shown controls, in tree order, each once.
std::vector<std::string> shownControlNames(Node* root);

// The centre of the node's bounding box in world coordinates (points).
Vec2 worldCentre(const Node* node);

}  // namespace eng
