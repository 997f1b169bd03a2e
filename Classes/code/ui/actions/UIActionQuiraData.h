#pragma once
// One step of a UI action script, as scripts pass it: seven 32-bit integers
// ("type", "time", "targetType", "p1", "p2", "p3", "reverse").
#include <cstdint>

struct UIActionQuiraData {
    int32_t type = 0;       // step kind 0-20; other values are skipped
    int32_t time = 0;       // milliseconds
    int32_t targetType = 0; // non-zero: the absolute ("To") form
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    int32_t reverse = 0; // non-zero on a relative move, turn, skew, scale or tint: run it reversed
};

// The most runs a repeat of a script of no length makes: every run lands in
// one frame, so a hostile count would hold the frame for ever.
constexpr int32_t UI_ACTION_MAX_INSTANT_RUNS = 10000;

// The runs a repeat of one run of `runSeconds` makes: shorter than the shortest
// step (1 ms), its runs land in one frame, so their count is bounded.
inline int32_t boundedRuns(int32_t runs, float runSeconds)
{
    return runSeconds >= 1 / 1000.0f || runs <= UI_ACTION_MAX_INSTANT_RUNS ? runs : UI_ACTION_MAX_INSTANT_RUNS;
}

// Step kinds of UIActionQuiraData::type.
enum UIActionKind {
    UI_ACTION_DELAY = 0,
    UI_ACTION_MOVE = 1,
    UI_ACTION_ROTATE = 2,
    UI_ACTION_SKEW = 3,
    UI_ACTION_SCALE = 4,
    UI_ACTION_FADE_IN = 5,
    UI_ACTION_FADE_OUT = 6,
    UI_ACTION_FADE_TO = 7,
    UI_ACTION_TINT = 8,
    UI_ACTION_REPEAT = 9,
    UI_ACTION_ACCELERATION = 10,
    UI_ACTION_BEZIER = 11,
    UI_ACTION_CARDINAL_SPLINE = 12,
    UI_ACTION_CATMULL_ROM = 13,
    UI_ACTION_ACCELERATE_BEZIER = 14,
    UI_ACTION_ACCELERATE_CARDINAL_SPLINE = 15,
    UI_ACTION_ACCELERATE_CATMULL_ROM = 16,
    UI_ACTION_SHAKY = 17,
    UI_ACTION_PROGRESS_BAR_VALUE = 18,
    UI_ACTION_SCROLL_CONTAINER_MOVE = 19,
    UI_ACTION_PROGRESS_TIMER_FROM_TO = 20,
};
