// Action scripts: a list of steps turned into one sequence on a named node.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/SplineActions.h"
#include "engine/Director.h"
#include "engine/widgets/ProgressTimer.h"
#include "script/task/DelayTaskGroupManage.h"
#include "ui/UIManager.h"
#include "ui/actions/JXAccelerationActions.h"
#include "ui/actions/JXViewActions.h"
#include "ui/actions/UIActionQuiraData.h"
#include "ui/UIArmatureFades.h"

namespace {

// Script lengths arrive as whole thousandths of a pixel, so 1500 becomes 1.5 pixels before the
// conversion to points.
float P(int v)
{
    return UIManager::PixelToPoint(v / 1000.0f);
}

// With no manager the answer is false, so a caller that gets true can go on to use getInstance()
// and read its speed factor.
bool battleEffectRunning()
{
    DelayTaskGroupManage* g = DelayTaskGroupManage::peekInstance();
    return g != nullptr && g->getCurIsCompetitionEffect();
}

// The parked point list p1, converted to points; taken out of the table.
engine::PointArray takePoints(UIManager& m, int id)
{
    std::vector<engine::Point> pts;
    // The stored coordinates go to PixelToPoint as they are, without the division by 1000 that P
    // applies to step parameters.
    for (const Point2D& p : m.getPoint2DByIndex(id))
        pts.emplace_back(UIManager::PixelToPoint(p.x), UIManager::PixelToPoint(p.y));
    return engine::PointArray(std::move(pts));
}

// A three-point list as (control 1, control 2, end); false otherwise.
bool takeCurve(UIManager& m, int id, engine::BezierConfig& curve)
{
    engine::PointArray pts = takePoints(m, id);
    // Any count other than three leaves the curve untouched, and makeStep then drops the whole
    // step.
    if (pts.count() != 3)
        return false;
    curve.controlPoint_1 = pts.points()[0];
    curve.controlPoint_2 = pts.points()[1];
    curve.endPosition = pts.points()[2];
    return true;
}

// Reverse of a relative step when asked for; the step itself otherwise.
engine::FiniteTimeAction* maybeReversed(engine::FiniteTimeAction* by, const UIActionQuiraData& d)
{
    if (by == nullptr || d.reverse == 0)
        return by;
    engine::FiniteTimeAction* r = by->reverse();
    // An action that gives no reverse runs forward rather than dropping out of the sequence.
    return r != nullptr ? r : by;
}

// What stays the same for every step of one list; setUINodeAction fills it once and passes it to
// each makeStep call.
struct StepContext {
    UIManager& manager;
    engine::Node* node;
    int nodeType;
    float factor; // battle speed factor
};

// Turns one step into an engine action. The type decides what p1 to p3 mean, and a non-zero
// targetType picks the absolute form over the relative one. The reverse flag counts only where the
// result passes through maybeReversed. Null means the step cannot be built; the caller skips it
// and keeps the others.
engine::FiniteTimeAction* makeStep(const StepContext& c, const UIActionQuiraData& d)
{
    // Milliseconds to seconds, after the caller has applied the battle factor: 1500 gives 1.5.
    const float t = d.time / 1000.0f;
    const bool to = d.targetType != 0;
    switch (d.type) {
    case UI_ACTION_DELAY:
        return engine::DelayTime::create(t);
    case UI_ACTION_MOVE:
        if (to)
            return engine::MoveTo::create(t, engine::Point(P(d.p1), P(d.p2)));
        return maybeReversed(engine::MoveBy::create(t, engine::Point(P(d.p1), P(d.p2))), d);
    case UI_ACTION_ROTATE:
        if (to)
            return engine::RotateTo::create(t, (float)d.p1);
        return maybeReversed(engine::RotateBy::create(t, (float)d.p1), d);
    case UI_ACTION_SKEW:
        if (to)
            return engine::SkewTo::create(t, (float)d.p1, (float)d.p2);
        return maybeReversed(engine::SkewBy::create(t, (float)d.p1, (float)d.p2), d);
    // Scales are percentages for both axes, so p1 = 150 and p2 = 50 give 1.5 and 0.5.
    case UI_ACTION_SCALE:
        if (to)
            return engine::ScaleTo::create(t, d.p1 / 100.0f, d.p2 / 100.0f);
        return maybeReversed(engine::ScaleBy::create(t, d.p1 / 100.0f, d.p2 / 100.0f), d);
    case UI_ACTION_FADE_IN:
        if (c.nodeType == UI_TYPE_ARMATURE || c.nodeType == UI_TYPE_ROLE_HEAD)
            return uiArmatureFade(UI_ACTION_FADE_IN, t, c.nodeType == UI_TYPE_ROLE_HEAD ? 1 : 0, 0);
        return engine::FadeIn::create(t);
    case UI_ACTION_FADE_OUT:
        if (c.nodeType == UI_TYPE_ARMATURE || c.nodeType == UI_TYPE_ROLE_HEAD)
            return uiArmatureFade(UI_ACTION_FADE_OUT, t, c.nodeType == UI_TYPE_ROLE_HEAD ? 1 : 0, 0);
        return engine::FadeOut::create(t);
    // Only the low byte of p1 is used: 255 stays 255, while 256 becomes 0.
    case UI_ACTION_FADE_TO:
        if (c.nodeType == UI_TYPE_ARMATURE)
            return uiArmatureFade(UI_ACTION_FADE_TO, t, 0, (uint8_t)(d.p1 & 0xFF));
        return engine::FadeTo::create(t, (uint8_t)(d.p1 & 0xFF));
    case UI_ACTION_TINT:
        if (to)
            return engine::TintTo::create(t, (uint8_t)d.p1, (uint8_t)d.p2, (uint8_t)d.p3);
        // The relative form takes signed changes, so a channel can go down as well as up.
        return maybeReversed(engine::TintBy::create(t, (int16_t)d.p1, (int16_t)d.p2, (int16_t)d.p3), d);
    case UI_ACTION_ACCELERATION: {
        // The step time was multiplied by the battle factor, and this value is divided by it: p3 =
        // 2000 with a factor of 0.5 gives 2 / 0.5 = 4. A zero factor skips the division.
        float u = c.factor != 0 ? (d.p3 / 1000.0f) / c.factor : d.p3 / 1000.0f;
        engine::Point p(P(d.p1), P(d.p2));
        if (to)
            return JXCCAccelerationTo::create(t, p, u);
        return JXCCAccelerationBy::create(t, p, u);
    }
    case UI_ACTION_BEZIER:
    case UI_ACTION_ACCELERATE_BEZIER: {
        engine::BezierConfig curve;
        if (!takeCurve(c.manager, d.p1, curve))
            return nullptr;
        // The cast gives both arms of the conditional one common base type, as the two forms are
        // separate classes.
        if (d.type == UI_ACTION_BEZIER)
            return to ? static_cast<engine::FiniteTimeAction*>(JXPVBezierTo::create(t, curve))
                      : JXPVBezierBy::create(t, curve);
        float u = d.p2 / 1000.0f;
        return to ? static_cast<engine::FiniteTimeAction*>(JXCCAccelerationBezierTo::create(t, curve, u))
                  : JXCCAccelerationBezierBy::create(t, curve, u);
    }
    case UI_ACTION_CARDINAL_SPLINE:
    case UI_ACTION_CATMULL_ROM:
    case UI_ACTION_ACCELERATE_CARDINAL_SPLINE:
    case UI_ACTION_ACCELERATE_CATMULL_ROM: {
        engine::PointArray pts = takePoints(c.manager, d.p1);
        // A spline needs at least one point, so an empty list drops the step.
        if (pts.count() == 0)
            return nullptr;
        float tension = d.p2 / 1000.0f;
        switch (d.type) {
        case UI_ACTION_CARDINAL_SPLINE:
            return to ? static_cast<engine::FiniteTimeAction*>(engine::CardinalSplineTo::create(t, pts, tension))
                      : engine::CardinalSplineBy::create(t, pts, tension);
        case UI_ACTION_CATMULL_ROM:
            return to ? static_cast<engine::FiniteTimeAction*>(engine::CatmullRomTo::create(t, pts))
                      : engine::CatmullRomBy::create(t, pts);
        case UI_ACTION_ACCELERATE_CARDINAL_SPLINE: {
            float u = d.p3 / 1000.0f;
            return to ? static_cast<engine::FiniteTimeAction*>(
                            JXCCAccelerationCardinalSplineTo::create(t, pts, tension, u))
                      : JXCCAccelerationCardinalSplineBy::create(t, pts, tension, u);
        }
        default: {
            // This type has no tension, so p2 carries its extra value here, where the cardinal
            // form above reads p3.
            float u = d.p2 / 1000.0f;
            return to ? static_cast<engine::FiniteTimeAction*>(JXCCAccelerationCatmullRomTo::create(t, pts, u))
                      : JXCCAccelerationCatmullRomBy::create(t, pts, u);
        }
        }
    }
    case UI_ACTION_SHAKY:
        // These are integer divisions, so fractions are lost: 15000 gives 15 and 999 gives 0.
        return JXPVShaky3D::create(t, engine::GridSize(d.p2 / 1000, d.p3 / 1000), d.p1 / 1000, false);
    case UI_ACTION_PROGRESS_BAR_VALUE:
        return JXPVProgressbarValueChangeAction::create(t, (float)d.p1, (float)d.p2, -1);
    case UI_ACTION_SCROLL_CONTAINER_MOVE:
        // The step works on a scroll view's container, so on any other kind of node it is dropped.
        if (c.nodeType != UI_TYPE_SCROLL_VIEW)
            return nullptr;
        // The distance is cut to whole pixels before conversion: 1999 counts as 1 pixel.
        return JXPVScrollViewContainerMove::create(t, d.p1, UIManager::PixelToPoint((float)(d.p2 / 1000)));
    case UI_ACTION_PROGRESS_TIMER_FROM_TO:
        return engine::Sequence::create({engine::ProgressFromTo::create(t, (float)d.p1, (float)d.p2)});
    default:
        return nullptr;
    }
}

// A scaled step time, held in the 32-bit range a hostile time times the
// battle factor (up to 100) would leave.
int32_t scaledTime(int32_t ms, float factor)
{
    // The product is formed in double because converting an out-of-range value to int32_t is
    // undefined. 1000 ms at 0.5 gives 500; 2000000000 ms at 100 is held at INT32_MAX.
    const double scaled = std::trunc((double)ms * factor);
    // Written as a negated comparison so that a NaN product, which fails every comparison, also
    // ends here and never reaches the cast.
    if (!(scaled > (double)INT32_MIN))
        return INT32_MIN;
    return scaled < (double)INT32_MAX ? (int32_t)scaled : INT32_MAX;
}

// A tag of 0 or less is not set on the action, so such an action cannot be removed later through
// the tag the script passed.
void runTagged(engine::Node* node, engine::Action* action, int tag)
{
    if (action == nullptr)
        return;
    if (tag > 0)
        action->setTag(tag);
    node->runAction(action);
}

} // namespace

// Builds the steps in list order and starts at most one action on the node. An empty list or
// unknown name returns before any step is built, so no point list is fetched.
void UIManager::setUINodeAction(const char* name, const std::vector<UIActionQuiraData>& list, int tag)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (list.empty() || info == nullptr || info->node == nullptr)
        return;
    engine::Node* node = info->node;
    std::vector<engine::FiniteTimeAction*> steps;
    steps.reserve(list.size());
    const float factor = battleEffectRunning() ? DelayTaskGroupManage::getInstance()->getCurCompetitionAccelerate()
                                               : 1.0f;
    StepContext ctx{*this, node, info->nodeType, factor};
    // Each step is copied, so scaling its time leaves the caller's list unchanged.
    for (UIActionQuiraData d : list) {
        if (battleEffectRunning())
            d.time = scaledTime(d.time, factor);
        // The bound relies on this being the highest type number; a new type above it would be
        // skipped here until the bound is raised.
        if (d.type < 0 || d.type > UI_ACTION_PROGRESS_TIMER_FROM_TO)
            continue;
        if (d.type != UI_ACTION_REPEAT) {
            if (engine::FiniteTimeAction* a = makeStep(ctx, d))
                steps.push_back(a);
            continue;
        }
        // A repeat with nothing usable before it is ignored, and the steps after it can still form
        // the sequence.
        if (steps.empty())
            continue;
        engine::Sequence* seq = engine::Sequence::create(steps);
        engine::ActionInterval* repeat = nullptr;
        // p2 = 1 repeats without end and ignores p1. Otherwise p1 is the count, raised to at least
        // 1 and passed through boundedRuns with the length of one run.
        if (d.p2 == 1)
            repeat = engine::RepeatForever::create(seq);
        else // a count below 1 runs once
            repeat = engine::Repeat::create(seq, boundedRuns(std::max(d.p1, 1), seq->getDuration()));
        runTagged(node, repeat, tag);
        return;
    }
    // Reached when no repeat took effect: the steps run once, and if all were dropped nothing
    // starts.
    if (!steps.empty())
        runTagged(node, engine::Sequence::create(steps), tag);
}

// Passing the node limits the removal to its own actions; the same tag on other nodes is
// unaffected.
void UIManager::removeUIActionByTag(const char* name, int tag)
{
    engine::Node* node = getNode(name);
    if (node == nullptr)
        return;
    engine::Director::getInstance()->getActionManager()->removeActionByTag(tag, node);
}
