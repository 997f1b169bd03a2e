#pragma once
// Steps every running action once per frame, targets in the order they first
// got an action and each target's actions in the order they were added. A
// finished action is stopped and removed. Actions may be added or removed,
// and targets destroyed, from inside a step.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    // Retains the action and starts it on the target.
    void addAction(Action* action, Node* target, bool paused);
    // Removal does not call stop(); the action is released.
    void removeAction(Action* action);
    // The first action with the tag.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t numberOfRunningActions() const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct TargetEntry {
        Node* target;
        std::vector<Action*> actions;  // null slots are removed after the tick
        bool paused;
    };
    TargetEntry* find(const Node* target) const;
    void dropSlot(Action*& slot);
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> m_targets;  // in order of first action
    std::unordered_map<const Node*, TargetEntry*> m_index;
    std::unordered_set<const Node*> m_paused;  // also for targets without actions yet
    bool m_updating = false;
    // Set when a slot was emptied, so a frame without removals skips the compaction.
    bool m_dropped = false;
};

}  // namespace engine
