// The text field fed by the input method, and the edit box standing in for the
// platform's native one.
#include "engine/widgets/TextInput.h"

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/widgets/Scale9Sprite.h"

namespace engine {
namespace {
// Two kinds of text entry share this keyboard switch, which does nothing while there is no GL
// view. The text field receives pieces of text and deletions from the input method, asks its
// delegate about each, and stores the result through setString, which keeps the typed text, its
// count and the label in step. The edit box instead receives its whole text through typeText, cuts
// it to the maximum length, and tells its delegate as editing begins, changes and ends.
void keyboard(bool open) {
    if (GLView* v = Director::getInstance()->getOpenGLView()) v->setIMEKeyboardState(open);
}
}  // namespace

int utf8CharCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// --- text field

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const std::string& font, float size) {
    auto* t = new TextFieldTTF();
    if (!t->initWithPlaceHolder(placeholder, font, size)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const Size& dims, TextHAlignment align,
                                   const std::string& font, float size) {
    auto* t = new TextFieldTTF();
    if (!t->initWithPlaceHolder(placeholder, dims, align, font, size)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dims, TextHAlignment align,
                                       const std::string& font, float size) {
    m_placeHolder = placeholder;
    return initWithString(placeholder, font, size, dims, align, TextVAlignment::TOP);
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& font, float size) {
    m_placeHolder = placeholder;
    return initWithString(placeholder, font, size, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

bool TextFieldTTF::attachWithIME() {
    bool ok = IMEDelegate::attachWithIME();
    // The keyboard follows only a successful attach, so a refused one leaves it as it was.
    // Detaching works the same way.
    if (ok) keyboard(true);
    return ok;
}

bool TextFieldTTF::detachWithIME() {
    bool ok = IMEDelegate::detachWithIME();
    if (ok) keyboard(false);
    return ok;
}

// The hooks answer true to refuse, hence the negation. With no delegate the change is allowed.
bool TextFieldTTF::canAttachWithIME() { return m_delegate ? !m_delegate->onTextFieldAttachWithIME(this) : true; }
bool TextFieldTTF::canDetachWithIME() { return m_delegate ? !m_delegate->onTextFieldDetachWithIME(this) : true; }

void TextFieldTTF::insertText(const char* text, int len) {
    if (!text || len <= 0) return;
    // The length is taken from len, so the text needs no terminating zero.
    std::string ins(text, (size_t)len);
    size_t nl = ins.find('\n');
    // Cuts at the first newline and drops what follows it: "ab\ncd" inserts "ab", then ends input.
    if (nl != std::string::npos) ins.erase(nl);
    if (!ins.empty()) {
        // A refusal leaves the whole call here, so a newline that came with the text is not acted
        // on either.
        if (m_delegate && m_delegate->onTextFieldInsertText(this, ins.c_str(), (int)ins.size())) return;
        setString(m_inputText + ins);
    }
    if (nl == std::string::npos) return;
    // The newline ends input: the delegate may keep the field attached.
    if (m_delegate && m_delegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    size_t len = m_inputText.size();
    if (!len) return;
    // One whole code point; a run of stray continuation bytes never reaches past the start.
    size_t del = 1;
    while (del < len && ((unsigned char)m_inputText[len - del] & 0xC0) == 0x80) ++del;
    // The delegate is asked before the text changes and gets a pointer into m_inputText, which
    // setString makes stale.
    if (m_delegate && m_delegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + len - del, (int)del)) return;
    setString(m_inputText.substr(0, len - del));
}

void TextFieldTTF::setString(const std::string& text) {
    m_inputText = text;
    m_charCount = utf8CharCount(m_inputText);
    // The placeholder goes to the label only and never into m_inputText. The base is named
    // explicitly because a plain setString would call this override again.
    LabelTTF::setString(m_inputText.empty() ? m_placeHolder : m_inputText);
}

void TextFieldTTF::setPlaceHolder(const std::string& p) {
    m_placeHolder = p;
    // Goes straight to the base, since this class's own setString would store the placeholder as
    // typed text. While there is typed text, the new placeholder waits until the field is emptied.
    if (m_inputText.empty()) LabelTTF::setString(p);
}

void TextFieldTTF::draw() {
    // A true answer means the label is not drawn.
    if (m_delegate && m_delegate->onDraw(this)) return;
    LabelTTF::draw();
}

// --- edit box

EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled) {
    auto* e = new EditBox();
    // The normal background is required: a null one fails here and the box is deleted. The pressed
    // and disabled ones may be null.
    if (!e->initWithSizeAndBackgroundSprite(size, normal)) {
        delete e;
        return nullptr;
    }
    if (pressed) e->setBackgroundSpriteForState(pressed, control::HIGHLIGHTED);
    if (disabled) e->setBackgroundSpriteForState(disabled, control::DISABLED);
    e->autorelease();
    return e;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal) {
    if (!normal) return false;
    // The label starts empty, with the box height as its font size.
    if (!initWithLabelAndBackgroundSprite(LabelTTF::create("", "", (float)size.height), normal)) return false;
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(0, 0);
    return true;
}

std::string EditBox::clip(const std::string& text) const {
    if (m_maxLength <= 0) return text;
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Counts lead bytes only and cuts where the first surplus code point starts, so no
        // character is split. With a limit of 2, "aé€" stops at byte 3 and yields "aé".
        if (((unsigned char)text[i] & 0xC0) != 0x80 && ++n > m_maxLength) return text.substr(0, i);
    }
    return text;
}

// Does not notify the delegate, unlike typeText. The limit applies when text is stored, so
// changing it later leaves the present text alone.
void EditBox::setText(const std::string& text) { m_text = clip(text); }

void EditBox::openKeyboard() {
    if (m_keyboardOpen) return;
    // Set before the delegate is called, so that opening again from within the callback returns at
    // once. closeKeyboard clears the flag early for the same reason.
    m_keyboardOpen = true;
    keyboard(true);
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!m_keyboardOpen) return;
    m_keyboardOpen = false;
    keyboard(false);
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::typeText(const std::string& text, bool done) {
    if (!m_keyboardOpen) openKeyboard();
    m_text = clip(text);
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
    if (!done) return;
    // Seen by the delegate, a finished entry on a closed box runs begin, changed, end, return. If
    // the delegate already closed the keyboard during the change, this call does nothing and
    // editBoxReturn still follows.
    closeKeyboard();
    if (m_delegate) m_delegate->editBoxReturn(this);
}

void EditBox::onTouchEnded(Touch* t) {
    ControlButton::onTouchEnded(t);
    // Only a touch released inside the box opens the keyboard.
    if (isTouchInside(t)) openKeyboard();
}

}  // namespace engine
