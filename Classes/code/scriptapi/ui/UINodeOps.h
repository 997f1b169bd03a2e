/*
 * Splits the UI node script functions by when they run. The op_ calls return nothing, so a
 * deferred command that runs one has no result to hand back to the script that queued it. The r_
 * calls return a value, because the script is still waiting for it. Nodes are addressed by name
 * text rather than by pointer, so a queued command holds no node pointer that could go stale
 * during its delay. The r_ calls take the Lua state first, though their definitions leave it
 * unnamed and work from the other arguments alone.
 */
#pragma once
// What the UI node script functions do once their arguments are read: the operations
// that the deferred commands run when their delay has passed (op_<Name>) and the
// queries that answer inside the script call (r_<Name>). Plain types only, so the
// Lua side and the UI side never meet in one translation unit.
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

// Only pointers to the state appear below, so this declaration is enough and the Lua headers stay
// out of every file that includes this one.
struct lua_State;

using UIBinaryList = std::vector<Tarvik::TinyBinary>;

// A stroke width as the command keeps it: the script's thousandths cut to whole units
// when the command is made.
struct UIStrokeWidth {
    // Already a whole number when it arrives, although the type is float: a script value of 2500
    // thousandths is kept as 2, and 999 is kept as 0. Do not divide by a thousand again when
    // applying it.
    float width = 0.0f;
};

// ---- node creation
void op_CreateUINodeButton(const std::string& name, const std::string& parent, const std::string& image,
                           const std::string& title, const std::string& font, const int& size);
// Has the same parameter types in the same order as op_CreateUINodeButton, but the third and fifth
// texts are styles here instead of an image and a font. The compiler accepts either call with the
// other's arguments.
void op_CreateUINodeButtonByResourceTag(const std::string& name, const std::string& parent, const std::string& style,
                                        const std::string& title, const std::string& fontStyle, const int& size);
// Eleven integers stand in a row from size to dragY, so two swapped arguments still compile; check
// the order against this declaration whenever a caller changes. The flags and spriteState that
// follow convert silently into each other too.
void op_CreateUINodeButtonByResourceTagAllParam(
    const std::string& name, const std::string& parent, const std::string& style, const std::string& title,
    const std::string& fontStyle, const int& size, const int& anchorX, const int& anchorY, const int& x,
    const int& y, const int& z, const int& scaleX, const int& scaleY, const int& priority, const int& dragX,
    const int& dragY, const bool& touchDownNotStopTransfer, const bool& moveNotProcessRelease,
    const bool& longPressNotProcessRelease, const int& spriteState, const bool& visible, const UIBinaryList& custom);
// Takes no parent, unlike the creation calls around it: the name is the only node reference it
// gets.
void op_AddButtonBackGround(const std::string& name, const std::string& style, const int& x, const int& y);
void op_CreateUINodeSprite(const std::string& name, const std::string& parent, const std::string& image);
void op_CreateUINodeSpriteByResourceTag(const std::string& name, const std::string& parent,
                                        const std::string& style);
// Position, depth and scale are integers, so a fractional value cannot pass through these
// parameters as it is. Opacity comes last, after both scales.
void op_CreateUINodeSpriteByResourceTagAllParam(const std::string& name, const std::string& parent,
                                                const std::string& style, const int& anchorX, const int& anchorY,
                                                const int& x, const int& y, const int& z, const int& scaleX,
                                                const int& scaleY, const int& opacity);
// One scale serves here where the sprite call above takes two, and it stands before x and y
// instead of after them. All seven numbers are integers, so arguments copied over in the sprite's
// order would compile and land in the wrong places.
void op_CreatMaskUINode(const std::string& name, const std::string& parent, const std::string& style,
                        const int& maskX, const int& maskY, const int& maskW, const int& maskH, const int& scale,
                        const int& x, const int& y);
void op_CreateUINodeLabel(const std::string& name, const std::string& parent, const std::string& text,
                          const std::string& font, const int& size);
void op_CreateUINodeLabelByResourceTag(const std::string& name, const std::string& parent, const std::string& text,
                                       const std::string& fontStyle, const int& size);
// The horizontal alignment comes before the vertical one here, while op_setAlignment takes its
// vertical argument first. Both are integers, so the compiler does not notice a mix-up between the
// two calls.
void op_CreateUINodeLabelByResourceTagAllParam(const std::string& name, const std::string& parent,
                                               const std::string& text, const std::string& fontStyle,
                                               const int& size, const int& anchorX, const int& anchorY,
                                               const int& x, const int& y, const int& z, const int& alignH,
                                               const int& alignV, const int& width, const int& height,
                                               const std::string& colour);
void op_CreatePictureLabel(const std::string& name, const std::string& parent, const std::string& text,
                           const std::string& fontFile, const int& unused1, const int& unused2,
                           const std::string& unused3);
// Gets no size argument, in contrast to op_CreateUINodeLabelByResourceTag, whose first four texts
// line up with these.
void op_CreatePictureLabelByResource(const std::string& name, const std::string& parent, const std::string& text,
                                     const std::string& pictureFont);
void op_CreateInputLabel(const std::string& name, const std::string& parent, const std::string& fontStyle,
                         const int& size, const int& width, const int& height);
void op_CreateLayer(const std::string& name, const std::string& parent, const std::string& colour, const int& width,
                    const int& height);
// Starts with the same five parameters as op_CreateLayer and appends the rest, so the short form's
// arguments keep their places when a caller moves to this one.
void op_CreateLayerAllParam(const std::string& name, const std::string& parent, const std::string& colour,
                            const int& width, const int& height, const int& anchorX, const int& anchorY,
                            const int& x, const int& y, const int& z, const int& scaleX, const int& scaleY,
                            const int& priority, const bool& touchEnabled);
void op_CreateProgressBar(const std::string& name, const std::string& parent, const std::string& background,
                          const std::string& bar);
void op_CreateProgressBarByResource(const std::string& name, const std::string& parent,
                                    const std::string& backgroundStyle, const std::string& barStyle);
void op_CreateProgressTimerObject(const std::string& name, const std::string& parent, const std::string& style);
// The two sizes are split by the style: view width and height come before it, content width and
// height after it. Keeping the text between them lets the compiler reject a call that runs the
// four numbers together.
void op_CreateScrollView(const std::string& name, const std::string& parent, const int& viewW, const int& viewH,
                         const std::string& style, const int& contentW, const int& contentH);
void op_CreateCity(const std::string& name, const std::string& parent, const int& viewW, const int& viewH);
void op_CreateRoleHeadUINode(const std::string& name, const std::string& parent, const int& roleModelId,
                             const int& width, const int& height);
// Adds modelScale to the parameters of op_CreateRoleHeadUINode; the first five have the same types
// and order in both.
void op_CreateHeadRole2(const std::string& name, const std::string& parent, const int& roleModelId, const int& width,
                        const int& height, const int& modelScale);
// The flag has no default, so each caller has to state its choice.
void op_RemoveUINode(const std::string& name, const bool& removeSelf);
void op_EnterLoading(const int& loadingId);

// ---- node commands
void op_SetVisible(const std::string& name, const bool& visible);
void op_SetOpacity(const std::string& name, const int& opacity);
// Carries x and y only; depth goes through op_SetPosZ, so a move written with this call does not
// have to know the node's current depth.
void op_SetUINodePos(const std::string& name, const int& x, const int& y);
void op_SetPosZ(const std::string& name, const int& z);
void op_SetAnchorPoint(const std::string& name, const int& x, const int& y);
// The axis comes before the amount, as in op_setSkew and op_SetUIWideHeight. Both are integers, so
// a swapped pair compiles without a warning.
void op_SetScale(const std::string& name, const int& axis, const int& scale);
void op_setSkew(const std::string& name, const int& axis, const int& angle);
void op_SetRotate(const std::string& name, const int& angle);
// Takes three separate integers, whereas op_SetLabelColor takes its colour as one text; the two
// forms cannot stand in for each other.
void op_SetColor(const std::string& name, const int& red, const int& green, const int& blue);
void op_SetChildForeFront(const std::string& name);
void op_SetUIWideHeight(const std::string& name, const int& axis, const int& length);
// The code comes before the event id, and both are plain integers, so the order has to be checked
// by eye.
void op_SetUINodeEventId(const std::string& name, const int& code, const int& eventId);
void op_ForbitControlEvent(const std::string& name, const int& code, const bool& forbid);
void op_ProcessUIObjectCustomEvent(const std::string& name, const int& code);
void op_SetUIObjectTouchEnable(const std::string& name, const bool& enable);
void op_SetLayerTouch(const std::string& name, const bool& enable);
void op_SetButtonAnswerPriority(const std::string& name, const int& priority);
void op_AddAnswerPriority(const std::string& name, const int& offset);
void op_AddUIObjectFunction(const std::string& name, const int& code);
void op_ReduceUIFunction(const std::string& name, const int& code);
// Takes a list of codes in one call, where op_AddUIObjectFunction and op_ReduceUIFunction take a
// single code each. The list may be empty as far as the type goes.
void op_SetUIObjectFunction(const std::string& name, const std::vector<int>& codes);
// Has no node name, so this setting cannot be aimed at one node through its arguments.
void op_SetDragConnectionUIFunction(const int& code);
// The values have no keys, so a reader can tell them apart only by their place in the list. Use
// op_SetUINodeStringCustomData for a value that needs a name of its own.
void op_SetUINodeCustomData(const std::string& name, const UIBinaryList& values);
// Stores one value under a text key; r_GetUINodeStringCustomData takes the same name and key pair
// to ask for a value.
void op_SetUINodeStringCustomData(const std::string& name, const std::string& key, const Tarvik::TinyBinary& value);

// ---- widget settings
void op_SetLabelText(const std::string& name, const std::string& text);
void op_SetLabelSize(const std::string& name, const int& width, const int& height);
// The first number is the vertical argument, the reverse of the order in
// op_CreateUINodeLabelByResourceTagAllParam.
void op_setAlignment(const std::string& name, const int& vertical, const int& alignment);
void op_SetLabelColor(const std::string& name, const std::string& colour);
void op_SetLabelStrokeColor(const std::string& name, const std::string& colour);
// The width has a type of its own, and a bare int or float does not convert to it, so a caller
// must build a UIStrokeWidth and decide about the thousandths there.
void op_SetLabelStrokeSize(const std::string& name, const UIStrokeWidth& width);
void op_SetPictureWaveShow(const std::string& name, const int& firstScale, const int& drop, const int& spacing);
void op_SetButtonImage(const std::string& name, const std::string& style);
void op_SetSpriteState(const std::string& name, const int& state);
void op_SetSpriteBlendFun(const std::string& name, const int& mode, const int& second);
void op_SetButtonClickDelay(const std::string& name, const int& ms);
void op_SetButtonSuspendDragRange(const std::string& name, const int& x, const int& y);
void op_SetTouchDownInsideLongTimeNotProcessRelease(const std::string& name, const bool& on);
// Takes no flag, nor does op_setButtonTouchDownNotStopTransfer, so neither call can be given an
// off value; op_SetTouchDownInsideLongTimeNotProcessRelease does take one.
void op_SetButtonMoveNotProcessRelease(const std::string& name);
void op_setButtonTouchDownNotStopTransfer(const std::string& name);
void op_SetInputLabelLimit(const std::string& name, const int& count);
void op_SetInputLabelPassword(const std::string& name);
void op_SetInputReturnType(const std::string& name, const int& type);
void op_SetInputLabelIsInspectMaskWord(const std::string& name, const bool& on);
void op_SetProcessBarValue(const std::string& name, const int& value);
void op_SetProgressBarReverseShow(const std::string& name, const bool& on);
void op_SetProgressBarHideBackGround(const std::string& name, const bool& hide);
void op_SetProgressBarMovie(const std::string& name, const int& from, const int& to, const int& speed);
void op_SetProgressBarMovieDistanceEventId(const std::string& name, const int& eventId, const int& interval);
void op_SetProgressTimerType(const std::string& name, const int& type);
void op_SetProgressTimerPercentage(const std::string& name, const int& percent);
void op_SetProgressTimerMidpoint(const std::string& name, const int& x, const int& y);
void op_SetProgressTimerBarChangeRate(const std::string& name, const int& x, const int& y);
void op_SetProgressTimerReverseDirection(const std::string& name, const bool& on);
void op_SetScrollViewDirection(const std::string& name, const int& direction);
void op_SetScrollViewShowZone(const std::string& name, const int& zone);
void op_SetFlowArrange(const std::string& name, const int& code, const int& align, const int& spacing);
void op_SetRoleHeadModelPos(const std::string& name, const int& mode);

// ---- queries (answer at once)
bool r_GetUIObjectIsExist(lua_State* L, const char* const& name);
bool r_GetUIObjectIsVisiable(lua_State* L, const char* const& name);
// The reference points at text that the next call of this same query overwrites. Copy it before
// asking again if both answers are needed.
const std::string& r_GetUIObjectFather(lua_State* L, const char* const& name);
int r_GetNodeZ(lua_State* L, const char* const& name);
// Returned by value, so the caller owns the names and a later query leaves them alone.
std::vector<std::string> r_GetNodeAllChildren(lua_State* L, const char* const& name, const bool& deep);
const std::string& r_GetLabelText(lua_State* L, const char* const& name);
int r_getProgressBarValue(lua_State* L, const char* const& name);
bool r_GetIsHasUIFunction(lua_State* L, const char* const& name, const int& code);
std::vector<int> r_GetUIFunction(lua_State* L, const char* const& name);
// Axis 0 asks for x and anything else for y, so 1, 2 and -1 all give the same answer. The other
// two axis queries below follow the same rule.
int r_GetUIPos(lua_State* L, const char* const& name, const int& axis, const bool& world);
int r_GetControlHeightWide(lua_State* L, const char* const& name, const int& axis);
// Looks up a picture by its style, so no node has to be named.
int r_GetPictureWideHeight(lua_State* L, const char* const& style, const int& axis);
bool r_IsHaveMaskWord(lua_State* L, const char* const& name);
const std::string& r_GetCurCustomMouseUINode(lua_State* L);
const std::string& r_GetDragUINode(lua_State* L);
UIBinaryList r_GetUINodeCustomData(lua_State* L, const char* const& name);
Tarvik::TinyBinary r_GetUINodeStringCustomData(lua_State* L, const char* const& name, const char* const& key);
// Takes no node name because the values belong to the last event; they come from the script API
// host, not from the UI manager as the other answers do.
UIBinaryList r_GetUICustomEventData(lua_State* L);
