// Runs the actions of every node once per frame; pauses and resumes them with the node.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target (the action is retained until it is done or stopped).
    // `paused` is the state of a target without actions; one with actions keeps its own.
    // An action already running is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // Drops the target's actions without stopping them (the node is being destroyed, so
    // no action may touch it any more).
    void forgetTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Whether an action runs on an unpaused target (the next update has work).
    bool hasRunningActions() const;

    // Steps every action of every unpaused target; actions may start and stop others
    // (and remove their own node) safely.
    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    Element& element(Node* target);
    void removeAt(Element& e, std::size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_index;
    bool m_bUpdating = false;
    bool m_bDirty = false;
};

}  // namespace eng
