// The root world: the scene and its named layers, the install and patch progress shown,
// and the per-frame main loop over the links.
#include "shell/world/LoskarWorld.h"

#include <cmath>
#include <cstdio>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/UserDefault.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "framework/log/Log.h"
#include "shell/world/WorldLinks.h"
#include "ui/UIManager.h"
#include "ui/widgets/JXDragLayer.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXProgressBar.h"

// A world moves through install, patch check and launch, and update picks the stage anew each
// frame from flags read through worldLinks(). While the install is unfinished it draws progress
// and returns. A patch serial that differs from the one last seen sends it to the patch display,
// until finishPatchRun records that serial. doCommonLaunch then builds the named layers and clears
// m_launchPending, which lets the timers, UI, service and module steps run. A failure at either
// early stage puts up the exit overlay, after which update only counts frames. A UI restart skips
// the install and launches straight from init.
const BasicViewSize g_BasicViewSize = {960.0f, 640.0f};
const char* const pAdditionalResourcePath = "platforms/";
LoskarWorld* g_World = nullptr;
float LoskarWorld::s_globalScaleRatio = 1.0f;

namespace {

// Shared by successive worlds: the first init that gets as far as the launch picture clears it, so
// later worlds neither reload the text tables nor show the picture.
bool s_firstTime = true;

const char* const kFont = "arial";
const char* const kBackground = "ui/patchgroundback.pn_";
const char* const kBarImage = "ui/anzhuangtiao003.pn_";
const char* const kBarFrameImage = "ui/anzhuangtiao001.pn_";

float PixelToPoint(float pixels) { return UIManager::PixelToPoint(pixels); }

// Falls back to 1 without a view or with a scale of zero or less, because init divides by the
// result.
float viewScaleX()
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) view = engine::Director::sharedOpenGLView();
    return view && view->getScaleX() > 0 ? view->getScaleX() : 1.0f;
}

// A picture that may be missing from the pack: an empty sprite keeps the layout.
engine::Sprite* picture(const char* file)
{
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

// The bar's ratio, guarded against a total not known yet (0/0).
double safeRatio(double ratio) { return std::isfinite(ratio) ? ratio : 0.0; }

}  // namespace

void LoskarWorld::removeTag(int tag)
{
    if (getChildByTag(tag)) removeChildByTag(tag);
}

void LoskarWorld::resetFirstTime(bool on) { s_firstTime = on; }

engine::Scene* LoskarWorld::scene()
{
    // The world first: a world that fails to start leaves no scene behind in
    // the autorelease pool, which nothing drains once the launch has stopped.
    LoskarWorld* world = create();
    if (!world) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(world);
    return scene;
}

LoskarWorld* LoskarWorld::create() { return engine::createInit<LoskarWorld>(); }

LoskarWorld* LoskarWorld::getBase() { return g_World; }

// The smaller of the two axis ratios, so the whole design area fits the frame. A 1920x1080 frame
// with a 960x640 design gives min(2, 1.6875) = 1.6875. An empty design size gives 1 instead of a
// division by zero.
float LoskarWorld::getExceptScale()
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) view = engine::Director::sharedOpenGLView();
    const engine::Size frame = view->getFrameSize();
    const engine::Size window = view->getDesignResolutionSize();
    if (window.width <= 0 || window.height <= 0) return 1.0f;
    return std::min(frame.width / window.width, frame.height / window.height);
}

void LoskarWorld::onResetInitialRenderer() { worldLinks().uiResetRenderer(); }

bool LoskarWorld::init()
{
    WorldLinks& links = worldLinks();
    // Loaded before anything else: on failure init ends with g_World still untouched.
    m_loginConfigLoaded = links.loginLoadConfig();
    if (!m_loginConfigLoaded) return false;
    g_World = this;

    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    // A missing key reads as true and is then written back, so the setting exists after the first
    // launch. A stored false is left alone.
    m_playMusic = defaults->getBoolForKey("PlayMusic", true);
    if (m_playMusic) defaults->setBoolForKey("PlayMusic", true);
    m_playSound = defaults->getBoolForKey("PlaySound", true);
    if (m_playSound) defaults->setBoolForKey("PlaySound", true);

    if (!engine::Layer::init()) return false;
    setContentSize(engine::Director::getInstance()->getWinSize());
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    setPosition(0, 0);
    // Divides out the scale the view already applies. With a fit scale of 1.6875, a view scale of
    // 2 and a global ratio of 1, the layer gets 0.84375.
    setScale(getExceptScale() / viewScaleX() * s_globalScaleRatio);

    m_totalTime = 0;
    scheduleUpdate();
    m_frameCount = 0;
    // Must be set before the restart branch below, since doCommonLaunch does nothing unless a
    // launch is pending.
    m_launchPending = true;
    // Taking the current serial as seen means only a later change of it counts as a patch run to
    // display.
    m_seenPatchSerial = links.patchSerial();

    if (s_firstTime) {
        // The tables come first because the prompt label below looks its text up through
        // clientShowStr.
        links.loadTextTables();
        engine::Sprite* back = JXGraySprite::create(kBackground);
        if (!back) back = JXGraySprite::create();
        back->setPosition(width() / 2, height() / 2);
        // Cancels the fit scale this child inherits from the layer: 0.84375 on the layer and 1 /
        // 0.84375 here multiply to 1 when the global ratio is 1.
        back->setScale(s_globalScaleRatio / (getExceptScale() / viewScaleX()));
        addChild(back, 9999, TAG_BACKGROUND);
        addChild(makeLabel(links.clientShowStr("install_prompt", {}), width() / 2, 110), 10000, TAG_PROMPT);
        s_firstTime = false;
    }

    // A restart goes straight to building the layers; otherwise the install is started and update
    // follows it from frame to frame.
    if (links.uiRestartInProgress()) return doCommonLaunch();
    links.installPrepareStorage();
    return links.installStart();
}

LoskarWorld::~LoskarWorld()
{
    // The map holds plain pointers to children of this layer, so clearing it frees no layer.
    m_rootLayers.clear();
    WorldLinks& links = worldLinks();
    // In a restart, sound and service keep running for the next world. That world's init reads the
    // same restart state, so it has to run before this destructor ends it.
    if (links.uiRestartInProgress()) {
        links.uiClearRestart();
    } else {
        links.soundEnd();
        links.serviceStop();
    }
    // A successor may already have put itself in g_World, and its pointer must survive the end of
    // the old world.
    if (g_World == this) g_World = nullptr;
}

void LoskarWorld::update(float dt)
{
    WorldLinks& links = worldLinks();
    ++m_frameCount;
    // Frames are still counted under the exit overlay, but no install, patch or network step runs
    // any more.
    if (m_exitOverlayShown) return;
    if (!links.installIsInstalled()) {
        showInitialStatus();
        // Reset on each frame of the install, so the patch display starts counting finished
        // versions from zero.
        m_versionsShown = 0;
        return;
    }
    m_totalTime += dt;
    if (m_seenPatchSerial != links.patchSerial()) {
        showPatchStatus();
        return;
    }
    // Runs once the install is done and no patch run is left to show. The flag set below keeps the
    // event from being sent again on the next frame.
    if (!links.loginPatchAnnounced()) {
        Tarvik::Log::instance().loginfo_f("LoskarWorld::update EvUpdatePatchCompleteMsg");
        links.scriptSpaceEvent(0, EvUpdatePatchCompleteMsg);
        links.loginSetPatchAnnounced();
        links.loginCopyUseLoginToPending();
    }
    if (links.loginConnectRequest()) {
        Tarvik::Log::instance().loginfo_f("LoskarWorld::update tryConnectNew");
        links.netTryConnectNew(links.loginSelectedServerId());
        links.loginClearConnectRequest();
        m_sleepAfterConnect = true;
    }
    // Nothing below runs before the root layers exist or while a new login is requested. A connect
    // request is still served, as it is handled above this line.
    if (m_launchPending || links.loginReLoginRequest()) return;
    links.delayTasksUpdate(m_totalTime);
    links.kdTimerTick(dt);
    links.uiUpdate(dt);
    links.serviceRunOnce();
    if (links.loginStopConnectOnce()) {
        links.netStopConnect();
        initNetProcess();
        links.loginClearStopConnectOnce();
        Tarvik::Log::instance().loginfo_f("stopConnect");
    }
    // One blocking pause of a second, taken at the end of the first full frame after the connect
    // request, once the service has run.
    if (m_sleepAfterConnect) {
        links.sleepMicros(1000000);
        m_sleepAfterConnect = false;
    }
    links.moduleUpdates(dt);
}

engine::Node* LoskarWorld::getRoot(const std::string& name) const
{
    auto it = m_rootLayers.find(name);
    return it == m_rootLayers.end() ? nullptr : it->second;
}

void LoskarWorld::initNetProcess() { worldLinks().initNetProcess(); }

// Starts the scripts and then the service. In a restart both are left as they are, because the old
// world's destructor did not stop the service.
bool LoskarWorld::doCompletePrelaunch()
{
    WorldLinks& links = worldLinks();
    if (!links.uiRestartInProgress()) {
        links.scriptInitialize();
        links.serviceStart();
    }
    return true;
}

bool LoskarWorld::doCommonLaunch()
{
    // Makes the launch happen once per world: a patch run that ends later calls this again and
    // gets false, without a second set of layers.
    if (!m_launchPending) return false;
    m_launchPending = false;
    WorldLinks& links = worldLinks();
    for (const RootLayerRecord& record : links.rootLayerRecords()) {
        engine::Layer* layer = record.kind == 1 ? JXDragLayer::create() : engine::Layer::create();
        addChild(layer);
        layer->setZOrder(static_cast<int>(record.key));
        // A repeated record name would leave both layers as children, with getRoot finding only
        // the later one.
        m_rootLayers[record.name] = layer;
    }
    // The steps below belong to a fresh launch; a restart has no progress display to clear and
    // does not go back to the login.
    if (links.uiRestartInProgress()) return true;
    links.resetWrittenCounters();
    for (int tag : {TAG_BAR_FRAME, TAG_BAR, TAG_BACKGROUND, TAG_STATUS}) removeTag(tag);
    links.loginReturnLogin();
    return true;
}

void LoskarWorld::setTouchExit()
{
    WorldLinks& links = worldLinks();
    addChild(makeLabel(links.clientShowStr("touch_exit", {}), width() / 2, height() / 2 - PixelToPoint(40)), 10000,
             TAG_STATUS);
    engine::MenuItem* item = engine::MenuItem::create([this](engine::Ref* sender) { exitGame(sender); });
    // Twice the layer's size in both directions, so a touch also counts outside the design area.
    item->setContentSize(engine::Size(width() * 2, height() * 2));
    item->setPosition(width() / 2, height() / 2);
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setHandlerPriority(kExitMenuPriority);
    menu->setPosition(0, 0);
    addChild(menu, 10001, TAG_PROMPT);
    m_exitOverlayShown = true;
}

void LoskarWorld::exitGame(engine::Ref* /*sender*/) { engine::Director::getInstance()->end(); }

// Looks the step's name up with percent, data and part as arguments, and builds plain text when
// the table yields nothing. A ratio of 0.456 is cut to "45%", and index 2 of 5 gives "2/5"; a
// count of 0 leaves the part empty. The plain form drops the part: "name(data):45%".
std::string LoskarWorld::progressText(const std::string& name, double ratio, const std::string& data,
                                      uint32_t index, uint32_t count)
{
    char percent[32];
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(safeRatio(ratio) * 100));
    char part[32] = "";
    if (count > 0) std::snprintf(part, sizeof part, "%u/%u", index, count);
    if (!name.empty()) {
        std::string shown = worldLinks().clientShowStr(name, {percent, data, part});
        if (!shown.empty()) return shown;
    }
    return name + "(" + data + "):" + percent;
}

// Falls back to plain text when the report is empty or has no table entry: data "a", report "b"
// and code 7 give "a,b Error Code: 7".
std::string LoskarWorld::errorText(const std::string& report, int code, const std::string& data)
{
    const std::string codeText = std::to_string(code);
    if (!report.empty()) {
        std::string shown = worldLinks().clientShowStr(report, {codeText, data});
        if (!shown.empty()) return shown;
    }
    return data + "," + report + " Error Code: " + codeText;
}

engine::Node* LoskarWorld::makeLabel(const std::string& text, float x, float y)
{
    engine::LabelTTF* label = JXLabelTTF::create(text, kFont, PixelToPoint(30));
    label->setPosition(x, y);
    return label;
}

// Creates the bar and its frame on the first call and afterwards only moves the value.
// doCommonLaunch removes both by tag, so a patch run after the launch builds them anew.
void LoskarWorld::setBar(double ratio)
{
    const float value = static_cast<float>(safeRatio(ratio));
    if (auto* bar = dynamic_cast<JXProgressBar*>(getChildByTag(TAG_BAR))) {
        bar->setValue(value);
        return;
    }
    engine::Sprite* track = picture(kBarImage);
    track->setOpacity(0);
    JXProgressBar* bar = JXProgressBar::create(track, picture(kBarImage));
    if (!bar) return;
    bar->setPosition(width() / 2 - 4, 50);
    bar->setValue(value);
    addChild(bar, 10001, TAG_BAR);
    engine::Sprite* frame = picture(kBarFrameImage);
    frame->setPosition(width() / 2, 50);
    removeTag(TAG_BAR_FRAME);
    addChild(frame, 10000, TAG_BAR_FRAME);
}

// Stacks three lines around the centre: progress 40 pixels, converted to points, above it, the
// error on it, and the exit hint from setTouchExit as far below.
void LoskarWorld::showFailure(engine::Node* progressLabel, const std::string& report, int code,
                              const std::string& data)
{
    if (progressLabel) progressLabel->setPosition(width() / 2, height() / 2 + PixelToPoint(40));
    addChild(makeLabel(errorText(report, code, data), width() / 2, height() / 2), 10000, TAG_STATUS);
    setTouchExit();
}

void LoskarWorld::showInitialStatus()
{
    WorldLinks& links = worldLinks();
    const bool installing = links.installIsInstalling();
    LaunchInitialManager::ProgressDetail record;
    links.installProgress(record);
    engine::Node* label = nullptr;
    // When no install is needed, label stays null, and both the failure path and the release at
    // the end allow for that.
    if (links.installIsNeeded()) {
        const double files = links.installFilesRatio();
        label = makeLabel(progressText(record.name, files, "", 0, 0), width() / 2, 100);
        removeTag(TAG_PROMPT);
        addChild(label, 10000, TAG_PROMPT);
        setBar(files);
        if (installing) return;
    }
    // The progress label survives step 3 only to be moved on failure.
    if (label) label->retain();
    // Takes down the label just added, or the launch prompt from init when no install was needed.
    // The retain above keeps the label alive through this.
    removeTag(TAG_PROMPT);
    // Read before installApply, so the branch below judges the run as it ended.
    const int error = links.installLastError();
    links.installApply();
    if (error != 0) {
        if (label) addChild(label, 10000);
        showFailure(label, record.report, error, record.data);
    } else {
        removeTag(TAG_STATUS);
        doCompletePrelaunch();
        if (!links.netTryPrepareForConnect()) setTouchExit();
    }
    if (label) label->release();
}

void LoskarWorld::showPatchStatus()
{
    WorldLinks& links = worldLinks();
    const int64_t start = links.patchStartMs();
    const int64_t now = links.nowMs();
    const bool patching = links.patchIsPatching();
    PatchAsynManager::ProgressDetail record;
    links.patchProgress(record);

    engine::LabelTTF* label = static_cast<engine::LabelTTF*>(
        makeLabel(progressText(record.name, record.ratio, record.data, record.index + 1, record.count),
                  width() / 2, 100));
    removeTag(TAG_STATUS);
    // The text appears at once when something changed or the run is over, otherwise after the
    // gate: a start at 10000 ms stays hidden at 11000 and shows from 11500. A finished run always
    // counts as shown, so finishPatchRun gets a label that is in the layer.
    const bool shown = links.patchIsChanged() || !patching || now - start >= kPatchStatusGateMs;
    if (shown) addChild(label, 10000, TAG_STATUS);

    if (record.name == "patch_downloading") {
        setBar(record.ratio);
    } else if (record.name == "patch_writting") {
        const std::string apply = links.clientShowStringText("patch_apply");
        if (!apply.empty()) label->setString(apply);
        setBar(links.patchFilesRatio());
    }
    // Stores a version only when the finished list has grown. If it grows from one to three
    // entries between frames, only the third is set.
    if (record.finished.size() > m_versionsShown) {
        links.patchSetVersionCode(record.finished.back());
        m_versionsShown = static_cast<uint32_t>(record.finished.size());
    }
    if (!patching) finishPatchRun(record.report, record.data, shown ? label : nullptr);
}

void LoskarWorld::finishPatchRun(const std::string& report, const std::string& data, engine::Node* label)
{
    WorldLinks& links = worldLinks();
    // Marks this run as seen, so the next update goes on to the main loop instead of the patch
    // display.
    m_seenPatchSerial = links.patchSerial();
    const int error = links.patchLastError();
    const bool changed = links.patchIsChanged();
    // A changed release still launches, which builds the layers, and then reports the service
    // offline; patchApply and the reloads are skipped.
    if (links.patchReleaseChanged()) {
        doCommonLaunch();
        removeTag(TAG_STATUS);
        links.loginServiceOffline(-500001);
        return;
    }
    links.patchApply();
    if (error != 0) {
        showFailure(label, report, error, data);
        return;
    }
    removeTag(TAG_STATUS);
    // Only a run that changed something needs the readers and scripts loaded again, and that
    // happens before the launch so the login starts on the new data.
    if (changed) {
        links.socialChangingLoginServer();
        links.readersReload();
        links.scriptReloadAll();
    }
    doCommonLaunch();
    links.sleepMicros(1000);
}
