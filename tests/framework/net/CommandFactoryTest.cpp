/*
 * Checks how a CommandFactory picks the handler for a message id. Static SessionCommand objects
 * tie handlers to a session class, registerCommands loads those of one typeid into a factory, and
 * parseMessage runs the match and returns its result. The handlers append their names to g_calls,
 * so a test can compare which ran and in what order.
 */
#include <gtest/gtest.h>

#include "framework/net/CommandFactory.h"
#include "framework/net/Message.h"

using namespace Tarvik;

namespace {

// Empty types are enough, since they serve only as typeid keys.
struct FakeSessionA {};
struct FakeSessionB {};

// Shared by all handlers and kept between tests, so a test that reads it clears it first.
std::vector<std::string> g_calls;

bool first(Session*, Message&)
{
    g_calls.push_back("first");
    return true;
}
bool second(Session*, Message&)
{
    g_calls.push_back("second");
    return false;
}
bool other(Session*, Message&)
{
    g_calls.push_back("other");
    return true;
}

// Registered as static objects, as game-module sources do.
SessionCommand<FakeSessionA> regFirst(100, &first);
// Objects in one source file are constructed in order, so this is the later registration of id 100
// and replaces first.
SessionCommand<FakeSessionA> regSecond(100, &second);
SessionCommand<FakeSessionB> regOther(100, &other);
SessionCommand<FakeSessionA> regOverride(MSG_PROTOCOL_VERSION_NTF, &other);

class RecordingContext : public RunTimeContext<Session> {
public:
    void beforeOperation(Session*) override { g_calls.push_back("before"); }
    void afterOperation(Session*) override { g_calls.push_back("after"); }
};

} // namespace

TEST(CommandFactory, LaterRegistrationOfAnIdWinsPerSessionClass)
{
    g_calls.clear();
    CommandFactory a;
    a.registerCommands(typeid(FakeSessionA));
    CommandFactory b;
    b.registerCommands(typeid(FakeSessionB));
    Message m;
    m.ID(100);
    // The false is second's own return value, passed through.
    EXPECT_FALSE(a.parseMessage(nullptr, m));
    EXPECT_TRUE(b.parseMessage(nullptr, m));
    EXPECT_EQ(g_calls, std::vector<std::string>({"second", "other"}));
}

TEST(CommandFactory, ProtocolVersionNotifyIsAcceptedUnlessTheClassOverridesIt)
{
    g_calls.clear();
    Message m;
    m.ID(MSG_PROTOCOL_VERSION_NTF) << uint32_t(5555);
    CommandFactory b;
    b.registerCommands(typeid(FakeSessionB));
    EXPECT_TRUE(b.parseMessage(nullptr, m));
    // FakeSessionB registers nothing for this id, yet the message is accepted without any handler
    // here being called.
    EXPECT_TRUE(g_calls.empty());
    CommandFactory a;
    a.registerCommands(typeid(FakeSessionA));
    EXPECT_TRUE(a.parseMessage(nullptr, m));
    EXPECT_EQ(g_calls, std::vector<std::string>({"other"}));
}

TEST(CommandFactory, UnhandledIdThrowsWithIdAndTotalLength)
{
    CommandFactory f;
    f.registerCommands(typeid(FakeSessionA));
    Message m;
    m.ID(4242) << uint32_t(1) << uint16_t(2);
    try {
        f.parseMessage(nullptr, m);
        FAIL() << "no exception";
    } catch (const UnhandledMessageException& e) {
        // The size covers the header: 4 + 4 + 2 = 10.
        EXPECT_STREQ(e.what(), "unhandled msg ID:4242 size:10");
    }
}

TEST(CommandFactory, DefaultHandlerAndRunTimeContextWrapDispatch)
{
    g_calls.clear();
    // The constructor's handler is the fallback for ids without a command, such as 65535 below.
    CommandFactory f(&first);
    RecordingContext context;
    f.registerRunTimeCheck(&context);
    f.registerCommand(9, &second);
    Message m;
    m.ID(65535);
    EXPECT_TRUE(f.parseMessage(nullptr, m));
    m.ID(9);
    EXPECT_FALSE(f.parseMessage(nullptr, m));
    // The context surrounds the fallback as well, and "after" follows even when the handler
    // returned false.
    EXPECT_EQ(g_calls, std::vector<std::string>({"before", "first", "after", "before", "second", "after"}));
    EXPECT_EQ(f.getCommand(9), &second);
}
