// The game's text field: its cursor, password stars, character limit and masking, and
// the native edit box form.
#include "ui/input/JXRZTextFieldTTFWithCursor.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/GLView.h"
#include "engine/Touch.h"
#include "engine/actions/CompositeActions.h"
#include "engine/widgets/Scale9Sprite.h"
#include "modules/chat/Chat_Set.h"
#include "ui/UIManager.h"

namespace {
// A plain pointer that owns nothing. Both editingEnded and the destructor clear it, so it does not
// outlive its field.
JXRZTextFieldTTFWithCursor* g_editingField = nullptr;
// Shared by all fields, which works because one field at a time has a cursor to blink.
bool g_blink = false;
// Scheduling and unscheduling must use the same key, or the cursor timer would keep running after
// editing.
const char* const kCursorKey = "JXRZTextFieldTTFWithCursor::updateCursor";

// Start of the last UTF-8 character; never before the first byte.
size_t lastCharStart(const std::string& s)
{
    size_t i = s.size();
    while (i > 0) {
        --i;
        // Continuation bytes have the form 10xxxxxx and are stepped over. For the bytes 61 C3 A9,
        // index 2 is skipped and index 1 is returned, so the last character is two bytes long.
        if (((unsigned char)s[i] & 0xC0) != 0x80)
            return i;
    }
    return 0;
}

engine::TouchDispatcher* touches()
{
    return engine::Director::getInstance()->getTouchDispatcher();
}
} // namespace

// ---- the native edit box

JXRZTextFieldTTFWithCursor::WendoCCEditBox*
JXRZTextFieldTTFWithCursor::WendoCCEditBox::create(const engine::Size& size, engine::Scale9Sprite* normal,
                                                   engine::Scale9Sprite* pressed, engine::Scale9Sprite* disabled)
{
    auto* e = new WendoCCEditBox();
    if (!e->initWithSizeAndBackgroundSprite(size, normal)) {
        // Deleted directly because the object has not yet been handed to the autorelease pool.
        delete e;
        return nullptr;
    }
    if (pressed != nullptr)
        e->setBackgroundSpriteForState(pressed, engine::control::HIGHLIGHTED);
    if (disabled != nullptr)
        e->setBackgroundSpriteForState(disabled, engine::control::DISABLED);
    e->autorelease();
    return e;
}

// ---- making the field

JXRZTextFieldTTFWithCursor* JXRZTextFieldTTFWithCursor::textFieldWithWidthAndHeight(float width, float height,
                                                                                    engine::TextHAlignment alignment,
                                                                                    const std::string& font,
                                                                                    float size,
                                                                                    const engine::Color3B& colour)
{
    auto* f = new JXRZTextFieldTTFWithCursor();
    if (!f->initWithWidthAndHeight(width, height, alignment, font, size, colour)) {
        delete f;
        return nullptr;
    }
    f->autorelease();
    WendoCCEditBox* box = WendoCCEditBox::create(engine::Size(width, height), engine::Scale9Sprite::create());
    // Without an edit box the field still works: attachWithIME and detachWithIME then fall back to
    // the engine's own text input.
    if (box != nullptr) {
        // The box comes back autoreleased, so the field takes its own reference here and gives it
        // up in the destructor.
        box->retain();
        f->m_editBox = box;
        box->setDelegate(f);
        // The initial limit of -1 means no limit in insertText, but the box is never handed a
        // negative length.
        box->setMaxLength(std::max(f->m_limit, 0));
        f->updateWendoIMEView();
    }
    return f;
}

bool JXRZTextFieldTTFWithCursor::initWithWidthAndHeight(float width, float height, engine::TextHAlignment alignment,
                                                        const std::string& font, float size,
                                                        const engine::Color3B& colour)
{
    engine::engineAssert(width > 0, "JXRZTextFieldTTFWithCursor: the width must be greater than 0");
    // Written as a negation so that a NaN width is refused as well.
    if (!(width > 0))
        return false;
    if (!initWithPlaceHolder("", engine::Size(width, height), alignment, font, size))
        return false;
    setVerticalAlignment(engine::TextVAlignment::CENTER);
    // This size is also the area insideContent tests touches against.
    setContentSize(engine::Size(width, height));
    setColor(colour);
    setColorSpaceHolder(colour);
    m_haveMaskWord = false;
    return true;
}

JXRZTextFieldTTFWithCursor::~JXRZTextFieldTTFWithCursor()
{
    if (g_editingField == this)
        g_editingField = nullptr;
    touches()->removeDelegate(this);
    if (m_editBox != nullptr) {
        // The box may be kept alive by another reference, so its pointer back to this field is
        // cleared before the release.
        m_editBox->setDelegate(nullptr);
        m_editBox->release();
    }
}

JXRZTextFieldTTFWithCursor* JXRZTextFieldTTFWithCursor::editingField()
{
    return g_editingField;
}

int JXRZTextFieldTTFWithCursor::_calcCharCount(const std::string& text)
{
    return engine::utf8CharCount(text);
}

std::string JXRZTextFieldTTFWithCursor::processStr(const std::string& text, bool hideAll) const
{
    // Input flag 0 is the password mode; with any other flag the text is shown unchanged.
    if (m_inputFlag != 0 || text.empty())
        return text;
    // Whole characters only: a half-shown UTF-8 sequence is no character.
    size_t last = lastCharStart(text);
    if (hideAll)
        return std::string(text.size(), '*');
    // Stars are counted in bytes: for the bytes 61 C3 A9 this gives one star and the last
    // character, while hideAll gives three stars.
    return std::string(last, '*') + text.substr(last);
}

// ---- text

void JXRZTextFieldTTFWithCursor::setString(const std::string& text)
{
    std::string kept = text;
    if (m_inspectMaskWord) {
        std::string masked;
        Chat_Set::getInstance()->Chat_Set_MaskWord(text, masked);
        // Masking happens before the text is stored, so m_inputText holds the masked form and
        // later reads can't recover the original words.
        kept = masked;
    }
    engine::TextFieldTTF::setString(kept);
    // The space holds the cursor's place until the next blink. When the field is idle and empty
    // neither branch runs, and the label keeps what the base class put there.
    if (m_attached)
        show(processStr(m_inputText, true) + " ");
    else if (!m_inputText.empty())
        show(processStr(m_inputText, true));
}

void JXRZTextFieldTTFWithCursor::setInputRule(int inputMode, int inputFlag)
{
    m_inputMode = inputMode;
    m_inputFlag = inputFlag;
    if (m_editBox != nullptr) {
        // Only values inside the enum's range are cast and passed to the box; the field itself
        // keeps whatever it was given.
        if (inputMode >= engine::EditBox::ANY && inputMode <= engine::EditBox::SINGLE_LINE)
            m_editBox->setInputMode(static_cast<engine::EditBox::InputMode>(inputMode));
        if (inputFlag >= engine::EditBox::PASSWORD && inputFlag <= engine::EditBox::INITIAL_CAPS_ALL)
            m_editBox->setInputFlag(static_cast<engine::EditBox::InputFlag>(inputFlag));
    }
    // The box's position depends on the input mode, so it is worked out again after a change.
    updateWendoIMEView();
    if (m_attached)
        show(processStr(m_inputText, true) + "|");
}

void JXRZTextFieldTTFWithCursor::setLimitFontCount(int limit)
{
    m_limit = limit;
    if (m_editBox != nullptr)
        m_editBox->setMaxLength(std::max(limit, 0));
}

void JXRZTextFieldTTFWithCursor::setFontSize(float size)
{
    engine::LabelTTF::setFontSize(size);
    if (m_editBox != nullptr)
        m_editBox->setFont(m_editBox->getFontName(), size);
}

void JXRZTextFieldTTFWithCursor::setFontName(const std::string& font)
{
    // The label and the box hold their own font settings, so both are updated, and the box keeps
    // its current size.
    engine::LabelTTF::setFontName(font);
    if (m_editBox != nullptr)
        m_editBox->setFont(font, m_editBox->getFontSize());
}

void JXRZTextFieldTTFWithCursor::setFontColor(const engine::Color3B& colour)
{
    setColor(colour);
    if (m_editBox != nullptr)
        m_editBox->setFontColor(colour);
}

void JXRZTextFieldTTFWithCursor::setInputReturnType(int type)
{
    m_returnType = type;
    if (m_editBox != nullptr && type >= engine::EditBox::DEFAULT && type <= engine::EditBox::GO)
        m_editBox->setReturnType(static_cast<engine::EditBox::ReturnType>(type));
}

void JXRZTextFieldTTFWithCursor::updateWendoIMEView()
{
    if (m_editBox == nullptr)
        return;
    // Mode 0 puts the box at the origin. Other modes move it outside the visible frame: for a
    // frame of 960 by 640 it goes to (960, -640).
    if (m_inputMode == 0) {
        m_editBox->setPosition(0, 0);
        return;
    }
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    engine::Size frame = view != nullptr ? view->getFrameSize() : engine::Size();
    m_editBox->setPosition(frame.width, -frame.height);
}

// ---- editing

void JXRZTextFieldTTFWithCursor::reportToScripts(int code)
{
    UIManager* m = UIManager::peekInstance();
    // A field that has no node info, or that lives on after the UIManager is gone, reports
    // nothing.
    if (UINodeInfo* info = UIManager::getNodeInfo(this))
        if (m != nullptr)
            m->processUIKeyEvent(info->name.c_str(), code);
}

void JXRZTextFieldTTFWithCursor::renewTouchNextFrame()
{
    // Runs as an action, not at once, because editing can start or end inside onTouchEnded, while
    // the dispatcher is still delivering that touch.
    runAction(engine::CallFunc::createWithNode([this](engine::Node* n) { updateCurrentPriority(n); }));
}

// Reached from the engine's input method or from the edit box, whichever is in use, so both paths
// set up the same state.
void JXRZTextFieldTTFWithCursor::editingBegan()
{
    g_editingField = this;
    // The interval is read here, so a setSpeed call during editing takes effect the next time
    // editing begins.
    schedule(kCursorKey, [this](float dt) { updateCursor(dt); }, m_speed);
    setVisible(true);
    show(processStr(m_inputText, true) + "|");
    m_attached = true;
    renewTouchNextFrame();
    reportToScripts(UI_EVENT_EDIT_BEGIN);
}

void JXRZTextFieldTTFWithCursor::editingEnded()
{
    if (g_editingField == this)
        g_editingField = nullptr;
    // Closing can be signalled more than once, for example by detachWithIME on a field that is
    // idle. The guard makes a repeat harmless and stops a second end report.
    if (!m_attached)
        return;
    unschedule(kCursorKey);
    if (m_hideAfterInput)
        setVisible(false);
    m_haveMaskWord = Chat_Set::getInstance()->Chat_Set_IsHaveMaskWord(m_inputText);
    // The cursor mark goes away here, and in password mode the last character is starred at once,
    // without waiting for its time to run out.
    show(m_inputText.empty() ? m_placeHolder : processStr(m_inputText, true));
    m_attached = false;
    renewTouchNextFrame();
    // Leaving the scene also ends editing, but onExit sets m_exiting first so that this is not
    // reported as the player finishing.
    if (!m_exiting)
        reportToScripts(UI_EVENT_EDIT_END);
}

void JXRZTextFieldTTFWithCursor::updateCursor(float dt)
{
    // Counts down the time the last character stays readable. With the default tick of 0.5
    // seconds, 3.0 reaches zero on about the sixth tick and the character turns into a star.
    m_lastCharTime = std::max(0.0f, m_lastCharTime - dt);
    std::string shown = processStr(m_inputText, m_lastCharTime <= 0);
    if (m_attached) {
        shown += g_blink ? "|" : " ";
        g_blink = !g_blink;
    }
    show(shown);
}

bool JXRZTextFieldTTFWithCursor::attachWithIME()
{
    // The other field must finish first, since its editingEnded clears the shared pointer that
    // this field sets when its own editing begins.
    if (g_editingField != nullptr && g_editingField != this)
        g_editingField->detachWithIME();
    if (m_editBox == nullptr)
        return engine::TextFieldTTF::attachWithIME();
    // The box is given the current text before the keyboard opens, because its text replaces the
    // field's on every change.
    m_editBox->setText(m_inputText);
    m_editBox->openKeyboard();
    return true;
}

bool JXRZTextFieldTTFWithCursor::detachWithIME()
{
    if (m_editBox == nullptr)
        return engine::TextFieldTTF::detachWithIME();
    // Read before closing, as the close changes the answer. If no keyboard was open, no callback
    // will come from the box, so editingEnded is called here instead.
    bool open = m_editBox->isKeyboardOpen();
    m_editBox->closeKeyboard(); // an open keyboard ends editing through the edit box
    if (!open)
        editingEnded();
    return true;
}

void JXRZTextFieldTTFWithCursor::insertText(const char* text, int len)
{
    if (text == nullptr || len <= 0)
        return;
    std::string typed(text, (size_t)len);
    int n = _calcCharCount(typed);
    // With a limit of 10 and 8 characters present, typing 3 more would make 11, so none of them is
    // taken. A limit of -1 turns the check off.
    if (m_limit != -1 && m_charCount + n > m_limit)
        return; // dropped whole
    size_t nl = typed.find('\n');
    // Cuts the newline and everything after it; the position kept in nl still tells the code below
    // that editing should end.
    if (nl != std::string::npos)
        typed.erase(nl);
    if (!typed.empty()) {
        // A delegate that returns true has dealt with the text itself, so nothing is stored.
        if (m_delegate != nullptr && m_delegate->onTextFieldInsertText(this, typed.c_str(), (int)typed.size()))
            return;
        setString(m_inputText + typed);
        // Replaces the fully starred text that setString has just shown, so the newest character
        // can be read until the timer set below runs out.
        if (m_attached)
            show(processStr(m_inputText, false) + "|");
        m_lastCharTime = 3.0f;
    }
    if (nl == std::string::npos)
        return;
    if (m_delegate != nullptr && m_delegate->onTextFieldInsertText(this, "\n", 1))
        return;
    // A newline acts as the return key and ends editing, unless the delegate claimed it above.
    detachWithIME();
}

void JXRZTextFieldTTFWithCursor::deleteBackward()
{
    if (m_inputText.empty())
        return;
    size_t start = lastCharStart(m_inputText);
    // Removes a whole character, not a byte: for 61 C3 A9 the start is 1, two bytes go and 61
    // remains.
    size_t del = m_inputText.size() - start;
    if (m_delegate != nullptr && m_delegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + start, (int)del))
        return;
    std::string rest = m_inputText.substr(0, start);
    // Calls the base class directly, so the shorter text is not masked again and the display is
    // chosen below.
    engine::TextFieldTTF::setString(rest);
    // Without this, the character that is now last would be revealed in password mode.
    m_lastCharTime = 0;
    if (!rest.empty()) {
        show(m_attached ? processStr(rest, true) + "|" : processStr(rest, true));
        return;
    }
    show(m_attached ? m_placeHolder + "|" : m_placeHolder);
}

void JXRZTextFieldTTFWithCursor::editBoxTextChanged(engine::EditBox*, const std::string& text)
{
    // Taken before setString, which changes the stored count.
    int before = m_charCount;
    int count = _calcCharCount(text);
    setString(text);
    // An equal count is treated as typing, since a character may have been replaced. A smaller one
    // means deletion, and the last character stays hidden.
    if (count >= before && m_attached) {
        show(processStr(m_inputText, false) + "|");
        m_lastCharTime = 3.0f;
    } else {
        m_lastCharTime = 0;
    }
}

void JXRZTextFieldTTFWithCursor::editBoxReturn(engine::EditBox* box)
{
    // Takes the box's final text through setString, so it is masked like any other input.
    if (box != nullptr)
        setString(box->getText());
}

// ---- touches

void JXRZTextFieldTTFWithCursor::registerWithTouchDispatcher()
{
    // With a priority of 0, the field registers at 0 while editing and at -1 otherwise. That is
    // why a change of m_attached must be followed by renewTouchNextFrame.
    touches()->addTargetedDelegate(this, m_attached ? m_answerPriority : m_answerPriority - 1, true);
}

void JXRZTextFieldTTFWithCursor::setAnswerPriority(int priority)
{
    m_answerPriority = priority;
    if (m_touchEnabled && isRunning()) {
        // The dispatcher still holds the old priority, so the field is taken out and added again.
        touches()->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void JXRZTextFieldTTFWithCursor::setTouchEnabled(bool on)
{
    if (m_touchEnabled == on)
        return;
    m_touchEnabled = on;
    // Off stage only the flag changes; onEnter reads it and registers then.
    if (!isRunning())
        return;
    if (on)
        registerWithTouchDispatcher();
    else
        touches()->removeDelegate(this);
}

void JXRZTextFieldTTFWithCursor::updateCurrentPriority(engine::Node*)
{
    // The field may have left the scene or lost touch between the request and the action that
    // calls this.
    if (!isRunning() || !m_touchEnabled)
        return;
    touches()->removeDelegate(this);
    registerWithTouchDispatcher();
}

bool JXRZTextFieldTTFWithCursor::insideContent(const engine::Point& worldPoint) const
{
    engine::Point p = convertToNodeSpace(worldPoint);
    const engine::Size& s = getContentSize();
    return engine::Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool JXRZTextFieldTTFWithCursor::onTouchBegan(engine::Touch* touch)
{
    if (!g_GetNodeVisible(this))
        return false;
    m_touchLocation = touch->getLocationInView();
    // While editing, the field claims touches anywhere on the screen, so that a tap outside
    // reaches onTouchEnded and closes the keyboard.
    return m_attached || insideContent(touch->getLocation());
}

void JXRZTextFieldTTFWithCursor::onTouchEnded(engine::Touch* touch)
{
    // The place where the finger lifts decides, so a touch that starts inside and slides out ends
    // editing.
    if (insideContent(touch->getLocation()))
        attachWithIME();
    else
        detachWithIME();
}

void JXRZTextFieldTTFWithCursor::onEnter()
{
    engine::TextFieldTTF::onEnter();
    m_exiting = false;
    if (m_touchEnabled)
        registerWithTouchDispatcher();
}

void JXRZTextFieldTTFWithCursor::onExit()
{
    // Must be set before detachWithIME, which can lead straight to editingEnded and its report.
    m_exiting = true;
    detachWithIME();
    engine::TextFieldTTF::onExit();
    touches()->removeDelegate(this);
}
