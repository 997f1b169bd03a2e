// The input method: attaching one text delegate at a time and handing it typed text
// and deletions; the soft keyboard's state goes to the GL view.
#include "engine/IME.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/GLView.h"

namespace engine {

// Enrols every delegate with the director's dispatcher for its whole lifetime; the dispatcher
// keeps plain pointers and routes typed text to at most one of them. Attaching and detaching first
// ask the can-hooks, which refuse by default, and then report through the did-hooks.
IMEDelegate::IMEDelegate() { Director::getInstance()->getIMEDispatcher()->addDelegate(this); }
IMEDelegate::~IMEDelegate() { Director::getInstance()->getIMEDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return Director::getInstance()->getIMEDispatcher()->attachDelegateWithIME(this); }
bool IMEDelegate::detachWithIME() { return Director::getInstance()->getIMEDispatcher()->detachDelegateWithIME(this); }

void IMEDispatcher::addDelegate(IMEDelegate* d) {
    if (d && std::find(m_delegates.begin(), m_delegates.end(), d) == m_delegates.end()) m_delegates.push_back(d);
}

void IMEDispatcher::removeDelegate(IMEDelegate* d) {
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), d), m_delegates.end());
    // No didDetachWithIME here: when called from the base destructor, the derived part is already
    // gone.
    if (m_attached == d) m_attached = nullptr;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* d) {
    if (!d || std::find(m_delegates.begin(), m_delegates.end(), d) == m_delegates.end()) return false;
    if (m_attached == d) return true;
    if (m_attached) {
        // Both sides are asked before anything changes, so a refusal leaves the current delegate
        // attached.
        if (!m_attached->canDetachWithIME() || !d->canAttachWithIME()) return false;
        IMEDelegate* old = m_attached;
        // Cleared before the callback, so the old delegate already sees itself as detached.
        m_attached = nullptr;
        old->didDetachWithIME();
        m_attached = d;
        d->didAttachWithIME();
        return true;
    }
    if (!d->canAttachWithIME()) return false;
    m_attached = d;
    d->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* d) {
    // Only the attached delegate can detach; for others this answers false without calling a hook.
    if (!d || m_attached != d) return false;
    if (!d->canDetachWithIME()) return false;
    m_attached = nullptr;
    d->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, int len) {
    if (m_attached && text && len > 0) m_attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (m_attached) m_attached->deleteBackward();
}

const char* IMEDispatcher::getContentText() { return m_attached ? m_attached->getContentText() : ""; }

}  // namespace engine
