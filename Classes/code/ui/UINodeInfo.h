#pragma once
// The record the UI registry keeps for every named node; also the node's user data.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

namespace engine {
class Node;
}

// Node type codes of UINodeInfo::nodeType.
enum UINodeType {
    UI_TYPE_BUTTON = 0,
    UI_TYPE_SPRITE = 1,
    UI_TYPE_LABEL = 2,
    UI_TYPE_ARMATURE = 4,
    UI_TYPE_PARTICLE = 6,
    UI_TYPE_PICTURE_LABEL = 7,
    UI_TYPE_SCROLL_VIEW = 8,
    UI_TYPE_PROGRESS_BAR = 9,
    UI_TYPE_INPUT = 10,
    UI_TYPE_ROLE_HEAD = 11,
    UI_TYPE_PAGE_VIEW = 12,
    UI_TYPE_GROUND = 13,
    UI_TYPE_CITY = 14,
    UI_TYPE_LAYER = 15,
    UI_TYPE_PROGRESS_TIMER = 17,
    UI_TYPE_PAGE_VIEW_VERTICAL = 19,
};

// UI event codes that widgets report.
enum UIEventCode {
    UI_EVENT_UP_INSIDE = 0,
    UI_EVENT_DOWN = 1,
    UI_EVENT_DRAG_ENTER = 2,
    UI_EVENT_DRAG_EXIT = 3,
    UI_EVENT_DROP = 4,
    UI_EVENT_PAGE_TURNED = 5,
    UI_EVENT_UP_OUTSIDE = 6,
    UI_EVENT_LONG_PRESS = 7,
    UI_EVENT_BAR_MOVIE_STEP = 8,
    UI_EVENT_EDIT_BEGIN = 9,
    UI_EVENT_EDIT_END = 10,
    UI_EVENT_DRAG_INSIDE = 11,
};

// Render states of gray sprites.
enum SpriteState { SPRITE_NORMAL = 0, SPRITE_GRAY = 1, SPRITE_HIGHLIGHT = 2, SPRITE_GRAY_HIGHLIGHT = 3 };

// A point in pixels.
struct Point2D {
    float x = 0;
    float y = 0;
};

struct UINodeInfo {
    std::string name;
    engine::Node* node = nullptr; // not owned; cleared when the engine destroys the node
    int nodeType = 0;
    std::map<int, int> eventIds;
    std::vector<Tarvik::TinyBinary> customData;
    std::string listFrameName;
    std::string fatherName;
    std::set<int> uiFunctions;
    int answerPriority = 0;
    std::set<int> forbidCodes;
    std::map<std::string, Tarvik::TinyBinary> stringCustomData;
    float fDelayTime = -1.0f;
    float fCurDelayTime = 0.0f;
};

// Tuning constants of the toolkit.
extern const double g_FPS;                       // 30.0
extern const double g_minScaleStartMoveDistance; // 10.0 points
extern const char* const g_pImageFileExtension;  // ".pn_"
