#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <typeinfo>

namespace Tarvik {

class Session;
class Message;

// A message handler: true when the message was accepted, false for a
// protocol error. It may also throw.
typedef bool (*CommandHandler)(Session* session, Message& message);

struct CommandItem {
    uint16_t id;
    CommandHandler handler;
};

// Called around every handler when registered.
template <typename S>
class RunTimeContext {
public:
    virtual ~RunTimeContext() = default;
    virtual void beforeOperation(S* session) = 0;
    virtual void afterOperation(S* session) = 0;
};

// One process-wide list of {class, value}, found by type equality.
template <typename T>
class ClassStorage {
public:
    // The value stored for the class, appended empty when missing.
    static T& getClassInfo(const std::type_info& type)
    {
        for (Entry& e : entries())
            if (*e.type == type)
                return e.value;
        entries().push_back(Entry {&type, T()});
        return entries().back().value;
    }

private:
    struct Entry {
        const std::type_info* type;
        T value;
    };
    static std::list<Entry>& entries()
    {
        static std::list<Entry> s_entries;
        return s_entries;
    }
};

typedef ClassStorage<std::list<CommandItem>> CommandStorage;

// Id-indexed table of handlers through which a session delivers messages.
// The ids are split into pages of 256, made when an id in them is first
// registered, so a table costs what its registered ids use and a lookup stays
// two indexings.
class CommandFactory {
public:
    static constexpr size_t SLOT_COUNT = 65536;
    static constexpr size_t PAGE_SIZE = 256;

    explicit CommandFactory(CommandHandler defaultHandler = &CommandFactory::onDummyMessage);

    // A later registration of the same id replaces an earlier one.
    void registerCommand(uint16_t id, CommandHandler handler);
    void registerRunTimeCheck(RunTimeContext<Session>* context) { m_context = context; }
    // Installs 0xFFFC (protocol version notify) and then every command item
    // stored for the session class, in list order. Sessions register their
    // ping handlers (0xFFFA, 0xFFFB) before calling this, so that a class's
    // own items still win.
    void registerCommands(const std::type_info& sessionType);
    CommandHandler getCommand(uint16_t id) const
    {
        const Page* page = m_pages[id / PAGE_SIZE].get();
        return page ? (*page)[id % PAGE_SIZE] : m_default;
    }

    bool parseMessage(Session* session, Message& message);

    // Default handler of the client session.
    static bool onDummyMessage(Session* session, Message& message);

private:
    typedef std::array<CommandHandler, PAGE_SIZE> Page;
    CommandHandler m_default;
    std::array<std::unique_ptr<Page>, SLOT_COUNT / PAGE_SIZE> m_pages;
    RunTimeContext<Session>* m_context = nullptr;
};

// Static registration of one handler for session class T: appends {id,
// handler} to T's command list.
template <typename T>
class SessionCommand {
public:
    SessionCommand(uint16_t id, CommandHandler handler)
    {
        CommandStorage::getClassInfo(typeid(T)).push_back(CommandItem {id, handler});
    }
};

} // namespace Tarvik
