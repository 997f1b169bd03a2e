// The tutorial queries over the novice table, and the save past 255 steps.
#include <gtest/gtest.h>


#include "config/novice.h"
#include "modules/tutorial/Novice_Set.h"
#include "support/LogFiles.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Exercises the tutorial queries of Novice_Set over small tables of sequences, each row being an
// id, the id of its follow-up and its steps. A test builds a NoviceFixture from such rows, marks
// steps finished through finish() or the module's setter, and compares the answers, the finished
// set and the messages sent. The module object is shared between tests, so the fixture runs init()
// after loading its rows, and clears the table and runs init() again at the end.
Config::novice sequence(uint32_t id, uint32_t next, std::vector<int32_t> steps)
{
    Config::novice n;
    n.id = id;
    n.next = next;
    n.steps = std::move(steps);
    return n;
}

struct NoviceFixture : RecordingFixture {
    Novice_Set* novice = Novice_Set::getInstance();
    NoviceInfoReader* table = nullptr;
    explicit NoviceFixture(const std::vector<Config::novice>& rows)
    {
        table = loadTable<NoviceInfoReader>(rows);
        novice->init();
    }
    ~NoviceFixture()
    {
        table->clearData();
        novice->init();
    }
    void finish(std::initializer_list<int> steps)
    {
        // The list goes in as a serialized vector and replaces the finished set:
        // StartStepWalksTheChain calls this once per case and expects nothing left over from the
        // case before.
        Tarvik::TinyBinary blob;
        blob << std::vector<int32_t>(steps);
        novice->Novice_Set_updateNovice(blob);
    }
};

} // namespace

TEST(Novice, SequenceOfAStep)
{
    // Step 5 is in 4 and 2: the lower id answers, whatever the file order.
    NoviceFixture f({sequence(4, 0, {5, 6}), sequence(2, 4, {1, 5}), sequence(9, 0, {-3})});
    // Negative ids are ordinary steps, so -3 is found in 9; 7 and 0 are in no row and give -1.
    struct Case {
        int step, sequence;
    } cases[] = {{5, 2}, {6, 4}, {1, 2}, {-3, 9}, {7, -1}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(c.sequence, f.novice->Novice_Set_getNoviceIndexIDByStepID(c.step)) << c.step;
}

TEST(Novice, StartStepWalksTheChain)
{
    // 1 -> 2 -> 3 (2 has no steps), 3 ends; 7 <-> 8 loop; 5 names a missing 6.
    NoviceFixture f({sequence(1, 2, {10, 11}), sequence(2, 3, {}), sequence(3, 0, {30, 31}), sequence(5, 6, {50}),
                     sequence(7, 8, {70}), sequence(8, 7, {80})});
    struct Case {
        std::initializer_list<int> finished;
        int sequence, start;
    } cases[] = {
        {{}, 1, 10},
        {{10}, 1, 11},
        {{11}, 1, 10},            // the first unfinished, not the one after the last finished
        {{10, 11}, 1, 30},        // through an empty sequence
        {{10, 11, 30, 31}, 1, -1}, // the end of the chain
        {{10, 11, 30, 31}, 3, -1},
        {{}, 4, -1},              // unknown
        {{50}, 5, -1},            // the follow-up is missing
        {{70}, 7, 80},
        {{70, 80}, 7, -1},        // a loop with everything finished
        {{70, 80}, 8, -1},
    };
    for (const auto& c : cases) {
        f.finish(c.finished);
        EXPECT_EQ(c.start, f.novice->Novice_Set_getNoviceStartStepIDByIndexID(c.sequence)) << c.sequence;
    }
}

TEST(Novice, ResetRemovesTheSequenceStepsAndSendsNothing)
{
    NoviceFixture f({sequence(1, 2, {10, 11}), sequence(2, 0, {20})});
    // Step 99 is in no row and 20 belongs to sequence 2; both must survive the removal of sequence
    // 1.
    f.finish({10, 11, 20, 99});
    f.net.sent.clear();
    f.novice->Novice_Set_removeNoviceFinishSetp(1);
    EXPECT_EQ((std::set<int>{20, 99}), f.novice->getFinished());
    // There is no sequence 3, so the finished set must stay as it is.
    f.novice->Novice_Set_removeNoviceFinishSetp(3);
    EXPECT_EQ((std::set<int>{20, 99}), f.novice->getFinished());
    EXPECT_TRUE(f.net.sent.empty());
    // With 10 and 11 unfinished again, the walk stops at the first step of sequence 1.
    EXPECT_EQ(10, f.novice->Novice_Set_getNoviceStartStepIDByIndexID(1));
}

TEST(Novice, TheHooksAnswerNothing)
{
    NoviceFixture f({sequence(1, 0, {10})});
    EXPECT_FALSE(f.novice->Novice_Set_getNoviceFinished(1));
    EXPECT_FALSE(f.novice->Novice_Set_getNoviceStepFinished(10));
    EXPECT_FALSE(f.novice->Novice_Set_getNoviceStepIsProcessing(10));
    EXPECT_FALSE(f.novice->Novice_Set_noviceCreateBuilding());
    EXPECT_EQ(-1, f.novice->Novice_Set_getNextStep());
    f.finish({10});
    // Neither call may change the finished set: step 10 is neither dropped nor added to.
    f.novice->Novice_Set_clearNoviceInfo();
    f.novice->Novice_Set_setNoviceFinished(1);
    EXPECT_EQ((std::set<int>{10}), f.novice->getFinished());
}

TEST(Novice, PastTwoHundredFiftyFiveStepsNothingIsSaved)
{
    NoviceFixture f({});
    Login_Set::getInstance()->Login_Set_GC_PlayerBaseInfo_Ntf({});
    // Drops whatever the login notice caused, so the 255 messages counted below come from the
    // steps alone, one each.
    f.net.sent.clear();
    for (int step = 1; step <= 255; ++step) f.novice->Novice_Set_setNoviceFinishStep(step);
    EXPECT_EQ(255u, f.net.sent.size());
    f.net.sent.clear();
    f.novice->Novice_Set_setNoviceFinishStep(256);
    EXPECT_TRUE(f.net.sent.empty());
    EXPECT_EQ(256u, f.novice->getFinished().size()); // the step stays finished
    EXPECT_NE(std::string::npos, loggedText(f.log.dir).find("::<< vector size(256) larger than 255"));
}
