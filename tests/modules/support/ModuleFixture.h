/*
 * Runs game modules inside a test with their outside connections replaced by in-memory objects the
 * test can inspect. Building the seams fixture installs a sink, Java side, store, defaults and
 * clock, then resets and initialises the modules; destroying it takes them out again. A test
 * builds a payload with the byte writer, injects it as a received message, and reads the results
 * from the recorded events and recorded sends. The seams are process-wide pointers to the
 * fixture's own members, so two fixtures cannot be live at once.
 */
#pragma once
// What the module tests plug into the modules' seams: a recording event sink,
// a Java side, a protected store and user defaults in memory, and a gateway
// session that records what the modules send.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/net/NetMessage.h"
#include "framework/net/support/GatewayLink.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/GameModules.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/frame/ProtectedStore.h"
#include "modules/frame/UserDefaults.h"
#include "modules/cards/Unit_Set.h"
#include "modules/login/Login_Set.h"
#include "modules/property/Property_Set.h"
#include "PlayerTables.h"

namespace modtest {

using Bytes = std::vector<uint8_t>;

// One recorded event of whichever form. raise() and the custom forms leave second and third at 0,
// and the two plain forms leave params empty.
struct RaisedEvent {
    int space;
    uint16_t type;
    GameEvents::Payload payload;
    int32_t value;
    std::map<std::string, std::string> params; // custom events: name -> bytes
    int32_t second = 0, third = 0;              // three-number events
};

class RecordingSink : public GameEvents::Sink {
public:
    std::vector<RaisedEvent> events;
    // Plays the scripts: called for every event after it is recorded.
    std::function<void(const RaisedEvent&)> onEvent;
    // When set, every event also goes on to this sink (the real script spaces).
    GameEvents::Sink* forward = nullptr;

    void raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value) override
    {
        events.push_back({space, type, payload, value, {}});
        // Copied because the forward sink or onEvent may raise another event, which can make the
        // vector reallocate and leave a reference into it dangling.
        RaisedEvent copy = events.back();
        if (forward)
            forward->raise(space, type, payload, value);
        // Runs last, so a callback that raises again finds the outer event already recorded and
        // forwarded.
        if (onEvent)
            onEvent(copy);
    }
    void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c) override
    {
        // The first number goes into value: raiseInts with 1, 2, 3 records value 1, second 2,
        // third 3.
        events.push_back({space, type, GameEvents::Payload::INT, a, {}, b, c});
        RaisedEvent copy = events.back();
        if (forward)
            forward->raiseInts(space, type, a, b, c);
        if (onEvent)
            onEvent(copy);
    }
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override
    {
        RaisedEvent e {space, type, GameEvents::Payload::INT, number, {}};
        for (const auto& p : params)
            e.params[p.first] = p.second.bytes();
        // Stores a copy, so the local e stays valid for onEvent below even if the vector grows
        // meanwhile.
        events.push_back(e);
        if (forward)
            forward->raiseCustom(space, type, number, params);
        if (onEvent)
            onEvent(e);
    }
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override
    {
        // A group raise becomes one record per space: spaces {0, 1} add two events that differ
        // just in space, and an empty list adds none. onEvent is not called for them.
        for (int space : spaces) {
            events.push_back({space, type, GameEvents::Payload::INT, number, {}});
            for (const auto& p : params)
                events.back().params[p.first] = p.second.bytes();
        }
        // Forwarded once with the whole list, outside the loop, so the next sink does its own
        // fan-out.
        if (forward)
            forward->raiseCustomInGroup(spaces, type, number, params, groupName);
    }
    std::vector<uint16_t> types() const
    {
        std::vector<uint16_t> out;
        for (const RaisedEvent& e : events)
            out.push_back(e.type);
        return out;
    }
    int count(uint16_t type) const
    {
        int n = 0;
        for (const RaisedEvent& e : events)
            n += e.type == type;
        return n;
    }
    // Searches from the newest event back and answers null when there is none. The pointer goes
    // into events, so use it before anything else is recorded or the list is cleared.
    const RaisedEvent* last(uint16_t type) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }
};

// Answers the modules from fields a test can change beforehand, and counts role calls and keeps
// purchases for checking afterwards.
class FakeJava : public ModuleJavaSide {
public:
    std::string uid = "uid-42", sdkTime = "1700000000", serverKey = "server-key";
    int createRole = 0, loginRole = 0;
    struct Purchase {
        std::string name;
        int amount;
        std::string order;
        int goodsId;
    };
    std::vector<Purchase> purchases;
    std::string getUID() override { return uid; }
    std::string getSDKCurTime() override { return sdkTime; }
    std::string getServerKey() override { return serverKey; }
    void HorvuCreateRole() override { ++createRole; }
    void HorvuLoginRole() override { ++loginRole; }
    void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId) override
    {
        purchases.push_back({name, amount, order, goodsId});
    }
};

class MemoryStore : public ProtectedStore {
public:
    std::map<std::string, std::string> values;
    bool put(const std::string& n, const std::string& v) override
    {
        values[n] = v;
        return true;
    }
    bool get(const std::string& n, std::string& v) override
    {
        // A missing name answers false and leaves v as the caller had it.
        auto it = values.find(n);
        if (it == values.end())
            return false;
        v = it->second;
        return true;
    }
    bool erase(const std::string& n) override { return values.erase(n) > 0; }
};

class MemoryDefaults : public ModuleUserDefaults {
public:
    std::map<std::string, std::string> values;
    // Indexing the map inserts an empty string for a missing key, so a mere read also adds an
    // entry to values.
    std::string getStringForKey(const std::string& k) override { return values[k]; }
    void setStringForKey(const std::string& k, const std::string& v) override { values[k] = v; }
};

struct Sent {
    uint16_t id;
    Bytes payload;
    uint16_t size;
};

// A gateway session that records each message instead of sending it.
class RecordingNet : public NetMessage {
public:
    explicit RecordingNet(const nettest::RandomKeys& keys) : NetMessage(keys.c2g, keys.g2c) {}
    std::vector<Sent> sent;
    bool sendMessage(const Tarvik::Message& m) override
    {
        // The payload bytes are copied because the record has to outlive the message. Nothing is
        // passed to the base class, so no socket is needed.
        sent.push_back({m.getID(), Bytes(m.getPayload(), m.getPayload() + m.getPayloadSize()), m.getSize()});
        return true;
    }
    std::vector<uint16_t> ids() const
    {
        std::vector<uint16_t> out;
        for (const Sent& s : sent)
            out.push_back(s.id);
        return out;
    }
};

// Installs the seams and resets the modules for one test.
struct ModuleSeams {
    nettest::QuietLog log;
    RecordingSink sink;
    FakeJava java;
    MemoryStore store;
    MemoryDefaults defaults;
    // The modules' local clock in microseconds. The installed clock reads this field at every
    // call, so a test moves time by assigning to it.
    int64_t localMicros = 1700000000LL * 1000000;

    ModuleSeams()
    {
        // The seams go in before initAll() so that init already runs against them.
        GameEvents::setSink(&sink);
        ModuleJava::setJavaSide(&java);
        setProtectedStore(&store);
        setModuleUserDefaults(&defaults);
        Login_Set::setLocalClock([this] { return localMicros; });
        loadDefaultPlayerTables();
        // Each test starts as a new process does: a module's init keeps some
        // of its state across logins (pending notices, announcements due).
        *Unit_Set::getInstance() = Unit_Set();
        *Property_Set::getInstance() = Property_Set();
        GameModules::initAll();
        // Drops whatever init raised, so a test counts its own events from zero.
        sink.events.clear();
    }
    ~ModuleSeams()
    {
        // The destructor body runs before the members are destroyed, so the modules lose these
        // pointers while the objects still exist.
        GameEvents::setSink(nullptr);
        ModuleJava::setJavaSide(nullptr);
        setProtectedStore(nullptr);
        setModuleUserDefaults(nullptr);
        Login_Set::setLocalClock(nullptr);
        Tarvik::Module<NetMessage>::m_instance = nullptr;
    }
};

// Seams plus a recording gateway session installed as the modules' sender.
struct RecordingFixture : ModuleSeams {
    nettest::RandomKeys keys {5};
    // Must stay below keys: members are built in declaration order and this one reads the keys in
    // its constructor.
    RecordingNet net {keys};
    RecordingFixture() { Tarvik::Module<NetMessage>::m_instance = &net; }
};

// Builds a message of that id and payload and runs it through the session's
// handler table, as a received message is.
inline bool inject(uint16_t id, const Bytes& payload)
{
    Tarvik::Message m = gatewaysim::makeMessage(id, payload);
    Tarvik::CommandHandler handler = nullptr;
    // Built on the first call and then shared by later ones; it is kept for the life of the
    // process.
    static Tarvik::CommandFactory* table = [] {
        auto* f = new Tarvik::CommandFactory();
        f->registerCommands(typeid(NetMessage));
        return f;
    }();
    handler = table->getCommand(id);
    // The handler gets null as its first argument and is called directly, so id must be one that
    // NetMessage registers.
    return handler(nullptr, m);
}

// Little-endian payload writer.
struct Wire {
    Bytes b;
    Wire& u8(uint8_t v) { b.push_back(v); return *this; }
    // Low byte first: 0x1234 is written as 34 12, and u32 builds on this, so 0x01020304 becomes 04
    // 03 02 01.
    Wire& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Wire& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    // Writes no length, just the characters and a closing zero: "ab" becomes 61 62 00.
    Wire& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); b.push_back(0); return *this; }
    Wire& raw(const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); return *this; }
    // Lets a finished chain be passed straight to inject() as its payload; the bytes are copied,
    // so the writer can go on being used.
    operator Bytes() const { return b; }
};

} // namespace modtest
