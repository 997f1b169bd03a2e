#pragma once
// Key signals for prioritised listeners: a mouse-wheel delta becomes wheel
// signals, and a signal goes to listeners in passes of rising priority until
// one of them takes it.
#include <cstddef>
#include <vector>

class KeypadAdapter;

// Mix-in of objects that receive key signals. Its destructor detaches it.
class KeypadListener {
public:
    enum KeyType : int {
        KEY_WHEEL_FORWARD = 15,
        KEY_WHEEL_BACK = 16,
    };

    KeypadListener() = default;
    KeypadListener(const KeypadListener&) = delete;
    KeypadListener& operator=(const KeypadListener&) = delete;

    // Answers whether the signal was taken; the base takes every signal.
    virtual bool onKeypadSignal(KeyType key);
    virtual ~KeypadListener();

    KeypadAdapter* getKeypadAdapter() const { return m_adapter; }
    int getKeypadPriority() const { return m_priority; }

private:
    friend class KeypadAdapter;
    KeypadAdapter* m_adapter = nullptr;
    int m_priority = 0;
};

class KeypadAdapter {
public:
    // The process-wide adapter, never null.
    static KeypadAdapter* getSharedAdapter();

    KeypadAdapter() = default;
    KeypadAdapter(const KeypadAdapter&) = delete;
    KeypadAdapter& operator=(const KeypadAdapter&) = delete;

    // Sends ceil(|delta| / 120) signals: KEY_WHEEL_BACK for a negative delta,
    // else KEY_WHEEL_FORWARD. Nothing without listeners.
    virtual void onKeyPadWheel(int delta);
    // Passes of rising priority: a pass gives the signal to every listener at or
    // below the pass's level, in attachment order; the pass always finishes, and
    // no later pass runs once a listener took the signal.
    virtual void onKeySignal(KeypadListener::KeyType key);
    // Detaches the listeners still attached.
    virtual ~KeypadAdapter();

    // False when the listener is already attached (to any adapter).
    bool addListener(KeypadListener* listener, int priority);
    // False when the listener is not attached to this adapter.
    bool removeListener(KeypadListener* listener);

    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    bool isAttached(const KeypadListener* listener) const;

    std::vector<KeypadListener*> m_listeners;  // attachment order
};
