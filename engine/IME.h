#pragma once
// The text input method. One delegate at a time is attached; the host (or a
// test) types through dispatchInsertText / dispatchDeleteBackward. Opening
// and closing the soft keyboard is recorded on the GL view.
#include <string>
#include <vector>

namespace engine {

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* /*text*/, int /*len*/) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return ""; }

protected:
    IMEDelegate();
};

class IMEDispatcher {
public:
    void addDelegate(IMEDelegate* d);
    void removeDelegate(IMEDelegate* d);
    // Asks the delegate (canAttach), detaches the current one (canDetach) and attaches.
    bool attachDelegateWithIME(IMEDelegate* d);
    bool detachDelegateWithIME(IMEDelegate* d);
    IMEDelegate* attached() const { return m_attached; }
    void dispatchInsertText(const char* text, int len);
    void dispatchDeleteBackward();
    const char* getContentText();

private:
    std::vector<IMEDelegate*> m_delegates;
    IMEDelegate* m_attached = nullptr;
};

}  // namespace engine
