#pragma once
// The game's text input: an engine text field that draws its own blinking
// cursor, shows a password as stars with the last typed character visible for
// three seconds, limits the number of UTF-8 characters, masks the chat's
// mask words and reports editing begin (9) and end (10) to the scripts.
// Typing goes through a native edit box kept off screen, whose text the
// field mirrors. One field at a time is being edited.
#include <string>

#include "engine/TouchDispatcher.h"
#include "engine/widgets/TextInput.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXRZTextFieldTTFWithCursor : public engine::TextFieldTTF,
                                   public engine::EditBoxDelegate,
                                   public engine::TouchDelegate,
                                   public NodeCommonAttr {
public:
    class WendoCCEditBox : public engine::EditBox {
    public:
        static WendoCCEditBox* create(const engine::Size& size, engine::Scale9Sprite* normal,
                                      engine::Scale9Sprite* pressed = nullptr,
                                      engine::Scale9Sprite* disabled = nullptr);
    };

    // Null when the width is not positive.
    static JXRZTextFieldTTFWithCursor* textFieldWithWidthAndHeight(float width, float height,
                                                                   engine::TextHAlignment alignment,
                                                                   const std::string& font, float size,
                                                                   const engine::Color3B& colour);
    bool initWithWidthAndHeight(float width, float height, engine::TextHAlignment alignment, const std::string& font,
                                float size, const engine::Color3B& colour);
    ~JXRZTextFieldTTFWithCursor() override;

    // The field currently being edited, or null.
    static JXRZTextFieldTTFWithCursor* editingField();
    // Number of UTF-8 characters (bytes that are not continuation bytes).
    static int _calcCharCount(const std::string& text);
    // What the label shows for the text: itself, or in password mode a "*"
    // per byte before the last character and that character whole (starred
    // too with hideAll).
    std::string processStr(const std::string& text, bool hideAll) const;

    void setString(const std::string& text) override;
    void setInputRule(int inputMode, int inputFlag);
    void setPassword() { setInputRule(m_inputMode, 0); }
    void setLimitFontCount(int limit);
    int getLimitFontCount() const { return m_limit; }
    void setFontSize(float size);
    void setFontName(const std::string& font);
    void setFontColor(const engine::Color3B& colour);
    void setInputReturnType(int type);
    int getInputReturnType() const { return m_returnType; }
    void setAnswerPriority(int priority);
    int getAnswerPriority() const { return m_answerPriority; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void updateCurrentPriority(engine::Node* node);
    void updateWendoIMEView();
    WendoCCEditBox* getEditBox() const { return m_editBox; }
    bool isAttached() const { return m_attached; }
    int getInputMode() const { return m_inputMode; }
    int getInputFlag() const { return m_inputFlag; }
    float getLastCharacterTime() const { return m_lastCharTime; }

    virtual void updateCursor(float dt);
    float getSpeed() const { return m_speed; }
    void setSpeed(float s) { m_speed = s; }
    bool getIsHideTheTextAfterInput() const { return m_hideAfterInput; }
    void setIsHideTheTextAfterInput(bool on) { m_hideAfterInput = on; }
    bool getIsHaveMaskWord() const { return m_haveMaskWord; }
    void setIsHaveMaskWord(bool on) { m_haveMaskWord = on; }
    bool getIsInspectMaskWord() const { return m_inspectMaskWord; }
    void setIsInspectMaskWord(bool on) { m_inspectMaskWord = on; }

    // Input method and edit box.
    bool attachWithIME() override;
    bool detachWithIME() override;
    void didAttachWithIME() override { editingBegan(); }
    void didDetachWithIME() override { editingEnded(); }
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    void editBoxEditingDidBegin(engine::EditBox*) override { editingBegan(); }
    void editBoxEditingDidEnd(engine::EditBox*) override { editingEnded(); }
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    // Touches: a tap inside starts editing, one outside ends it.
    virtual void registerWithTouchDispatcher();
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    void onEnter() override;
    void onExit() override;

protected:
    void editingBegan();
    void editingEnded();
    void show(const std::string& shown) { engine::LabelTTF::setString(shown); }
    const char* cursorMark() const { return m_attached ? "|" : ""; }
    bool insideContent(const engine::Point& worldPoint) const;
    void renewTouchNextFrame();
    void reportToScripts(int code);

    float m_speed = 0.5f;
    bool m_hideAfterInput = false;
    WendoCCEditBox* m_editBox = nullptr; // retained
    engine::Point m_touchLocation;
    bool m_touchEnabled = false;
    int m_inputMode = 6;
    int m_inputFlag = 4;
    int m_returnType = 0;
    int m_limit = -1;
    bool m_haveMaskWord = false;
    bool m_inspectMaskWord = true;
    int m_answerPriority = 0;
    bool m_attached = false;
    float m_lastCharTime = 0;
    bool m_exiting = false;
};
