// The Lua side of the UI node functions: creation commands, node commands and widget
// settings (deferred: each queues a task into the open task group) and the queries
// (answered at once). Every one is a global of the UI spaces and of CompetitionUI.
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/ui/UINodeOps.h"

namespace quira {
// The stroke width is read as thousandths and cut to whole units when the command is made.
template <> struct ScriptForm<UIStrokeWidth> {
    using type = int;
};
// Turns the int read from Lua into the UIStrokeWidth a task keeps. ScriptForm above says the
// script side is a plain int, and this supplies the matching conversion, so the two belong
// together. Both must stay above the QUIRA_DEFERRED lines: a specialization has to be declared
// before the first use that would otherwise instantiate the general template. Giving the stroke
// width its own type keeps this rule away from ordinary int arguments, which go through without
// it.
template <> inline UIStrokeWidth toOwned<UIStrokeWidth, int>(const int& thousandths)
{
    // The division is done on ints, before the cast, so the fraction is dropped towards zero: 2500
    // gives 2.0, 999 gives 0.0 and -1500 gives -1.0. Moving the cast inside the division would let
    // 2.5 through and change the strokes scripts get. op_SetLabelStrokeSize passes the result on
    // as it is.
    return UIStrokeWidth{static_cast<float>(thousandths / 1000)};
}
} // namespace quira

// ---- node creation
QUIRA_DEFERRED(CreateUINodeButton)
QUIRA_DEFERRED(CreateUINodeButtonByResourceTag)
QUIRA_DEFERRED(CreateUINodeButtonByResourceTagAllParam)
QUIRA_DEFERRED(AddButtonBackGround)
QUIRA_DEFERRED(CreateUINodeSprite)
QUIRA_DEFERRED(CreateUINodeSpriteByResourceTag)
QUIRA_DEFERRED(CreateUINodeSpriteByResourceTagAllParam)
QUIRA_DEFERRED(CreatMaskUINode)
QUIRA_DEFERRED(CreateUINodeLabel)
QUIRA_DEFERRED(CreateUINodeLabelByResourceTag)
QUIRA_DEFERRED(CreateUINodeLabelByResourceTagAllParam)
QUIRA_DEFERRED(CreatePictureLabel)
QUIRA_DEFERRED(CreatePictureLabelByResource)
QUIRA_DEFERRED(CreateInputLabel)
QUIRA_DEFERRED(CreateLayer)
QUIRA_DEFERRED(CreateLayerAllParam)
QUIRA_DEFERRED(CreateProgressBar)
QUIRA_DEFERRED(CreateProgressBarByResource)
QUIRA_DEFERRED(CreateProgressTimerObject)
QUIRA_DEFERRED(CreateScrollView)
QUIRA_DEFERRED(CreateCity)
QUIRA_DEFERRED(CreateRoleHeadUINode)
QUIRA_DEFERRED(CreateHeadRole2)
QUIRA_DEFERRED(RemoveUINode)
QUIRA_DEFERRED(EnterLoading)

// ---- node commands
QUIRA_DEFERRED(SetVisible)
QUIRA_DEFERRED(SetOpacity)
QUIRA_DEFERRED(SetUINodePos)
QUIRA_DEFERRED(SetPosZ)
QUIRA_DEFERRED(SetAnchorPoint)
QUIRA_DEFERRED(SetScale)
QUIRA_DEFERRED(setSkew)
QUIRA_DEFERRED(SetRotate)
QUIRA_DEFERRED(SetColor)
QUIRA_DEFERRED(SetChildForeFront)
QUIRA_DEFERRED(SetUIWideHeight)
QUIRA_DEFERRED(SetUINodeEventId)
QUIRA_DEFERRED(ForbitControlEvent)
QUIRA_DEFERRED(ProcessUIObjectCustomEvent)
QUIRA_DEFERRED(SetUIObjectTouchEnable)
QUIRA_DEFERRED(SetLayerTouch)
QUIRA_DEFERRED(SetButtonAnswerPriority)
QUIRA_DEFERRED(AddAnswerPriority)
QUIRA_DEFERRED(AddUIObjectFunction)
QUIRA_DEFERRED(ReduceUIFunction)
QUIRA_DEFERRED(SetUIObjectFunction)
QUIRA_DEFERRED(SetDragConnectionUIFunction)
QUIRA_DEFERRED(SetUINodeCustomData)
QUIRA_DEFERRED(SetUINodeStringCustomData)

// ---- widget settings
QUIRA_DEFERRED(SetLabelText)
QUIRA_DEFERRED(SetLabelSize)
QUIRA_DEFERRED(setAlignment)
QUIRA_DEFERRED(SetLabelColor)
QUIRA_DEFERRED(SetLabelStrokeColor)
QUIRA_DEFERRED(SetLabelStrokeSize)
QUIRA_DEFERRED(SetPictureWaveShow)
QUIRA_DEFERRED(SetButtonImage)
QUIRA_DEFERRED(SetSpriteState)
QUIRA_DEFERRED(SetSpriteBlendFun)
QUIRA_DEFERRED(SetButtonClickDelay)
QUIRA_DEFERRED(SetButtonSuspendDragRange)
QUIRA_DEFERRED(SetTouchDownInsideLongTimeNotProcessRelease)
QUIRA_DEFERRED(SetButtonMoveNotProcessRelease)
QUIRA_DEFERRED(setButtonTouchDownNotStopTransfer)
QUIRA_DEFERRED(SetInputLabelLimit)
QUIRA_DEFERRED(SetInputLabelPassword)
QUIRA_DEFERRED(SetInputReturnType)
QUIRA_DEFERRED(SetInputLabelIsInspectMaskWord)
QUIRA_DEFERRED(SetProcessBarValue)
QUIRA_DEFERRED(SetProgressBarReverseShow)
QUIRA_DEFERRED(SetProgressBarHideBackGround)
QUIRA_DEFERRED(SetProgressBarMovie)
QUIRA_DEFERRED(SetProgressBarMovieDistanceEventId)
QUIRA_DEFERRED(SetProgressTimerType)
QUIRA_DEFERRED(SetProgressTimerPercentage)
QUIRA_DEFERRED(SetProgressTimerMidpoint)
QUIRA_DEFERRED(SetProgressTimerBarChangeRate)
QUIRA_DEFERRED(SetProgressTimerReverseDirection)
QUIRA_DEFERRED(SetScrollViewDirection)
QUIRA_DEFERRED(SetScrollViewShowZone)
QUIRA_DEFERRED(SetFlowArrange)
QUIRA_DEFERRED(SetRoleHeadModelPos)

// ---- queries
QUIRA_API(GetUIObjectIsExist)
QUIRA_API(GetUIObjectIsVisiable)
QUIRA_API(GetUIObjectFather)
QUIRA_API(GetNodeZ)
QUIRA_API(GetNodeAllChildren)
QUIRA_API(GetLabelText)
QUIRA_API(getProgressBarValue)
QUIRA_API(GetIsHasUIFunction)
QUIRA_API(GetUIFunction)
QUIRA_API(GetUIPos)
QUIRA_API(GetControlHeightWide)
QUIRA_API(GetPictureWideHeight)
QUIRA_API(IsHaveMaskWord)
QUIRA_API(GetCurCustomMouseUINode)
QUIRA_API(GetDragUINode)
QUIRA_API(GetUINodeCustomData)
QUIRA_API(GetUINodeStringCustomData)
QUIRA_API(GetUICustomEventData)

// Task class names where the command name and the class name part ways.
using SetSkewDelayTask = setSkewDelayTask;
using DelUIObjectFunctionDelayTask = ReduceUIFunctionDelayTask;
using SetAlignmentDelayTask = setAlignmentDelayTask;
using CreateUINodeButtonByResourceTagDelayTaskAllParam = CreateUINodeButtonByResourceTagAllParamDelayTask;
using CreateUINodeSpriteByResourceTagDelayTaskAllParam = CreateUINodeSpriteByResourceTagAllParamDelayTask;
using CreateUINodeLabelByResourceTagDelayTaskAllParam = CreateUINodeLabelByResourceTagAllParamDelayTask;
using CreateLayerDelayTaskAllParam = CreateLayerAllParamDelayTask;
using CreateRoleHeadUINode2DelayTask = CreateHeadRole2DelayTask;
using SetButtonTouchDownNotStopTransferDelayTask = setButtonTouchDownNotStopTransferDelayTask;

namespace {
// Makes a table entry from one word, so the script's name and the C++ function can't drift apart:
// E(setSkew) gives {"setSkew", QS_UI_NODE, &l_setSkew}. Case counts, because the stub macro above
// must have supplied l_ with exactly this spelling; E(SetSkew) wouldn't compile. The task aliases
// above don't affect this, as they rename only the task classes and not the functions scripts
// call. The short macro name is dropped again right after the table.
#define E(Name) {#Name, QS_UI_NODE, &l_##Name}
// The entries follow the order of the stub lines above: creation, node commands, widget settings,
// queries. A new function needs three things: its op_ or r_ function, a stub line and an entry
// here. Leaving out the entry gives no compile error, but this table then lacks the function.
// Commands wait in a task while queries are answered at once, so a script that creates a node and
// asks for it straight away can be told it doesn't exist yet.
const QuiraApiEntry kUINode[] = {
    E(CreateUINodeButton), E(CreateUINodeButtonByResourceTag), E(CreateUINodeButtonByResourceTagAllParam),
    E(AddButtonBackGround), E(CreateUINodeSprite), E(CreateUINodeSpriteByResourceTag),
    E(CreateUINodeSpriteByResourceTagAllParam), E(CreatMaskUINode), E(CreateUINodeLabel),
    E(CreateUINodeLabelByResourceTag), E(CreateUINodeLabelByResourceTagAllParam), E(CreatePictureLabel),
    E(CreatePictureLabelByResource), E(CreateInputLabel), E(CreateLayer),
    E(CreateLayerAllParam), E(CreateProgressBar), E(CreateProgressBarByResource),
    E(CreateProgressTimerObject), E(CreateScrollView), E(CreateCity),
    E(CreateRoleHeadUINode), E(CreateHeadRole2), E(RemoveUINode),
    E(EnterLoading), E(SetVisible), E(SetOpacity),
    E(SetUINodePos), E(SetPosZ), E(SetAnchorPoint),
    E(SetScale), E(setSkew), E(SetRotate),
    E(SetColor), E(SetChildForeFront), E(SetUIWideHeight),
    E(SetUINodeEventId), E(ForbitControlEvent), E(ProcessUIObjectCustomEvent),
    E(SetUIObjectTouchEnable), E(SetLayerTouch), E(SetButtonAnswerPriority),
    E(AddAnswerPriority), E(AddUIObjectFunction), E(ReduceUIFunction),
    E(SetUIObjectFunction), E(SetDragConnectionUIFunction), E(SetUINodeCustomData),
    E(SetUINodeStringCustomData), E(SetLabelText), E(SetLabelSize),
    E(setAlignment), E(SetLabelColor), E(SetLabelStrokeColor),
    E(SetLabelStrokeSize), E(SetPictureWaveShow), E(SetButtonImage),
    E(SetSpriteState), E(SetSpriteBlendFun), E(SetButtonClickDelay),
    E(SetButtonSuspendDragRange), E(SetTouchDownInsideLongTimeNotProcessRelease), E(SetButtonMoveNotProcessRelease),
    E(setButtonTouchDownNotStopTransfer), E(SetInputLabelLimit), E(SetInputLabelPassword),
    E(SetInputReturnType), E(SetInputLabelIsInspectMaskWord), E(SetProcessBarValue),
    E(SetProgressBarReverseShow), E(SetProgressBarHideBackGround), E(SetProgressBarMovie),
    E(SetProgressBarMovieDistanceEventId), E(SetProgressTimerType), E(SetProgressTimerPercentage),
    E(SetProgressTimerMidpoint), E(SetProgressTimerBarChangeRate), E(SetProgressTimerReverseDirection),
    E(SetScrollViewDirection), E(SetScrollViewShowZone), E(SetFlowArrange),
    E(SetRoleHeadModelPos), E(GetUIObjectIsExist), E(GetUIObjectIsVisiable),
    E(GetUIObjectFather), E(GetNodeZ), E(GetNodeAllChildren),
    E(GetLabelText), E(getProgressBarValue), E(GetIsHasUIFunction),
    E(GetUIFunction), E(GetUIPos), E(GetControlHeightWide),
    E(GetPictureWideHeight), E(IsHaveMaskWord), E(GetCurCustomMouseUINode),
    E(GetDragUINode), E(GetUINodeCustomData), E(GetUINodeStringCustomData),
    E(GetUICustomEventData),
};
#undef E
} // namespace

// The way to this table from other files, since the entry array sits in an unnamed namespace.
// Callers get a reference to a const table, so they can read it but not add entries.
const QuiraApiTable& uiNodeApiTable()
{
    // A local static is built the first time control reaches it and lasts for the rest of the
    // program, so the reference returned stays good and each call gives the same table. The entry
    // array is static too, so it stays alive alongside. Since C++11 two threads calling at once
    // still build it once.
    static const QuiraApiTable table = QUIRA_API_TABLE("uinode", kUINode);
    return table;
}
