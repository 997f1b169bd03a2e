#pragma once
// The name-keyed registry through which scripts build and drive every UI
// node, and the dispatcher of UI events to the UI script spaces.
// Main thread only. Names that are not registered make every operation do
// nothing and answer its empty value.
#include <map>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/timer/KDTimer_Set.h"
#include "ui/UINodeInfo.h"
#include "ui/actions/UIActionQuiraData.h"

namespace engine {
class Node;
class Ref;
class Texture2D;
} // namespace engine

class QuiraMessage;
class UIShellHooks;
class Armature;
class Bone;
class JXButton;
class JXPVRoleHeadView;

class UIManager : public Tarvik::Singleton<UIManager>, public KDTimerSink {
public:
    UIManager();
    ~UIManager();

    // ---- wiring (start-up and tests)
    static void setShellHooks(UIShellHooks* hooks); // not owned; null removes
    static UIShellHooks* getShellHooks();

    // ---- units at the script boundary
    static float PixelToPoint(float v);
    static float PointToPixel(float v);
    void onSystemResetInitialRenderer() { ++randererResetSerial; }
    int getRandererResetSerial() const { return randererResetSerial; }

    // ---- lookup and structure
    UINodeInfo* getNodeInfoFromName(const char* name);
    static UINodeInfo* getNodeInfo(engine::Node* node); // the record in the node's user data
    engine::Node* getNode(const char* name);
    bool getUIObjectIsExist(const char* name);
    const char* getUIObjectFather(const char* name);
    void changeUINodeFather(const char* name, const char* newFather);
    std::vector<const char*> getNodeAllChildren(const char* name, bool deep);
    const std::map<std::string, UINodeInfo*>& registry() const { return m_registry; }

    // ---- registration (creation commands)
    // Makes the record (priority from the parent's record), stores it as the
    // node's user data and under the name. Replaces a record of that name.
    UINodeInfo* registerNode(const char* name, engine::Node* node, int nodeType, const char* fatherName);

    // ---- removal
    void removeUINode(const char* name, bool withSelf);
    void delNode(engine::Node* node);
    void delSingleNodeData(const char* name);

    // ---- per-node data
    void setUINodeCustom(const char* name, const std::vector<Tarvik::TinyBinary>& data);
    void getUINodeCustomData(const char* name, std::vector<Tarvik::TinyBinary>& out);
    void setUINodeStringCustomData(const char* name, const char* key, const Tarvik::TinyBinary& value);
    Tarvik::TinyBinary getUINodeStringCustomData(const char* name, const char* key);
    void addUIObjectFunction(const char* name, int code);
    void delUIObjectFunction(const char* name, int code);
    void setUIObjectFunction(const char* name, const std::vector<int>& codes);
    std::vector<int> getUIFunction(const char* name);
    bool getIsHasUIFunction(const char* name, int code);
    bool getIsHasUIFunction(engine::Node* node, int code);
    void forbitControlEvent(const char* name, int code, bool forbid);

    // ---- touch priority
    void setButtonAnswerPriority(const char* name, int priority);
    void addAnswerPriority(const char* name, int delta);

    // ---- point table and unique names
    int createPoint2DIndex(const std::vector<Point2D>& points);
    std::vector<Point2D> getPoint2DByIndex(int id);
    const char* getOnlyStr();

    // ---- per frame
    void update(float dt);

    // ---- UI events (mapping)
    void setUINodeEventId(const char* name, int code, int eventId);
    void setButtonClickDelay(const char* name, int ms);
    void setProgressBarMovieDistance(const char* name, int eventId, int ms);
    void setDragConnectionUIFunction(int code) { dragConnectionUIFunction = code; }
    int getDragConnectionUIFunction() const { return dragConnectionUIFunction; }

    // ---- UI events (reports from widgets)
    void controlEventTouchUpInsideCallback(engine::Ref* sender, unsigned event);
    void controlEventTouchDownCallback(engine::Ref* sender, unsigned event);
    void controlEventTouchUpOutsideCallback(engine::Ref* sender, unsigned event);
    void controlEventTouchTouchDragInsideCallback(engine::Ref* sender, unsigned event);
    void touchUpInsideLongTime(engine::Node* node);
    void turnPageCallBack(engine::Node* node);
    void processProgressbarMovieDistance(const char* name);
    void setDragUINode(engine::Node* node);
    const char* getDragUINode() const { return dragUINode.c_str(); }
    void dragMove(const engine::Point& previous, const engine::Point& current);
    void dragMoveEnd(const engine::Point& point);

    // ---- UI events (script side)
    void processUIKeyEvent(const char* name, int code);
    void processUIObjectCustomEvent(const char* name, int code);
    const char* getCurCustomMouseUINode() const { return curCustomMouseUINode.c_str(); }
    const std::vector<Tarvik::TinyBinary>& getCurCustomData() const { return curCustomData; }
    void processCustomEvent(int id, const std::vector<Tarvik::TinyBinary>& customData, const MessageParamMap& params);
    // A named timer fired: 1003 with the timer's values as the current message parameters.
    void triggerTimer(int eventId, const MessageParamMap& customData) override;
    void coolDownUpdate(int id);
    void triggerSystemExitEvent();
    void triggerSystemKeyPadEvent(int key);
    void sendLoadingBegin();
    void sendLoadingEnd(int loadingId);
    // Tutorial step messages; nothing in the client sends them yet.
    void sendNoviceStepFinish(int step);
    void sendNoviceStepBegin(int step);

    // ---- action scripts
    // Builds the steps into one sequence (a repeat step wraps the steps
    // before it and ends the list) and runs it on the registered node, under
    // the tag when it is above 0.
    void setUINodeAction(const char* name, const std::vector<UIActionQuiraData>& list, int tag);
    void removeUIActionByTag(const char* name, int tag);

    // ---- widget creation (the node is added as the last child of the parent)
    void createUINodeButton(const char* name, const char* father, const char* image, const char* title,
                            const char* font, float size);
    void createUINodeButtonByResourceTag(const char* name, const char* father, const char* style, const char* title,
                                         const char* fontName, float size);
    void createUINodeSprite(const char* name, const char* father, const char* image);
    void createUINodeSpriteByResourceTag(const char* name, const char* father, const char* style);
    void createWithSpriteFrameName(const char* name, const char* father, const char* frameName);
    void creatMaskUINode(const char* name, const char* father, int x, int y, int w, int h, const char* style,
                         float scale, int px, int py);
    void createUINodeListFrameByResourceTag(const char* name, const char* father, const char* listFrame);
    void createUINodeLabel(const char* name, const char* father, const char* text, const char* font, float size);
    void createUINodeLabelByResourceTag(const char* name, const char* father, const char* text, const char* fontName,
                                        float size);
    void createPictureLabel(const char* name, const char* father, const char* text, const char* fntFile);
    void createProgressbar(const char* name, const char* father, const char* barFile, const char* backgroundFile);
    void createProgressbarByResourceTag(const char* name, const char* father, const char* barStyle,
                                        const char* backgroundStyle);
    void createGround(const char* name, const char* father);
    void createLayer(const char* name, const char* father, const char* colorName, int w, int h);
    void createUINodeProgressTimerByResourceTag(const char* name, const char* father, const char* style);
    void createParticleSystem(const char* name, const char* father, const char* particleFile);
    // Armatures (kind 4): the skeleton file is loaded once; pictures from the
    // atlas (plist with texture), or from a character atlas whose frame names
    // carry the atlas name. The big and off-colour forms are made hidden.
    void createArmature(const char* name, const char* father, const char* armature, const char* xml,
                        const char* plist, const char* texture, float scale);
    void createBigArmature(const char* name, const char* father, const char* armature, const char* xml,
                           const char* folder, const char* second, const char* atlas, float scale);
    void createOffColorArmature(const char* name, const char* father, const char* armature, const char* xml,
                                const char* folder, const char* base, const char* atlas, float scale);
    void createScrollView(const char* name, const char* father, int viewW, int viewH, const char* style,
                          int contentW, int contentH);
    void createInputLabel(const char* name, const char* father, const char* fontName, float size, int w, int h);
    void createRoleHeadUINode(const char* name, const char* father, int roleModelId, int w, int h);
    // f: the model scale in hundredths.
    void createRoleHeadUINode2(const char* name, const char* father, int roleModelId, int w, int h, int f);
    void createPageView(const char* name, const char* father, int pages, int w, int h, int spacing);
    void createPageViewVertical(const char* name, const char* father, int pages, int w, int h, int spacing);
    void createCity(const char* name, const char* father, int w, int h);
    // Width (or height) of a style's picture in thousandths of a pixel; 0 when missing.
    int getPictureWideHeight(const char* style, bool height);

    // ---- node properties (units as the script boundary passes them)
    void setUINodePostion(const char* name, float x, float y);
    int getUIPos(const char* name, bool yAxis, bool world);
    engine::Point nodePosConvertToWorldSpaceAR(const char* name);
    void setAnchorPoint(const char* name, int x, int y);
    void setVisible(const char* name, bool visible);
    bool getUIObjectIsVisiable(const char* name);
    void setScale(const char* name, bool yAxis, int percent);
    void setRotate(const char* name, int degrees);
    void setSkew(const char* name, bool yAxis, int degrees);
    void setPosZ(const char* name, int z);
    int getNodeZ(const char* name);
    void setChildForeFront(const char* name);
    int getControlHeightWide(const char* name, bool height);
    void setUIWideHeight(const char* name, bool height, int value);
    void setColor(const char* name, int r, int g, int b);
    void setOpacity(const char* name, int a);
    void setLabelColor(const char* name, const char* colorName);
    void setSpriteState(const char* name, int state);
    void setSpriteBlendFunc(const char* name, int mode, int unused);
    void setButtonImage(const char* name, const char* style);
    void addButtonBackGround(const char* name, const char* style, int x, int y);
    void setButtonSuspendDragRange(const char* name, int x, int y);
    void setTouchDownInsideLongTimeNotProcessRelease(const char* name, bool on);
    void setButtonMoveNotProcessRelease(const char* name);
    void setButtonTouchDownNotStopTransfer(const char* name);
    void setUIObjectTouchEnable(const char* name, bool on);
    void setULabelText(const char* name, const char* text);
    const char* getLabelText(const char* name);
    void setLabelStrokeSize(const char* name, float width);
    void setLabelStrokeColor(const char* name, const char* colorName);
    void setLabelSize(const char* name, int w, int h);
    void setAlignment(const char* name, bool vertical, int align);
    void setPictureWaveShow(const char* name, int mode, int a, int b);
    void setProgressBarValue(const char* name, int percent);
    int getProgressBarValue(const char* name);
    void setProgressBarMovie(const char* name, int from, int to, int speed);
    void setProgressBarHideBackGround(const char* name, bool hide);
    void setProgressBarReverseShow(const char* name, bool reverse);
    void setProgressTimerType(const char* name, int type);
    void setProgressTimerBarChangeRate(const char* name, int x, int y);
    void setProgressTimerMidpoint(const char* name, int x, int y);
    void setProgressTimerPercentage(const char* name, int percent);
    void setProgressTimerReverseDirection(const char* name, bool reverse);
    void setParticleSystemStop(const char* name, bool stop);
    void setParticlePosType(const char* name, int type);
    void flowArrange(const char* name, int code, int align, int spacing);
    // Views and the text field.
    void setScrollViewDirection(const char* name, int direction);
    void setScrollViewShowZone(const char* name, int zone);
    void setLockPageView(const char* name, bool lock);
    void setPageViewPageTuringAcuity(const char* name, int acuity);
    void pageTo(const char* name, int page, bool animated);
    void nextPage(const char* name);
    void beforePage(const char* name);
    int getPageViewMaxPage(const char* name);
    int getPageViewCurPage(const char* name);
    void pageViewAddChild(const char* pageView, int page, int x, int y, const char* child);
    void setRoleHeadModelPos(const char* name, int mode);
    void setInputLabelIsInspectMaskWord(const char* name, bool on);
    bool IsHaveMaskWord(const char* name);
    void setInputReturnType(const char* name, int type);
    void setInputLabelPassword(const char* name);
    void setInputLabelLimit(const char* name, int count);

    // ---- armature services
    // The armature registered under the name, or null.
    Armature* armatureOf(const char* name);
    // Hangs the UI node on a bone, above its picture (or below it, the under
    // form), at a grid point of the bone display plus an offset in thousandths.
    void attachUIToBone(const char* uiName, const char* armatureName, const char* boneName);
    void attachUINodeToBoneAndPoint(const char* uiName, const char* armatureName, const char* boneName, int code,
                                    int offsetX, int offsetY);
    void attachUnderUINodeToBoneAndPoint(const char* uiName, const char* armatureName, const char* boneName,
                                         int code, int offsetX, int offsetY);
    void playTo(const char* name, const char* animation, bool loop, bool replay);
    // Plays the movement count times in ms milliseconds (scaled for battle
    // playback); the character-action form resolves its movement name first.
    // A time of 0 or less keeps the current speed.
    void playArmatureMovementTimed(Armature* armature, const char* animation, int ms, int count, bool flag,
                                   bool replay);
    // The character action's movement, played count times in ms milliseconds;
    // nothing for a node that is no armature or an unknown action.
    void playArmatureAnimation(const char* name, int ms, int charActionId, int count, bool flag, bool replay);
    // The first name of the bone entry that the armature has as a bone; null
    // when none does, the entry is unknown or the node is no armature.
    const char* getArmatureBone(const char* name, int boneInfoId);
    int GetArmatureTime(const char* name, const char* animation);
    void setArmatureAnimationVelocity(const char* name, int percent);
    void setMultiSpeed(const char* name, int speed);
    int getMultipleSpeed();
    void setArmatureScale(const char* name, bool yAxis, int percent);
    void playListFrame(const char* name, int frameMs, int repeat, bool forever);
    // Frames of "char/<folder>/<atlas>.plist" cached as "<atlas>_<key>".
    void addSpriteFramesWithFile(const char* folder, const char* baseName, const char* atlasName);

    // ---- loading screen
    // Arms the loading screen with a loadingInfo id; the next update builds it.
    void enterLoading(int id);
    // Throws the whole UI away and replaces the scene with a new root world.
    UIManager& clearAll();

    int loadingId = 0;
    float loadingDelay = -1.0f;
    bool loadingPending = false;
    bool sceneRebuilt = false;
    int loadingClearFrames = -1;

private:
    friend class UIManagerTestAccess;
    void onNodeDestroyed(engine::Node* node);
    void updateLoading(float dt);
    void showLoadingScreen();
    void sendMouseEvent(const char* name, int eventId);
    void controlEvent(engine::Ref* sender, int code);
    void applyAnswerPriority(UINodeInfo* info, int priority);
    void addToFather(engine::Node* child, engine::Node* father, const char* name, int type, const char* fatherName);
    JXButton* buttonOf(const char* name);
    JXPVRoleHeadView* roleHeadOf(const char* name);
    void registerArmature(const char* name, const char* father, const char* armature, const char* imagePath,
                          float pictureScale, bool hidden, float scale);
    Bone* boneFor(const char* uiName, const char* armatureName, const char* boneName, engine::Node*& ui);
    void attachToBoneDisplay(const char* uiName, const char* armatureName, const char* boneName, int code,
                             int offsetX, int offsetY, bool under);

    std::vector<Tarvik::TinyBinary> curCustomData;
    std::string curCustomMouseUINode;
    std::map<std::string, UINodeInfo*> m_registry;
    std::vector<std::string> onlyStrRing;
    int onlyStrCount = 0;
    std::map<int, std::vector<Point2D>> point2DTable;
    int point2DIndex = 0;
    int dragConnectionUIFunction = -1;
    std::string dragUINode;
    int randererResetSerial = 0;
    std::string m_labelText; // backing store of getLabelText
};
