// The social, ranking and raid answers cut at every byte: only the stream's
// bound error, and nothing reaches the modules from a cut answer.
#include <gtest/gtest.h>

#include "framework/stream/Exceptions.h"
#include "modules/engage/Engage_Set.h"
#include "modules/social/Social_Set.h"
#include "support/SocialSupport.h"

using namespace modtest;

namespace {

// False means either that the handler refused the payload or that the stream ran out of bytes. Any
// other exception escapes and fails the test.
bool runHandler(uint16_t id, const Bytes& payload)
{
    try {
        return inject(id, payload);
    } catch (const Tarvik::OutOfBoundException&) {
        return false;
    }
}

// Every prefix shorter than the whole payload is refused, with no event and no request.
void expectEveryCutRefused(RecordingFixture& f, uint16_t id, const Bytes& payload)
{
    // The whole payload goes first, to prove that it is valid; otherwise a refused cut would show
    // nothing. Its own events and requests are recorded before the loop starts.
    EXPECT_TRUE(runHandler(id, payload)) << id;
    for (size_t n = 0; n < payload.size(); ++n) {
        // Counted anew for each cut, so a cut that leaks an event or a request is reported at its
        // own length.
        size_t events = f.sink.events.size(), sent = f.net.sent.size();
        EXPECT_FALSE(runHandler(id, Bytes(payload.begin(), payload.begin() + long(n)))) << id << " cut at " << n;
        EXPECT_EQ(events, f.sink.events.size()) << id << " cut at " << n;
        EXPECT_EQ(sent, f.net.sent.size()) << id << " cut at " << n;
    }
}

// Takes 7 + 5 × faculties bytes: 17 for two faculties, 1282 for 255. The faculty count is one
// byte, so 255 is the most it can hold.
Bytes cdqd(uint32_t card, int faculties)
{
    Wire w;
    w.u32(card).u8(1).u8(uint8_t(faculties));
    for (int i = 0; i < faculties; ++i) w.u8(1).u16(2).u16(3);
    return w.u8(4);
}

} // namespace

TEST(SocialFuzz, FlagDependentDescriptionsCutAtEveryField)
{
    RecordingFixture f;
    DrivenClocks clocks;
    for (int flags = 0; flags < 256; ++flags) {
        Wire d;
        // Each flag value gets its own player. With a shared one, a nickname stored by an earlier
        // round would spoil the check for rounds without 0x04.
        d.u8(1).u32(uint32_t(90000 + flags)).u8(uint8_t(flags));
        // Fields follow in order of rising flag bit, after 6 bytes of count, player and flags.
        // Flags 0x60 add 4 + 2 bytes, so that payload is 12 bytes long and is cut at lengths 0 to
        // 11.
        if (flags & 0x01) d.u8(1);
        if (flags & 0x02) d.u8(2);
        if (flags & 0x04) d.str("Nia").u8(3);
        if (flags & 0x20) d.u32(4);
        if (flags & 0x40) d.u16(5);
        if (flags & 0x80) d.u32(6).u32(7);
        expectEveryCutRefused(f, 380, d);
        EXPECT_EQ((flags & 0x04) != 0, Social_Set::getInstance()->Social_Set_findNickName(uint32_t(90000 + flags)) != nullptr);
    }
    for (int flags = 0; flags < 8; ++flags) {
        Wire d;
        d.u8(1).u32(91000).u8(uint8_t(flags));
        // The first byte of each part is an entry count, so cuts fall between entries as well as
        // inside them.
        if (flags & 0x01) d.u8(2).u16(1).u32(2).u16(3).u32(4);
        if (flags & 0x02) d.u8(2).u16(1).u16(2).u16(3).u16(4);
        if (flags & 0x04) d.u8(1).u32(12001001).u8(1).u8(2).u8(1).u16(2).u16(3).u8(5).u16(0).u16(1);
        expectEveryCutRefused(f, 19, d);
    }
    // Flags 0x08 and 0x10 carry no field: a trailing byte is left unread, not taken for one.
    EXPECT_TRUE(runHandler(380, Wire().u8(1).u32(92000).u8(0x18).u8(0xEE)));
}

TEST(SocialFuzz, AnswersWithAndWithoutTheirCodeZeroFields)
{
    RecordingFixture f;
    Wire target;
    // The code sits after a counted list of two values, not at the front, so the handler has to
    // read that list before it knows whether the rest follows.
    target.u32(1).u8(2).u32(5).u32(6).u16(0).u32(4001).str("Rex").u8(0).u8(2).u16(4).u32(30).u16(1).u32(2).u32(100)
        .u32(20);
    expectEveryCutRefused(f, 486, target);
    expectEveryCutRefused(f, 486, Wire().u32(1).u8(1).u32(5).u16(49)); // failed: the fields end at the code
    // The list is empty here, so the code comes directly after its count.
    EXPECT_TRUE(runHandler(486, Wire().u32(1).u8(0).u16(3).u32(9))); // extra bytes after a failure are not read
    expectEveryCutRefused(f, 17, Wire().u16(0).u32(3).str("Ola").u8(1));
    expectEveryCutRefused(f, 392, Wire().u16(0).u32(3).str("Ola"));
    expectEveryCutRefused(f, 131, Wire().u16(0).u8(1).u32(1).u32(2).u32(3));
    expectEveryCutRefused(f, 134, Wire().u16(0).u32(3));
    expectEveryCutRefused(f, 499, Wire().u16(0).u32(1).u32(2));
    // Two bytes are a complete answer when the code is not zero; demanding the other fields would
    // turn every failure into a bound error.
    for (uint16_t id : {17, 392, 131, 134, 499}) EXPECT_TRUE(runHandler(id, Wire().u16(8))) << id;
    expectEveryCutRefused(f, 226, Wire().u16(0).u8(1).u8(1).u32(1).str("P").u32(2).u8(3).u16(4).u8(5));
    expectEveryCutRefused(f, 230, Wire().u16(0).u8(1).u32(4));
    // The nested record takes 17 of the 27 bytes, so most cuts land inside it.
    expectEveryCutRefused(f, 496, Wire().u8(1).u32(90).u8(1).raw(cdqd(15, 2)).u32(7));
    expectEveryCutRefused(f, 248, Wire().u16(0).u8(1).u32(1).u8(2).u8(3).u32(4).str("Uma").u32(6).u8(1));
    expectEveryCutRefused(f, 517, Wire().u16(0).u8(1).u32(5).u32(300).u8(1).str("W").u32(1).u8(2).u8(3).u32(4));
    expectEveryCutRefused(f, 519, Wire().u16(0).u8(1).u32(1).str("Zed").str("Amy").u32(2));
    expectEveryCutRefused(f, 232, Wire().u16(0).u32(41).str("Gus").u8(1).u16(1).u16(5).u8(1).u16(3).u32(700));
    expectEveryCutRefused(f, 222, Wire().u16(0).u32(40).u32(1).u8(1).u32(7).u8(1).u8(2).u8(3).u8(4));
    expectEveryCutRefused(f, 207, Wire().u16(0).u8(1).u32(1).u8(1).u16(4).u32(2));
    expectEveryCutRefused(f, 394, Wire().u16(0).u32(3));
    expectEveryCutRefused(f, 494, Wire().u32(1).u32(2));
}

// Raid records with nested lists at their caps (255 entries), whole and cut.
TEST(SocialFuzz, ScrambleRecordsWithNestedListsAtTheirCaps)
{
    RecordingFixture f;
    Wire manySequences;
    // The last byte is the sequence count, and the loop below has to supply exactly that many.
    manySequences.u8(1).u32(1).u32(2).u32(0).u8(0).u32(3).u32(4).u8(0).u8(0).u8(255);
    for (int i = 0; i < 255; ++i) manySequences.u8(1).u32(2).str("").u32(3).u8(0).u8(0).u8(0);
    Wire wideSequence;
    wideSequence.u8(1).u32(2).u32(3).u32(0).u8(0).u32(3).u32(4).u8(0).u8(0).u8(1).u8(1).u32(2).str("r").u32(3).u8(255);
    for (int i = 0; i < 255; ++i) wideSequence.u16(uint16_t(i)).u32(1);
    wideSequence.u8(255);
    // These cards have no faculties, so this list is wide but shallow. The next list holds a
    // single card with 255 faculties, which tests the inner count.
    for (int i = 0; i < 255; ++i) wideSequence.raw(cdqd(uint32_t(i), 0));
    wideSequence.u8(1).raw(cdqd(9, 255));
    // The three wide lists take 1530, 1785 and 1282 bytes, so the payload stays far below this
    // bound.
    ASSERT_LT(Bytes(wideSequence).size(), 16000u);
    // The step drops from 97 to 1 once fewer than 98 bytes remain, so the tail is cut at each
    // byte.
    for (const Bytes& payload : {Bytes(manySequences), Bytes(wideSequence)}) {
        ASSERT_TRUE(runHandler(5, payload));
        // A cut at every 97th byte and at the last one.
        for (size_t n = 0; n < payload.size(); n += (n + 97 < payload.size() ? 97 : 1))
            EXPECT_FALSE(runHandler(5, Bytes(payload.begin(), payload.begin() + long(n)))) << n;
    }
    // Checked after the cuts, so it also shows that no shortened record replaced the complete one.
    EXPECT_EQ(255u, Engage_Set::getInstance()->findScrambleRecord(1)->content.sequences.size());
    const auto& sequence = Engage_Set::getInstance()->findScrambleRecord(2)->content.sequences[0];
    EXPECT_EQ(255u, sequence.fundsLost.size());
    // secondCards is the last list written, so reaching its 255 faculties proves that the lists
    // before it were read to their exact ends.
    EXPECT_EQ(255u, sequence.secondCards[0].faculties.size());
    // A count past the bytes that follow is refused.
    EXPECT_FALSE(runHandler(5, Wire().u8(255).u32(1).u32(2).u32(0).u8(0).u32(3).u32(4).u8(0).u8(0).u8(0)));
}
