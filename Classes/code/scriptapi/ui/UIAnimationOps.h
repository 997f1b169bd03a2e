/*
 * Serves two kinds of script call with two kinds of signature. The op_ functions take std::string
 * and vectors, so a queued task can hold the arguments after the Lua call has returned; the r_
 * functions take the lua_State and plain C strings because they finish inside it. An animation
 * starts with points from r_CreatePoint2D, which go into the curve builders; each builder returns
 * a UIActionQuiraData, and a list of these goes to op_SetUINodeAction under a tag. The curve
 * builders also park their points with the UI manager, so they are not free of side effects as the
 * other builders are.
 */
#pragma once
// What the page-view and action-script functions do once their arguments are read:
// the operations of the deferred commands (op_<Name>) and the builders, point
// functions and queries answered inside the call (r_<Name>).
#include <string>
#include <vector>

#include "scriptapi/binding/QuiraRecords.h"

// A declaration is enough because only pointers to it appear here, which spares includers the Lua
// headers.
struct lua_State;

// ---- page views
void op_CreatePageView(const std::string& name, const std::string& parent, const int& width, const int& height,
                       const int& pages);
// pageLength is separate from width; op_CreatePageView passes width for both.
void op_CreatePageView2(const std::string& name, const std::string& parent, const int& width, const int& height,
                        const int& pages, const int& pageLength);
// There is no short form for vertical views, so the script must always state the page length.
void op_CreatePageViewVertical(const std::string& name, const std::string& parent, const int& width,
                               const int& height, const int& pages, const int& pageLength);
void op_PageViewAddChild(const std::string& pageView, const int& page, const int& x, const int& y,
                         const std::string& child);
void op_PageTo(const std::string& name, const int& page);
// Goes to the same manager call as op_PageTo, with the action flag set.
void op_PageToByAction(const std::string& name, const int& page);
void op_nextPage(const std::string& name);
void op_beforePage(const std::string& name);
void op_SetPageViewAcuity(const std::string& name, const int& acuity);
void op_SetLockPageView(const std::string& name, const bool& locked);
int r_GetPageViewMaxPage(lua_State*, const char* const& name);
// Answers at once, while the page commands are queued. A script that calls PageTo and then this in
// the same run may therefore still read the page from before the move.
int r_GetPageViewCurPage(lua_State*, const char* const& name);

// ---- action scripts
void op_SetUINodeAction(const std::string& name, const std::vector<UIActionQuiraData>& steps, const int& tag);
// Removes by the tag that was given to op_SetUINodeAction.
void op_RemoveUIActionByTag(const std::string& name, const int& tag);

UIActionQuiraData r_CreateUIActionDelayTime(lua_State*, const int& time);
// x and y are stored as the raw ints from the script; no scaling to Point2D units happens here,
// and the same holds for the skew and scale steps.
UIActionQuiraData r_CreateUIActionMove(lua_State*, const int& time, const int& targetType, const int& x,
                                       const int& y, const bool& reverse);
UIActionQuiraData r_CreateUIActionRotate(lua_State*, const int& time, const int& targetType, const int& angle,
                                         const bool& reverse);
UIActionQuiraData r_CreateUIActionSkew(lua_State*, const int& time, const int& targetType, const int& x,
                                       const int& y, const bool& reverse);
UIActionQuiraData r_CreateUIActionScale(lua_State*, const int& time, const int& targetType, const int& x,
                                        const int& y, const bool& reverse);
UIActionQuiraData r_CreateUIActionFateIn(lua_State*, const int& time);
UIActionQuiraData r_CreateUIActionFateOut(lua_State*, const int& time);
// Has no targetType parameter, so the step carries 0 there, as do the plain fades and the delay.
UIActionQuiraData r_CreateUIActionFateTo(lua_State*, const int& time, const int& opacity);
UIActionQuiraData r_CreateUIActionTint(lua_State*, const int& time, const int& targetType, const int& red,
                                       const int& green, const int& blue, const bool& reverse);
// Carries no steps of its own; it is one more record in the list given to op_SetUINodeAction.
UIActionQuiraData r_CreateUIActionRepeat(lua_State*, const int& count, const bool& forever);
UIActionQuiraData r_CreateAccelerationUIAction(lua_State*, const int& time, const int& targetType, const int& x,
                                               const int& y, const int& v0);
// Points must already be Point2D values, which r_CreatePoint2D makes from thousandths.
UIActionQuiraData r_CreateBezier(lua_State*, const int& time, const int& targetType, const Point2D& c1,
                                 const Point2D& c2, const Point2D& end);
// The list is passed on as it is, so an empty or very short one is not rejected here.
UIActionQuiraData r_CreateCCCardinalSpline(lua_State*, const int& time, const int& targetType,
                                           const std::vector<Point2D>& points, const int& tension);
UIActionQuiraData r_CreateCatmullRomSplines(lua_State*, const int& time, const int& targetType,
                                            const std::vector<Point2D>& points);
UIActionQuiraData r_CreateAccelerateBezier(lua_State*, const int& time, const int& targetType, const Point2D& c1,
                                           const Point2D& c2, const Point2D& end, const int& v0);
UIActionQuiraData r_CreateAccelerateCCCardinalSpline(lua_State*, const int& time, const int& targetType,
                                                     const std::vector<Point2D>& points, const int& tension,
                                                     const int& v0);
UIActionQuiraData r_CreateAccelerateCatmullRomSplines(lua_State*, const int& time, const int& targetType,
                                                      const std::vector<Point2D>& points, const int& v0);
UIActionQuiraData r_CreateShakyUIAction(lua_State*, const int& time, const int& range, const int& gridW,
                                        const int& gridH);
UIActionQuiraData r_CreateProgressBarValueChangeUIAction(lua_State*, const int& time, const int& from,
                                                         const int& to);
UIActionQuiraData r_CreateUIActionScrollViewContainMove(lua_State*, const int& time, const int& axis,
                                                        const int& distance);
UIActionQuiraData r_CreateUIActionProgressTimerProgressFromTo(lua_State*, const int& time, const int& from,
                                                              const int& to);

// ---- point functions
Point2D r_CreatePoint2D(lua_State*, const int& x, const int& y);
// Takes raw thousandths and returns thousandths, unlike the next two functions, which take Point2D
// values.
int r_GetPointLength(lua_State*, const int& x1, const int& y1, const int& x2, const int& y2);
Point2D r_GetRelativelyPointFrom2Point(lua_State*, const Point2D& a, const Point2D& b, const int& along,
                                       const int& aside);
// Whole degrees from -180 to 180 for the direction from b to a; 0 when the points coincide.
int r_GetAngleBetween2Point(lua_State*, const Point2D& a, const Point2D& b);
int r_CoordinateValueConversion(lua_State*, const int& value);
// Direction does not matter, only the distance between from and to; the sign of the result follows
// speed.
int r_GetProgressBarMovieTime(lua_State*, const int& from, const int& to, const int& speed);
