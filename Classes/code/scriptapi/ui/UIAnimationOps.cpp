// Page views, action-script steps and the point functions, over the UI manager.
#include "scriptapi/ui/UIAnimationOps.h"

#include <cmath>
#include <cstdlib>

#include "ui/UIManager.h"

namespace {
UIManager& ui() { return *UIManager::getInstance(); }
// The pointer lives only as long as the string and is lost when the string changes, so it is used
// inside a single call and not stored here.
const char* c(const std::string& s) { return s.c_str(); }

// Packs a step into one flat record whatever its kind. What p1 to p3 hold depends on type, so each
// builder below must fill the slots in the order that the code playing that type reads them. Slots
// a builder does not use stay 0.
UIActionQuiraData stepOf(int type, int time, int targetType = 0, int p1 = 0, int p2 = 0, int p3 = 0,
                         bool reverse = false)
{
    UIActionQuiraData d;
    d.type = type;
    d.time = time;
    d.targetType = targetType;
    d.p1 = p1;
    d.p2 = p2;
    d.p3 = p3;
    // The record keeps the flag as a number, 1 or 0.
    d.reverse = reverse ? 1 : 0;
    return d;
}

// A step has only three int slots, too few for a list of points. The list is therefore left with
// the UI manager, and the returned index travels in the step's p1 instead.
int park(const std::vector<Point2D>& points) { return ui().createPoint2DIndex(points); }
} // namespace

// ---- page views

void op_CreatePageView(const std::string& name, const std::string& parent, const int& width, const int& height,
                       const int& pages)
{
    // The page count comes last from the script but goes ahead of the sizes in the manager's call:
    // width 600, height 400 and 3 pages are passed on as 3, 600, 400, 600.
    ui().createPageView(c(name), c(parent), pages, width, height, width); // each page one view wide
}

void op_CreatePageView2(const std::string& name, const std::string& parent, const int& width, const int& height,
                        const int& pages, const int& pageLength)
{
    // Same call as above with the page length chosen by the script, so a page may be shorter or
    // longer than the view.
    ui().createPageView(c(name), c(parent), pages, width, height, pageLength);
}

void op_CreatePageViewVertical(const std::string& name, const std::string& parent, const int& width,
                               const int& height, const int& pages, const int& pageLength)
{
    ui().createPageViewVertical(c(name), c(parent), pages, width, height, pageLength);
}

void op_PageViewAddChild(const std::string& pageView, const int& page, const int& x, const int& y,
                         const std::string& child)
{
    ui().pageViewAddChild(c(pageView), page, x, y, c(child));
}

void op_PageTo(const std::string& name, const int& page) { ui().pageTo(c(name), page, false); }
// Differs from op_PageTo only in the last flag, which is true here and false there.
void op_PageToByAction(const std::string& name, const int& page) { ui().pageTo(c(name), page, true); }
void op_nextPage(const std::string& name) { ui().nextPage(c(name)); }
void op_beforePage(const std::string& name) { ui().beforePage(c(name)); }
void op_SetPageViewAcuity(const std::string& name, const int& acuity)
{
    ui().setPageViewPageTuringAcuity(c(name), acuity);
}
void op_SetLockPageView(const std::string& name, const bool& locked) { ui().setLockPageView(c(name), locked); }
int r_GetPageViewMaxPage(lua_State*, const char* const& name) { return ui().getPageViewMaxPage(name); }
int r_GetPageViewCurPage(lua_State*, const char* const& name) { return ui().getPageViewCurPage(name); }

// ---- action scripts

void op_SetUINodeAction(const std::string& name, const std::vector<UIActionQuiraData>& steps, const int& tag)
{
    // The steps arrive as one list and keep their order. The tag given here is the number that
    // op_RemoveUIActionByTag later takes.
    ui().setUINodeAction(c(name), steps, tag);
}

void op_RemoveUIActionByTag(const std::string& name, const int& tag) { ui().removeUIActionByTag(c(name), tag); }

// Like the builders below, it only fills in a record. Nothing moves until the script hands the
// step to SetUINodeAction.
UIActionQuiraData r_CreateUIActionDelayTime(lua_State*, const int& time) { return stepOf(UI_ACTION_DELAY, time); }

UIActionQuiraData r_CreateUIActionMove(lua_State*, const int& time, const int& targetType, const int& x,
                                       const int& y, const bool& reverse)
{
    return stepOf(UI_ACTION_MOVE, time, targetType, x, y, 0, reverse);
}

UIActionQuiraData r_CreateUIActionRotate(lua_State*, const int& time, const int& targetType, const int& angle,
                                         const bool& reverse)
{
    // The two zeros hold the places of p2 and p3 so that reverse lands in its own parameter.
    return stepOf(UI_ACTION_ROTATE, time, targetType, angle, 0, 0, reverse);
}

UIActionQuiraData r_CreateUIActionSkew(lua_State*, const int& time, const int& targetType, const int& x,
                                       const int& y, const bool& reverse)
{
    return stepOf(UI_ACTION_SKEW, time, targetType, x, y, 0, reverse);
}

UIActionQuiraData r_CreateUIActionScale(lua_State*, const int& time, const int& targetType, const int& x,
                                        const int& y, const bool& reverse)
{
    return stepOf(UI_ACTION_SCALE, time, targetType, x, y, 0, reverse);
}

UIActionQuiraData r_CreateUIActionFateIn(lua_State*, const int& time) { return stepOf(UI_ACTION_FADE_IN, time); }
UIActionQuiraData r_CreateUIActionFateOut(lua_State*, const int& time) { return stepOf(UI_ACTION_FADE_OUT, time); }

UIActionQuiraData r_CreateUIActionFateTo(lua_State*, const int& time, const int& opacity)
{
    return stepOf(UI_ACTION_FADE_TO, time, 0, opacity);
}

UIActionQuiraData r_CreateUIActionTint(lua_State*, const int& time, const int& targetType, const int& red,
                                       const int& green, const int& blue, const bool& reverse)
{
    return stepOf(UI_ACTION_TINT, time, targetType, red, green, blue, reverse);
}

UIActionQuiraData r_CreateUIActionRepeat(lua_State*, const int& count, const bool& forever)
{
    // A repeat has no duration of its own, so time is 0. The count goes in p1 and the forever flag
    // in p2 as 1 or 0, and both are always sent: count 3 with forever true gives p1 = 3 and p2 =
    // 1.
    return stepOf(UI_ACTION_REPEAT, 0, 0, count, forever ? 1 : 0);
}

UIActionQuiraData r_CreateAccelerationUIAction(lua_State*, const int& time, const int& targetType, const int& x,
                                               const int& y, const int& v0)
{
    // The start value v0 takes p3 here because x and y fill p1 and p2. The curve builders below
    // put it in another slot when they have one free.
    return stepOf(UI_ACTION_ACCELERATION, time, targetType, x, y, v0);
}

UIActionQuiraData r_CreateBezier(lua_State*, const int& time, const int& targetType, const Point2D& c1,
                                 const Point2D& c2, const Point2D& end)
{
    // The order matters: both control points first, then the end point. p1 holds the index of the
    // parked list, not a coordinate.
    return stepOf(UI_ACTION_BEZIER, time, targetType, park({c1, c2, end}));
}

UIActionQuiraData r_CreateCCCardinalSpline(lua_State*, const int& time, const int& targetType,
                                           const std::vector<Point2D>& points, const int& tension)
{
    // p1 is the index of the parked points and p2 the tension.
    return stepOf(UI_ACTION_CARDINAL_SPLINE, time, targetType, park(points), tension);
}

UIActionQuiraData r_CreateCatmullRomSplines(lua_State*, const int& time, const int& targetType,
                                            const std::vector<Point2D>& points)
{
    return stepOf(UI_ACTION_CATMULL_ROM, time, targetType, park(points));
}

UIActionQuiraData r_CreateAccelerateBezier(lua_State*, const int& time, const int& targetType, const Point2D& c1,
                                           const Point2D& c2, const Point2D& end, const int& v0)
{
    // v0 goes in p2, the first slot after the index.
    return stepOf(UI_ACTION_ACCELERATE_BEZIER, time, targetType, park({c1, c2, end}), v0);
}

UIActionQuiraData r_CreateAccelerateCCCardinalSpline(lua_State*, const int& time, const int& targetType,
                                                     const std::vector<Point2D>& points, const int& tension,
                                                     const int& v0)
{
    // Tension keeps p2, as in the plain spline, so v0 moves to p3.
    return stepOf(UI_ACTION_ACCELERATE_CARDINAL_SPLINE, time, targetType, park(points), tension, v0);
}

UIActionQuiraData r_CreateAccelerateCatmullRomSplines(lua_State*, const int& time, const int& targetType,
                                                      const std::vector<Point2D>& points, const int& v0)
{
    // With no tension to carry, v0 is back in p2. Code that reads these steps cannot take v0 from
    // one fixed slot for all types.
    return stepOf(UI_ACTION_ACCELERATE_CATMULL_ROM, time, targetType, park(points), v0);
}

UIActionQuiraData r_CreateShakyUIAction(lua_State*, const int& time, const int& range, const int& gridW,
                                        const int& gridH)
{
    return stepOf(UI_ACTION_SHAKY, time, 0, range, gridW, gridH);
}

UIActionQuiraData r_CreateProgressBarValueChangeUIAction(lua_State*, const int& time, const int& from,
                                                         const int& to)
{
    return stepOf(UI_ACTION_PROGRESS_BAR_VALUE, time, 0, from, to);
}

UIActionQuiraData r_CreateUIActionScrollViewContainMove(lua_State*, const int& time, const int& axis,
                                                        const int& distance)
{
    return stepOf(UI_ACTION_SCROLL_CONTAINER_MOVE, time, 0, axis, distance);
}

UIActionQuiraData r_CreateUIActionProgressTimerProgressFromTo(lua_State*, const int& time, const int& from,
                                                              const int& to)
{
    return stepOf(UI_ACTION_PROGRESS_TIMER_FROM_TO, time, 0, from, to);
}

// ---- point functions

Point2D r_CreatePoint2D(lua_State*, const int& x, const int& y)
{
    Point2D p;
    // Scripts pass whole thousandths, so 1500 becomes 1.5. Dividing by 1000.0 rather than 1000
    // keeps the fraction.
    p.x = (float)(x / 1000.0);
    p.y = (float)(y / 1000.0);
    return p;
}

int r_GetPointLength(lua_State*, const int& x1, const int& y1, const int& x2, const int& y2)
{
    // Subtracting in double avoids int overflow when the coordinates lie far apart with opposite
    // signs. From (0, 0) to (3000, 4000) this gives -3 and -4, a length of 5, and 5000 is
    // returned.
    float dx = (float)(x1 - (double)x2) / 1000.0f;
    float dy = (float)(y1 - (double)y2) / 1000.0f;
    float length = std::sqrt(dx * dx + dy * dy) * 1000.0f;
    // As a float the limit rounds up to 2147483648, so anything that reaches the cast is below it
    // and fits an int.
    return length >= 2147483647.0f ? 2147483647 : (int)length;
}

Point2D r_GetRelativelyPointFrom2Point(lua_State*, const Point2D& a, const Point2D& b, const int& along,
                                       const int& aside)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    // Both are percentages of the distance from a to b, and may be negative or above 100.
    float f = (float)(along / 100.0), g = (float)(aside / 100.0);
    Point2D p;
    // (-dy, dx) is the line from a to b turned by a right angle, so g moves the point sideways off
    // the line. With a = (0, 0), b = (10, 0), along 50 and aside 20 the result is (5, 2). When a
    // and b coincide the result is a.
    p.x = a.x + dx * f + -dy * g;
    p.y = a.y + dy * f + dx * g;
    return p;
}

int r_GetAngleBetween2Point(lua_State*, const Point2D& a, const Point2D& b)
{
    // The vector runs from b to a, so swapping the arguments turns the answer by half a circle.
    float vx = a.x - b.x, vy = a.y - b.y;
    double degrees = (double)std::atan2(vy, vx) / 3.1415 * 180.0;
    // The cast drops the fraction: with a straight to the left of b, degrees is about 180.005 and
    // 180 is returned. Casting a NaN or infinity to int is undefined, so those give 0.
    return std::isfinite(degrees) ? (int)degrees : 0;
}

// Hands the value back unchanged, so scripts that call it keep their numbers as they are.
int r_CoordinateValueConversion(lua_State*, const int& value) { return value; }

int r_GetProgressBarMovieTime(lua_State*, const int& from, const int& to, const int& speed)
{
    // A bar that does not move takes no time; neither does one of speed 0.
    if (from == to || speed == 0)
        return 0;
    // The distance is taken in double so that extreme ends cannot overflow an int. From 0 to 5000
    // at speed 500 this is 50 / 0.5 * 1000 = 100000. A negative speed gives a negative time.
    float r = (float)(std::abs((double)to - from) / 100.0) / ((float)speed / 1000.0f) * 1000.0f;
    // Written as a negated test so that a NaN would also enter this branch and come out as 0,
    // while a too large time is held at the int maximum.
    if (!(r < 2147483647.0f))
        return r > 0 ? 2147483647 : 0;
    // The low end needs the same care, since a negative speed can push the result below what an
    // int holds.
    return r <= -2147483648.0f ? INT32_MIN : (int)r;
}
