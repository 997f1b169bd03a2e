#pragma once
// Text entry: the label-based text field fed by the input method, and the
// stand-in for the platform's native edit box.
#include <string>

#include "engine/IME.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/Label.h"

namespace engine {

class TextFieldTTF;

// Each hook may answer true to refuse what is about to happen.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF*) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF*) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF*, const char*, int) { return false; }
    virtual bool onTextFieldDeleteBackward(TextFieldTTF*, const char*, int) { return false; }
    virtual bool onDraw(TextFieldTTF*) { return false; }
};

// Counts UTF-8 code points (bytes that are not continuation bytes).
int utf8CharCount(const std::string& s);

// Shows the typed text, or the placeholder (in its own colour) when empty.
// A newline ends input: the delegate is asked, then the field detaches.
class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static TextFieldTTF* create(const std::string& placeholder, const std::string& font, float size);
    static TextFieldTTF* create(const std::string& placeholder, const Size& dims, TextHAlignment align,
                                const std::string& font, float size);
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dims, TextHAlignment align,
                             const std::string& font, float size);
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& font, float size);

    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_inputText.c_str(); }
    void setString(const std::string& text) override;
    // The typed text (not the placeholder).
    const std::string& getInputText() const { return m_inputText; }
    int getCharCount() const { return m_charCount; }
    void setPlaceHolder(const std::string& p);
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    void setColorSpaceHolder(const Color3B& c) { m_colorSpaceHolder = c; }
    const Color3B& getColorSpaceHolder() const { return m_colorSpaceHolder; }
    void setDelegate(TextFieldDelegate* d) { m_delegate = d; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }
    bool isShowingPlaceHolder() const { return m_inputText.empty(); }
    void draw() override;

protected:
    TextFieldDelegate* m_delegate = nullptr;
    std::string m_inputText;
    std::string m_placeHolder;
    int m_charCount = 0;
    Color3B m_colorSpaceHolder{127, 127, 127};
};

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) = 0;
};

// A button that opens the (recorded) keyboard when tapped. Text arrives
// through `typeText` (the host or a test plays the keyboard) and is cut to
// the maximum length in code points.
class EditBox : public ControlButton {
public:
    enum InputMode { ANY = 0, EMAIL = 1, NUMERIC = 2, PHONE = 3, URL = 4, DECIMAL = 5, SINGLE_LINE = 6 };
    enum InputFlag { PASSWORD = 0, SENSITIVE = 1, INITIAL_CAPS_WORD = 2, INITIAL_CAPS_SENTENCE = 3,
                     INITIAL_CAPS_ALL = 4 };
    enum ReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };

    static EditBox* create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed = nullptr,
                           Scale9Sprite* disabled = nullptr);
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal);

    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& p) { m_placeHolder = p; }
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    // 0 or less: no limit.
    void setMaxLength(int n) { m_maxLength = n; }
    int getMaxLength() const { return m_maxLength; }
    void setInputMode(InputMode m) { m_inputMode = m; }
    InputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(InputFlag f) { m_inputFlag = f; }
    InputFlag getInputFlag() const { return m_inputFlag; }
    void setReturnType(ReturnType r) { m_returnType = r; }
    ReturnType getReturnType() const { return m_returnType; }
    void setFont(const std::string& name, float size) { m_fontName = name; m_fontSize = size; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    void setFontColor(const Color3B& c) { m_fontColor = c; }
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceholderFontColor(const Color3B& c) { m_placeholderColor = c; }
    void setDelegate(EditBoxDelegate* d) { m_delegate = d; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }

    // The keyboard, recorded on the GL view.
    void openKeyboard();
    void closeKeyboard();
    bool isKeyboardOpen() const { return m_keyboardOpen; }
    // What the user typed replaces the text (cut to the maximum length);
    // `done` plays the return key.
    void typeText(const std::string& text, bool done = true);

    void onTouchEnded(Touch* t) override;

protected:
    std::string clip(const std::string& text) const;

    std::string m_text, m_placeHolder;
    int m_maxLength = -1;
    InputMode m_inputMode = SINGLE_LINE;
    InputFlag m_inputFlag = INITIAL_CAPS_ALL;
    ReturnType m_returnType = DEFAULT;
    std::string m_fontName = "Helvetica";
    float m_fontSize = 20;
    Color3B m_fontColor, m_placeholderColor{127, 127, 127};
    EditBoxDelegate* m_delegate = nullptr;
    bool m_keyboardOpen = false;
};

}  // namespace engine
