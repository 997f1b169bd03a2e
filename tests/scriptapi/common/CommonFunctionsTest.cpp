// Named timers, global parameters and dictionaries, client texts, error hints and the
// novice guide, from real Lua spaces.
#include "../support/ApiTest.h"

#include <unistd.h>

#include <fstream>

#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "config/texts.h"
#include "engine/EngineLog.h"
#include "framework/service/Module.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ScriptEventSink.h"
#include "modules/tutorial/Novice_Set.h"
#include "script/timer/KDTimer_Set.h"

namespace {

// Key buffers of the test session: a base of its own, so they exist before the
// session is built over them.
struct TestKeys {
    // Byte i is (i * 37 + 11) mod 256: 11, 48, 85, and 14 at i = 7, where 270 wraps. 37 is odd, so
    // 256 bytes in a row are all different, and the same size gives the same bytes on every run.
    static std::vector<uint8_t> bytes(size_t n)
    {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; ++i)
            b[i] = (uint8_t)(i * 37 + 11);
        return b;
    }
    std::vector<uint8_t> c2g = bytes(574), g2c = bytes(695);
};

// A gateway session that keeps what the modules send.
class RecordingNet : private TestKeys, public NetMessage {
public:
    // Bases are built in the order of the class head, so c2g and g2c are filled before NetMessage
    // gets their addresses. Swapping the two bases would hand it pointers from vectors not yet
    // constructed.
    RecordingNet() : TestKeys(), NetMessage(c2g.data(), g2c.data()) {}
    // Copies id and payload, because the message is only borrowed for the call. The payload is
    // copied by its size, so zero bytes inside it survive for the byte comparisons in the
    // saved-steps test.
    bool sendMessage(const Tarvik::Message& m) override
    {
        sent.emplace_back(m.getID(), std::string(m.getPayload(), m.getPayload() + m.getPayloadSize()));
        return true;
    }
    std::vector<std::pair<uint16_t, std::string>> sent;
};

class Files : public Config::ConfigHost {
public:
    std::string root;
    // root is read on each call, so texts() can set it after the fixture is built.
    std::string fullPathForFilename(const std::string& relative) override { return root + "/" + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string&, const std::string&) override {}
};

// A UI trigger on the timer event 42 that notes the timer's name and its value "k".
class TimerSink : public KDTimerSink {
public:
    // The name is asked for during the event, so it is that of the timer being fired. An entry
    // reads "42:a:v2"; without a value under "k" it ends in a colon, as "7:p:".
    void triggerTimer(int eventId, const MessageParamMap& data) override
    {
        auto it = data.find("k");
        fired.push_back(std::to_string(eventId) + ":" + KDTimer_Set::getInstance()->GetCurTimerName() + ":" +
                        (it == data.end() ? std::string() : std::string(it->second.getData(), it->second.getSize())));
    }
    std::vector<std::string> fired;
};

class CommonFunctions : public ApiTest {
protected:
    // The timer singleton is destroyed first, so timers left by an earlier test can't fire here;
    // the next getInstance() builds a new one, which then needs the sink.
    void SetUp() override
    {
        ApiTest::SetUp();
        Tarvik::Singleton<KDTimer_Set>::destroy();
        KDTimer_Set::getInstance()->setSink(&sink);
        // The hook captures this fixture, so TearDown has to take it off before the fixture goes
        // away.
        engine::setLogHook([this](const std::string& l) { engineLines.push_back(l); });
        ui = space(QUIRA_SPACETYPE(0), "MainUI", 1);
        other = space(QUIRA_SPACETYPE(6), "City", 11);
    }
    // The log hook, the config host and the timer set's sink all point into this fixture. They are
    // dropped here, while those members still exist, and before the base takes down the spaces.
    void TearDown() override
    {
        engine::setLogHook(nullptr);
        Config::setConfigHost(nullptr);
        Tarvik::Singleton<KDTimer_Set>::destroy();
        ApiTest::TearDown();
    }
    // dt is in seconds while the scripts give timer lengths in milliseconds: 0.1f over 30 frames
    // is 3 s, or 3000 in script terms.
    void tickTimers(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            KDTimer_Set::getInstance()->Tick(dt);
    }
    // Writes the rows as a binary table and has the reader load it. The reader's module instance
    // is dereferenced, so both users call texts() first. A failed ASSERT leaves only this helper;
    // the test itself goes on.
    template <class Reader, class T> void table(const char* file, const std::vector<T>& recs)
    {
        std::string dir = m_dir + "/config";
        std::system(("mkdir -p '" + dir + "'").c_str());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before initial() reads it.
        std::ofstream(dir + "/" + file, std::ios::binary) << Config::Codec::writeTable(recs);
        ASSERT_EQ(0, Tarvik::Module<Reader>::m_instance->initial()) << file;
    }
    void texts()
    {
        Config::createConfigReaders();
        files.root = m_dir;
        Config::setConfigHost(&files);
    }
    TimerSink sink;
    Files files;
    QuiraSpace* ui = nullptr;
    QuiraSpace* other = nullptr;
    std::vector<std::string> engineLines;
};

} // namespace

TEST_F(CommonFunctions, TimersStartCountAndFire)
{
    ASSERT_EQ(run(ui, "StartOneTimer('a', false, 1000)"), "");
    EXPECT_EQ(eval(ui, "tostring(TimeIsExist('a'))"), "true");
    // A started timer has no left time until its first tick, and a timer that doesn't exist also
    // answers -1, so TimeIsExist is what tells the two apart. After a tick of zero length the left
    // time is there, as a negative number: -1000.
    EXPECT_EQ(number(ui, "GetTimerLeftTime('a')"), -1);
    tickTimers(0.0f);
    EXPECT_EQ(number(ui, "GetTimerLeftTime('a')"), -1000);

    // 'b' is closed before it gets a tick, and the second value set under 'k' replaces the first,
    // so the events must carry v2.
    ASSERT_EQ(run(ui, "StartOneTimer('b', false, 1000)\nCloseOneTimer('b')\n"
                      "SetTimerMatureEventId('a', 42)\nSetTimerTotalTime('a', 2500)\n"
                      "SetTimerCustomData('a', 'k', 'v1')\nSetTimerCustomData('a', 'k', 'v2')"),
              "");
    // 3000 ms run past the new total of 2500. With a period of 1000 that makes three events, after
    // which 'a' is gone.
    tickTimers(0.1f, 30);
    EXPECT_EQ(eval(ui, "tostring(TimeIsExist('b'))"), "false");
    EXPECT_EQ(sink.fired, (std::vector<std::string>{"42:a:v2", "42:a:v2", "42:a:v2"}));
    EXPECT_EQ(eval(ui, "tostring(TimeIsExist('a'))"), "false");
    EXPECT_EQ(number(ui, "GetTimerLeftTime('a')"), -1);
    // The current timer's name outlives the timer: it stays at the last one fired.
    EXPECT_EQ(eval(ui, "GetCurTimerName()"), "a");

    // 'q' was not started, and setting its time point must still leave the script without an
    // error.
    ASSERT_EQ(run(other, "StartOneTimer('p', true, 0)\nSetTimerMatureEventId('p', 7)\n"
                         "SetCurTimerPeriod('p', 0)\nSetTimerProcessAtTimePoint('q', 10)"),
              "");
    // The three events of 'a' are cleared so that the count below belongs to 'p' alone.
    sink.fired.clear();
    tickTimers(0.01f, 3);
    EXPECT_EQ(sink.fired.size(), 3u) << "period 0 fires every tick";
    EXPECT_EQ(eval(other, "GetTimerCustomData('p', 'missing')"), "");
}

TEST_F(CommonFunctions, GlobalParametersAndDictionaryAreSharedByEverySpace)
{
    // Setting a name that was not initialised creates nothing: the parameter stays absent, reads
    // as empty text and leaves a line in the log.
    ASSERT_EQ(run(ui, "SetGlobelParam('gp', IntDataToEncrypt(5))"), "");
    EXPECT_EQ(eval(ui, "tostring(GetIsHaveGlobelParam('gp'))"), "false");
    EXPECT_EQ(eval(ui, "GetGlobelParam('gp')"), "");
    bool logged = false;
    // The hook collects every engine line, so the message is searched for as a part of any of
    // them.
    for (const auto& l : engineLines)
        logged = logged || l.find("r_SetGlobelParam no find skey = gp") != std::string::npos;
    EXPECT_TRUE(logged);
    ASSERT_EQ(run(ui, "SetGlobelParam('%s%n', 'x')"), "") << "the name is never the format";

    // InitGlobelParam creates the name, and a second call overwrites it, so 'two' is what the
    // other space reads.
    ASSERT_EQ(run(ui, "InitGlobelParam('gp', 'one')\nInitGlobelParam('gp', 'two')\nSetDictionary('k', 'text')"), "");
    ui->clear(); // the first space goes; a fresh one reads the same values
    QuiraSpace* again = space(QUIRA_SPACETYPE(0), "MainUI2", 5);
    EXPECT_EQ(eval(again, "GetDictionary('k')"), "text");
    EXPECT_EQ(eval(other, "GetGlobelParam('gp')"), "two");
    EXPECT_EQ(eval(other, "tostring(GetIsHaveGlobelParam('gp'))"), "true");
    EXPECT_EQ(eval(other, "GetDictionary('k')"), "text");
    // Removing a key that was not set is no error. The removal is made in one space and read in
    // another.
    ASSERT_EQ(run(other, "CleanupDictionary('k')\nCleanupDictionary('never')"), "");
    EXPECT_EQ(eval(again, "GetDictionary('k')"), "");
}

TEST_F(CommonFunctions, ClientTextsFillTheirPlaceholders)
{
    texts();
    // A text is found in two steps: the show row's name gives string id 10, and the string row
    // with that id gives the text. The two numbers have to agree.
    Config::ClientShowInfo show{1, ClientString("Show_1"), 10};
    table<ClientShowInfoReader>("ClientShowInfo.dat", std::vector<Config::ClientShowInfo>{show});
    Config::StringTableInfo text;
    text.id = 10;
    text.texts.push_back(ClientString("#$1 has #$2 of #$9"));
    table<StringTableInfoReader>("StringTableInfo.dat", std::vector<Config::StringTableInfo>{text});
    // #$n takes the nth list entry, counted from 1. #$9 has no entry and becomes empty, and the
    // surplus 'x' and 'y' are ignored. With an empty list just the fixed words and spaces stay: "
    // has  of ".
    EXPECT_EQ(eval(ui, "GetClientShow('Show_1', {'Ann', '3', 'x', 'y'})"), "Ann has 3 of ");
    EXPECT_EQ(eval(ui, "GetClientShow('Show_1', {})"), " has  of ");
    EXPECT_EQ(eval(ui, "GetClientShow('Unknown', {'a'})"), "");
}

TEST_F(CommonFunctions, NoviceHooksAndQueries)
{
    ASSERT_EQ(run(ui, "SetNoviceFinishStep(5)\nSetNoviceFinishStep(5)\nSetNoviceBegin(1)\nSetNoviceFinished(1)\n"
                      "ClearNoviceInfo()\nRemoveNoviceFinishSetp(99)"),
              "");
    // The module holds step 5 as finished, yet the script query below answers false for it, so the
    // two are checked apart.
    EXPECT_EQ(Novice_Set::getInstance()->getFinished().count(5), 1u);
    EXPECT_EQ(eval(ui, "tostring(GetNoviceStepFinished(5))"), "false");
    EXPECT_EQ(eval(ui, "tostring(GetNoviceFinished(1))"), "false");
    EXPECT_EQ(eval(ui, "tostring(GetNoviceStepIsProcessing(5))"), "false");
    // Ids without a guide row give -1, not 0.
    EXPECT_EQ(number(ui, "GetNoviceStartStepIDByIndexID(77)"), -1);
    EXPECT_EQ(number(ui, "GetNoviceIndexIDByStepID(77)"), -1);
    // Both calls wait, so they run in a group and need the ticks below to get past the delay.
    // 'none' names no hint, and the delayed call has to cope with that.
    ASSERT_EQ(inGroup(ui, "StartNovice(100, 3)\nSetErrorHintDelay(100, 'none', {'a'})"), "");
    tick(0);
    tick(10);
}

TEST_F(CommonFunctions, FinishedStepsAreSavedOnceEachAndAtMost255)
{
    RecordingNet net;
    // The module pointer is swapped so that what the novice module sends lands in net; the earlier
    // one is kept for the end of the test.
    NetMessage* was = Tarvik::Module<NetMessage>::m_instance;
    Tarvik::Module<NetMessage>::m_instance = &net;
    Novice_Set::getInstance()->init();
    ASSERT_EQ(run(ui, "SetNoviceFinishStep(9)\nSetNoviceFinishStep(3)\nSetNoviceFinishStep(9)"), "");
    ASSERT_EQ(net.sent.size(), 2u) << "the second finish of 9 sends nothing";
    EXPECT_EQ(net.sent[0].first, 457);
    // This is a reference into net.sent, so it must not be used after the clear() below.
    const std::string& last = net.sent[1].second;
    // The lengths are given because the text holds zero bytes, at which a plain literal would be
    // cut. It makes 1 + 4 + 4 bytes, with 3 ahead of 9 although 9 was finished first.
    std::string steps = std::string("\x02", 1) + std::string("\x03\0\0\0", 4) + std::string("\x09\0\0\0", 4);
    EXPECT_NE(last.find(steps), std::string::npos) << "a count byte, then the steps ascending as i32";
    // 255 steps fit the saved form; the 256th logs, sends nothing, stays finished, and the script goes on.
    net.sent.clear();
    // 1000 to 1252 inclusive are 253 steps; with 3 and 9 that makes 255, the most one count byte
    // can hold. Each new step sends one message, hence 253.
    EXPECT_EQ(run(ui, "for i = 1000, 1252 do SetNoviceFinishStep(i) end"), "");
    EXPECT_EQ(net.sent.size(), 253u);
    EXPECT_EQ(run(ui, "SetNoviceFinishStep(5000)\nafter = true"), "");
    EXPECT_EQ(net.sent.size(), 253u);
    EXPECT_EQ(Novice_Set::getInstance()->getFinished().count(5000), 1u);
    EXPECT_EQ(eval(ui, "tostring(after)"), "true");
    // net ends with this scope, so the module pointer goes back to the earlier session.
    Tarvik::Module<NetMessage>::m_instance = was;
}

TEST_F(CommonFunctions, ErrorHintsRaiseOneEventPerTarget)
{
    ScriptEventSink::install(); // game events reach the script spaces, as the program wires them
    texts();
    // The list {7, 8, 9} holds the targets: one SetErrorHint call raises an event for each of
    // them. 10 is the id of the string row below.
    Config::ClientHintInfo hint{1, ClientString("Error_001"), 10, {7, 8, 9}};
    table<ClientHintInfoReader>("ClientHintInfo.dat", std::vector<Config::ClientHintInfo>{hint});
    Config::StringTableInfo text;
    text.id = 10;
    text.texts.push_back(ClientString("no #$1"));
    table<StringTableInfoReader>("StringTableInfo.dat", std::vector<Config::StringTableInfo>{text});
    QuiraSpace* hints = space(QUIRA_SPACETYPE(4), "ErrorHint", 4);
    // Three registrations share the functions starting with 'h' and differ in their target. The
    // action appends the current hint, so the number of copies in seen is the number of events.
    ASSERT_EQ(run(hints, "seen = ''\n"
                         "function h_Conditions() return true end\n"
                         "function h_Actions() seen = seen .. GetCurErrorHintStr() .. ';' end\n"
                         "for _, v in ipairs({7, 8, 9}) do TriggerRegisterEvErrorHintEvent('h', 'h' .. v, v) end"),
              "");
    // An unknown hint name raises no event and leaves the current text empty.
    ASSERT_EQ(run(ui, "SetErrorHint('Unknown', {'x'})"), "");
    EXPECT_EQ(eval(hints, "seen"), "");
    EXPECT_EQ(eval(ui, "GetCurErrorHintStr()"), "");
    ASSERT_EQ(run(other, "SetErrorHint('Error_001', {'gold'})"), "");
    EXPECT_EQ(eval(hints, "seen"), "no gold;no gold;no gold;");
    // The current text is still "no gold" at this point, so reading "no wood" after the ticks
    // proves that the delayed call has run.
    ASSERT_EQ(inGroup(ui, "SetErrorHintDelay(100, 'Error_001', {'wood'})"), "");
    tick(0);
    tick(10);
    EXPECT_EQ(eval(ui, "GetCurErrorHintStr()"), "no wood");
}
