// What the UI node commands and widget settings do when their delay has passed.
#include <string>

#include "scriptapi/ui/UINodeOps.h"
#include "ui/UIManager.h"
#include "ui/widgets/JXLayerColor.h"

namespace {

// Each command fetches the manager afresh and holds no pointer between calls. getInstance() must
// return a live manager, since the result is dereferenced straight away.
UIManager& ui() { return *UIManager::getInstance(); }

// Borrows the string's own buffer: the pointer is good only while the string lives unchanged,
// which holds here because it's passed straight into a UI manager call.
const char* c(const std::string& s) { return s.c_str(); }

// Axis codes at the script boundary: 0 is x (or width), anything else y (or height).
bool yAxis(int axis) { return axis != 0; }

} // namespace

// ---- node commands

void op_SetVisible(const std::string& name, const bool& visible) { ui().setVisible(c(name), visible); }
void op_SetOpacity(const std::string& name, const int& opacity) { ui().setOpacity(c(name), opacity); }

// Thousandths of a pixel become pixels here; the UI manager turns pixels into points.
void op_SetUINodePos(const std::string& name, const int& x, const int& y)
{
    // The cast comes before the division, so fractions survive: 1500 becomes 1.5, where integer
    // division would give 1. Above 16777216 a float can't hold every whole number, so the last
    // thousandths may be rounded.
    ui().setUINodePostion(c(name), static_cast<float>(x) / 1000.0f, static_cast<float>(y) / 1000.0f);
}

void op_SetPosZ(const std::string& name, const int& z) { ui().setPosZ(c(name), z); }
// Unlike a position, the anchor stays in whole script units; nothing is divided here.
void op_SetAnchorPoint(const std::string& name, const int& x, const int& y) { ui().setAnchorPoint(c(name), x, y); }
void op_SetScale(const std::string& name, const int& axis, const int& scale)
{
    // Axis 0 gives false and so x; 1, 2 or -1 all give true and so y. One command sets one axis,
    // so scaling both ways takes two.
    ui().setScale(c(name), yAxis(axis), scale);
}
// The lower-case s is the script's own spelling: the stub and the table entry build their names
// from it, so renaming this changes what scripts must call.
void op_setSkew(const std::string& name, const int& axis, const int& angle)
{
    ui().setSkew(c(name), yAxis(axis), angle);
}
void op_SetRotate(const std::string& name, const int& angle) { ui().setRotate(c(name), angle); }
void op_SetColor(const std::string& name, const int& red, const int& green, const int& blue)
{
    ui().setColor(c(name), red, green, blue);
}
void op_SetChildForeFront(const std::string& name) { ui().setChildForeFront(c(name)); }
void op_SetUIWideHeight(const std::string& name, const int& axis, const int& length)
{
    // Axis 0 sets the width and any other value the height, so a full resize takes two commands.
    ui().setUIWideHeight(c(name), yAxis(axis), length);
}

void op_SetUINodeEventId(const std::string& name, const int& code, const int& eventId)
{
    // The one command here that drops an empty name itself; the others that take a name hand it to
    // the UI manager.
    if (name.empty())
        return;
    ui().setUINodeEventId(c(name), code, eventId);
}

void op_ForbitControlEvent(const std::string& name, const int& code, const bool& forbid)
{
    ui().forbitControlEvent(c(name), code, forbid);
}
void op_ProcessUIObjectCustomEvent(const std::string& name, const int& code)
{
    ui().processUIObjectCustomEvent(c(name), code);
}
void op_SetUIObjectTouchEnable(const std::string& name, const bool& enable)
{
    ui().setUIObjectTouchEnable(c(name), enable);
}

// Layers only: touch handling on or off.
void op_SetLayerTouch(const std::string& name, const bool& enable)
{
    // The name is looked up when this runs, not when the script queued it, so the node may be gone
    // by then; a null result ends the command quietly.
    UINodeInfo* info = ui().getNodeInfoFromName(c(name));
    if (info == nullptr || info->nodeType != UI_TYPE_LAYER)
        return;
    // The type tag doesn't tell the compiler the class, so the cast checks it; a layer node of
    // another class gives null and is left alone.
    if (JXLayerColor* layer = dynamic_cast<JXLayerColor*>(info->node))
        layer->setTouchEnabled(enable);
}

void op_SetButtonAnswerPriority(const std::string& name, const int& priority)
{
    ui().setButtonAnswerPriority(c(name), priority);
}
void op_AddAnswerPriority(const std::string& name, const int& offset) { ui().addAnswerPriority(c(name), offset); }
void op_AddUIObjectFunction(const std::string& name, const int& code) { ui().addUIObjectFunction(c(name), code); }
void op_ReduceUIFunction(const std::string& name, const int& code) { ui().delUIObjectFunction(c(name), code); }
// Takes a whole list of codes at once, where op_AddUIObjectFunction and op_ReduceUIFunction take a
// single code.
void op_SetUIObjectFunction(const std::string& name, const std::vector<int>& codes)
{
    ui().setUIObjectFunction(c(name), codes);
}
void op_SetDragConnectionUIFunction(const int& code) { ui().setDragConnectionUIFunction(code); }
void op_SetUINodeCustomData(const std::string& name, const UIBinaryList& values)
{
    ui().setUINodeCustom(c(name), values);
}
void op_SetUINodeStringCustomData(const std::string& name, const std::string& key, const Tarvik::TinyBinary& value)
{
    ui().setUINodeStringCustomData(c(name), c(key), value);
}

// ---- widget settings

void op_SetLabelText(const std::string& name, const std::string& text) { ui().setULabelText(c(name), c(text)); }
void op_SetLabelSize(const std::string& name, const int& width, const int& height)
{
    ui().setLabelSize(c(name), width, height);
}
void op_setAlignment(const std::string& name, const int& vertical, const int& alignment)
{
    // 0 picks the horizontal alignment and anything else the vertical, matching the false and true
    // that op_CreateUINodeLabelByResourceTagAllParam passes.
    ui().setAlignment(c(name), vertical != 0, alignment);
}
void op_SetLabelColor(const std::string& name, const std::string& colour) { ui().setLabelColor(c(name), c(colour)); }
void op_SetLabelStrokeColor(const std::string& name, const std::string& colour)
{
    ui().setLabelStrokeColor(c(name), c(colour));
}
void op_SetLabelStrokeSize(const std::string& name, const UIStrokeWidth& width)
{
    // Already in whole units: the script's thousandths were cut down when the command was made, so
    // scaling again here would shrink the stroke a thousandfold.
    ui().setLabelStrokeSize(c(name), width.width);
}
void op_SetPictureWaveShow(const std::string& name, const int& firstScale, const int& drop, const int& spacing)
{
    ui().setPictureWaveShow(c(name), firstScale, drop, spacing);
}
void op_SetButtonImage(const std::string& name, const std::string& style) { ui().setButtonImage(c(name), c(style)); }
void op_SetSpriteState(const std::string& name, const int& state) { ui().setSpriteState(c(name), state); }
void op_SetSpriteBlendFun(const std::string& name, const int& mode, const int& second)
{
    ui().setSpriteBlendFunc(c(name), mode, second);
}
void op_SetButtonClickDelay(const std::string& name, const int& ms) { ui().setButtonClickDelay(c(name), ms); }
void op_SetButtonSuspendDragRange(const std::string& name, const int& x, const int& y)
{
    ui().setButtonSuspendDragRange(c(name), x, y);
}
void op_SetTouchDownInsideLongTimeNotProcessRelease(const std::string& name, const bool& on)
{
    ui().setTouchDownInsideLongTimeNotProcessRelease(c(name), on);
}
// Has no on/off argument, so a script can't use it to undo the setting.
// op_setButtonTouchDownNotStopTransfer works the same way.
void op_SetButtonMoveNotProcessRelease(const std::string& name) { ui().setButtonMoveNotProcessRelease(c(name)); }
void op_setButtonTouchDownNotStopTransfer(const std::string& name)
{
    ui().setButtonTouchDownNotStopTransfer(c(name));
}

void op_SetInputLabelLimit(const std::string& name, const int& count) { ui().setInputLabelLimit(c(name), count); }
void op_SetInputLabelPassword(const std::string& name) { ui().setInputLabelPassword(c(name)); }
void op_SetInputReturnType(const std::string& name, const int& type) { ui().setInputReturnType(c(name), type); }
void op_SetInputLabelIsInspectMaskWord(const std::string& name, const bool& on)
{
    ui().setInputLabelIsInspectMaskWord(c(name), on);
}

// Scripts say Process where the UI manager says Progress; the op_ name must keep the script's
// spelling because the stub is matched by it.
void op_SetProcessBarValue(const std::string& name, const int& value) { ui().setProgressBarValue(c(name), value); }
void op_SetProgressBarReverseShow(const std::string& name, const bool& on)
{
    ui().setProgressBarReverseShow(c(name), on);
}
void op_SetProgressBarHideBackGround(const std::string& name, const bool& hide)
{
    ui().setProgressBarHideBackGround(c(name), hide);
}
void op_SetProgressBarMovie(const std::string& name, const int& from, const int& to, const int& speed)
{
    ui().setProgressBarMovie(c(name), from, to, speed);
}
void op_SetProgressBarMovieDistanceEventId(const std::string& name, const int& eventId, const int& interval)
{
    // The event id goes before the interval; both are ints, so a swap would compile unnoticed.
    ui().setProgressBarMovieDistance(c(name), eventId, interval);
}
void op_SetProgressTimerType(const std::string& name, const int& type) { ui().setProgressTimerType(c(name), type); }
void op_SetProgressTimerPercentage(const std::string& name, const int& percent)
{
    ui().setProgressTimerPercentage(c(name), percent);
}
void op_SetProgressTimerMidpoint(const std::string& name, const int& x, const int& y)
{
    ui().setProgressTimerMidpoint(c(name), x, y);
}
void op_SetProgressTimerBarChangeRate(const std::string& name, const int& x, const int& y)
{
    ui().setProgressTimerBarChangeRate(c(name), x, y);
}
void op_SetProgressTimerReverseDirection(const std::string& name, const bool& on)
{
    ui().setProgressTimerReverseDirection(c(name), on);
}

void op_SetScrollViewDirection(const std::string& name, const int& direction)
{
    ui().setScrollViewDirection(c(name), direction);
}
void op_SetScrollViewShowZone(const std::string& name, const int& zone) { ui().setScrollViewShowZone(c(name), zone); }
void op_SetRoleHeadModelPos(const std::string& name, const int& mode) { ui().setRoleHeadModelPos(c(name), mode); }

void op_SetFlowArrange(const std::string& name, const int& code, const int& align, const int& spacing)
{
    // The script's name and the UI manager's differ here; only the op_ name has to match the stub.
    ui().flowArrange(c(name), code, align, spacing);
}
