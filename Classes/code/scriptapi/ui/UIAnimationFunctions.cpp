// The Lua side of the page-view commands and of the action scripts: builders and
// point functions answer at once; the page and action commands queue a task into the
// open task group. Every one is a global of the UI spaces and of CompetitionUI.
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/ui/UIAnimationOps.h"

// ---- page views
QUIRA_DEFERRED(CreatePageView)
QUIRA_DEFERRED(CreatePageView2)
QUIRA_DEFERRED(CreatePageViewVertical)
QUIRA_DEFERRED(PageViewAddChild)
QUIRA_DEFERRED(PageTo)
QUIRA_DEFERRED(PageToByAction)
QUIRA_DEFERRED(nextPage)
QUIRA_DEFERRED(beforePage)
QUIRA_DEFERRED(SetPageViewAcuity)
QUIRA_DEFERRED(SetLockPageView)
QUIRA_API(GetPageViewMaxPage)
QUIRA_API(GetPageViewCurPage)

// ---- action scripts
QUIRA_DEFERRED(SetUINodeAction)
QUIRA_DEFERRED(RemoveUIActionByTag)
QUIRA_API(CreateUIActionDelayTime)
QUIRA_API(CreateUIActionMove)
QUIRA_API(CreateUIActionRotate)
QUIRA_API(CreateUIActionSkew)
QUIRA_API(CreateUIActionScale)
QUIRA_API(CreateUIActionFateIn)
QUIRA_API(CreateUIActionFateOut)
QUIRA_API(CreateUIActionFateTo)
QUIRA_API(CreateUIActionTint)
QUIRA_API(CreateUIActionRepeat)
QUIRA_API(CreateAccelerationUIAction)
QUIRA_API(CreateBezier)
QUIRA_API(CreateCCCardinalSpline)
QUIRA_API(CreateCatmullRomSplines)
QUIRA_API(CreateAccelerateBezier)
QUIRA_API(CreateAccelerateCCCardinalSpline)
QUIRA_API(CreateAccelerateCatmullRomSplines)
QUIRA_API(CreateShakyUIAction)
QUIRA_API(CreateProgressBarValueChangeUIAction)
QUIRA_API(CreateUIActionScrollViewContainMove)
QUIRA_API(CreateUIActionProgressTimerProgressFromTo)

// ---- point functions
QUIRA_API(CreatePoint2D)
QUIRA_API(GetPointLength)
QUIRA_API(GetRelativelyPointFrom2Point)
QUIRA_API(GetAngleBetween2Point)
QUIRA_API(CoordinateValueConversion)
QUIRA_API(GetProgressBarMovieTime)

// Task class names where commands share one.
using NextPageDelayTask = nextPageDelayTask;
using BeforePageDelayTask = beforePageDelayTask;

namespace {
// The Lua name is the identifier exactly as spelled, so nextPage gives {"nextPage", QS_UI_NODE,
// &l_nextPage} with its small first letter. Tidying a spelling such as CreateUIActionFateIn would
// change the global that scripts call, not just the C++ name.
#define E(Name) {#Name, QS_UI_NODE, &l_##Name}
// Deferred commands and immediate functions stand in the same list, in the same form; whether a
// call queues a task or answers at once is settled by the QUIRA_DEFERRED or QUIRA_API line above,
// not by the row. A new function needs both that line and a row here. A row without its stub line
// fails to compile, since l_<Name> is then undeclared, while a stub line without a row simply
// leaves the function out of this table.
const QuiraApiEntry kUIAnimation[] = {
    E(CreatePageView), E(CreatePageView2), E(CreatePageViewVertical), E(PageViewAddChild),
    E(PageTo), E(PageToByAction), E(nextPage), E(beforePage),
    E(SetPageViewAcuity), E(SetLockPageView), E(GetPageViewMaxPage), E(GetPageViewCurPage),
    E(SetUINodeAction), E(RemoveUIActionByTag), E(CreateUIActionDelayTime), E(CreateUIActionMove),
    E(CreateUIActionRotate), E(CreateUIActionSkew), E(CreateUIActionScale), E(CreateUIActionFateIn),
    E(CreateUIActionFateOut), E(CreateUIActionFateTo), E(CreateUIActionTint), E(CreateUIActionRepeat),
    E(CreateAccelerationUIAction), E(CreateBezier), E(CreateCCCardinalSpline), E(CreateCatmullRomSplines),
    E(CreateAccelerateBezier), E(CreateAccelerateCCCardinalSpline), E(CreateAccelerateCatmullRomSplines),
    E(CreateShakyUIAction), E(CreateProgressBarValueChangeUIAction), E(CreateUIActionScrollViewContainMove),
    E(CreateUIActionProgressTimerProgressFromTo), E(CreatePoint2D), E(GetPointLength),
    E(GetRelativelyPointFrom2Point), E(GetAngleBetween2Point), E(CoordinateValueConversion),
    E(GetProgressBarMovieTime),
};
#undef E
} // namespace

// kUIAnimation is private to this source file, so this accessor is the way for other code to reach
// the rows.
const QuiraApiTable& uiAnimationApiTable()
{
    // Built once, on the first call. Returning a reference to the static means callers share one
    // table and do not own it.
    static const QuiraApiTable table = QUIRA_API_TABLE("uianimation", kUIAnimation);
    return table;
}
