/*
 * The tests build parameters from small value helpers, stream sets into a TinyBinary and back, and
 * merge parameters through Wrap::combineBinaryParams, which asks a callback for the rule of an id.
 * ruleOfId supplies the rules for outer parameters and for those nested in their values. The
 * expected bytes are written out by hand, so a changed wire form fails here even when writing and
 * reading still agree with each other.
 */
#include <gtest/gtest.h>

#include <random>

#include "framework/util/BinaryParamSet.h"

using namespace Tarvik;
using Proto::BinaryParam;
using Proto::BinaryParamSet;

namespace {

TinyBinary intValue(int32_t v)
{
    TinyBinary t;
    t << v;
    return t;
}

TinyBinary textValue(const char* s)
{
    TinyBinary t;
    t.setData(static_cast<uint16_t>(strlen(s)), s);
    return t;
}

BinaryParam param(uint16_t id, std::vector<TinyBinary> values)
{
    BinaryParam p;
    p.id = id;
    p.values = std::move(values);
    return p;
}

// The result is an ordinary parameter value, which is how the merge tests put one set inside
// another.
TinyBinary setValue(const BinaryParamSet& set)
{
    TinyBinary t;
    t << set;
    return t;
}

std::vector<int32_t> ints(const BinaryParam& p)
{
    std::vector<int32_t> out;
    for (const TinyBinary& v : p.values) {
        int32_t i = 0;
        v >> i;
        out.push_back(i);
    }
    return out;
}

// Rule 1 replaces the target's values, so an id not listed here still merges.
uint8_t ruleOfId(uint16_t id)
{
    // id 100 merges nested sets, id 1 sums, id 2 appends; 9 is unknown.
    switch (id) {
    case 100:
        return 2;
    case 1:
        return 4;
    case 2:
        return 3;
    case 9:
        return 5;
    default:
        return 1;
    }
}

} // namespace

TEST(BinaryParamSet, WireFormRoundTripsInIdOrder)
{
    BinaryParamSet empty;
    // An empty set still writes its four-byte count.
    EXPECT_EQ(setValue(empty).bytes(), std::string(4, '\0'));

    BinaryParamSet set;
    set.replaceParam(param(7, {textValue("ab")}));
    set.replaceParam(param(3, {}));
    TinyBinary t = setValue(set);
    // A four-byte count, low byte first, then for each parameter a two-byte id, a one-byte value
    // count and the values, each behind a two-byte length. That is 4 + 3 + 5 + 2 = 14 bytes. Id 3
    // leads although it was added second. The length is passed because the text holds zero bytes,
    // and "ab" is a separate literal so the hex escape before it does not swallow the letters.
    const std::string expected("\x02\x00\x00\x00"
                               "\x03\x00\x00"
                               "\x07\x00\x01\x02\x00"
                               "ab",
                               14);
    EXPECT_EQ(t.bytes(), expected);

    BinaryParamSet back;
    t >> back;
    ASSERT_NE(back.findParam(7), nullptr);
    EXPECT_EQ(back.findParam(7)->values[0], textValue("ab"));
    EXPECT_EQ(back.findParam(3)->values.size(), 0u);
    EXPECT_EQ(back.findParam(4), nullptr);

    // Replacing an existing id drops its old values rather than adding to them.
    set.replaceParam(param(7, {textValue("x"), textValue("y")}));
    EXPECT_EQ(set.findParam(7)->values.size(), 2u);
    EXPECT_TRUE(set.eraseParam(3));
    EXPECT_FALSE(set.eraseParam(3));
}

TEST(BinaryParamSet, BadInputLeavesTheTargetUnchanged)
{
    BinaryParamSet target;
    target.replaceParam(param(1, {intValue(1)}));

    // The count of 2 is honest, but both parameters have id 5 and no values.
    const std::string dup("\x02\x00\x00\x00"
                          "\x05\x00\x00"
                          "\x05\x00\x00",
                          10);
    TinyBinary t;
    t.setData(static_cast<uint16_t>(dup.size()), dup.data());
    try {
        t >> target;
        FAIL() << "no exception";
    } catch (const OutOfBoundException& e) {
        EXPECT_STREQ(e.what(), "BinaryParamSet stream duplicate key 5 !");
    }
    EXPECT_NE(target.findParam(1), nullptr);

    // The count promises two parameters and the bytes end after the first.
    TinyBinary shortSet;
    shortSet.setData(7, "\x02\x00\x00\x00\x05\x00\x00");
    EXPECT_THROW(shortSet >> target, OutOfBoundException);
    // A complete empty set followed by one spare byte: a value must be used up exactly.
    TinyBinary leftover;
    leftover.setData(5, "\x00\x00\x00\x00\x01");
    EXPECT_THROW(leftover >> target, OutOfBoundException);
    EXPECT_EQ(target.size(), 1u);

    // The fixed seed makes a failure repeatable. Three bytes in four are drawn from 0 to 2, which
    // keeps many counts and lengths small enough for parsing to get past the first fields. An
    // OutOfBoundException is an accepted outcome; another exception type would fail the test.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(rng() % 40, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng() % 4 ? rng() % 3 : rng());
        TinyBinary noise;
        noise.setData(static_cast<uint16_t>(bytes.size()), bytes.data());
        BinaryParamSet out;
        try {
            noise >> out;
        } catch (const OutOfBoundException&) {
        }
    }
}

TEST(BinaryParamSet, CombineRules)
{
    TinyBinary a = textValue("a"), b = textValue("b"), c = textValue("c");
    struct Case {
        uint8_t rule;
        std::vector<TinyBinary> expected;
    } cases[] = {
        {0, {a}},
        {1, {b, c}},
        {3, {a, b, c}},
    };
    for (const Case& k : cases) {
        // Static, because a lambda without captures can read it but not an automatic variable.
        static uint8_t current;
        current = k.rule;
        BinaryParam target = param(5, {a});
        EXPECT_TRUE(Wrap::combineBinaryParams(target, param(5, {b, c}), [](uint16_t) { return current; }));
        EXPECT_EQ(target.values, k.expected) << int(k.rule);
    }

    // Values are added by position: 1 + 10 and 2 + 20, while 30 has no partner and is appended.
    BinaryParam sum = param(1, {intValue(1), intValue(2)});
    EXPECT_TRUE(Wrap::combineBinaryParams(sum, param(1, {intValue(10), intValue(20), intValue(30)}), ruleOfId));
    EXPECT_EQ(ints(sum), std::vector<int32_t>({11, 22, 30}));

    // The sum wraps around at the 32-bit limit instead of failing.
    BinaryParam wrap = param(1, {intValue(INT32_MAX)});
    EXPECT_TRUE(Wrap::combineBinaryParams(wrap, param(1, {intValue(1)}), ruleOfId));
    EXPECT_EQ(ints(wrap), std::vector<int32_t>({INT32_MIN}));

    // Parameters with different ids, or with an unknown rule, are refused and the target keeps its
    // values.
    BinaryParam other = param(5, {a});
    EXPECT_FALSE(Wrap::combineBinaryParams(other, param(6, {b}), ruleOfId));
    EXPECT_EQ(other.values, std::vector<TinyBinary>({a}));
    BinaryParam unknown = param(9, {a});
    EXPECT_FALSE(Wrap::combineBinaryParams(unknown, param(9, {b}), ruleOfId));
    EXPECT_EQ(unknown.values, std::vector<TinyBinary>({a}));
}

TEST(BinaryParamSet, MergeCombinesNestedParametersByTheirOwnRule)
{
    BinaryParamSet mine;
    mine.replaceParam(param(1, {intValue(5)}));
    BinaryParamSet theirs;
    theirs.replaceParam(param(1, {intValue(7)}));
    theirs.replaceParam(param(2, {textValue("new")}));

    // Only the first values pair up, so they merge as sets and "extra" is appended. Inside, id 1
    // follows its own rule and gives 5 + 7 = 12, and id 2, absent from mine, is taken over.
    BinaryParam target = param(100, {setValue(mine)});
    BinaryParam source = param(100, {setValue(theirs), textValue("extra")});
    ASSERT_TRUE(Wrap::combineBinaryParams(target, source, ruleOfId));
    ASSERT_EQ(target.values.size(), 2u);
    EXPECT_EQ(target.values[1], textValue("extra"));
    BinaryParamSet merged;
    target.values[0] >> merged;
    EXPECT_EQ(ints(*merged.findParam(1)), std::vector<int32_t>({12}));
    EXPECT_EQ(merged.findParam(2)->values[0], textValue("new"));

    // A value that is not a set fails the merge and appends nothing.
    BinaryParam broken = param(100, {textValue("not a set")});
    EXPECT_FALSE(Wrap::combineBinaryParams(broken, source, ruleOfId));
    EXPECT_EQ(broken.values.size(), 1u);
    // So does a nested sum over a value that is not an integer.
    BinaryParamSet badInt;
    // Two bytes are too few for the four of an int32.
    badInt.replaceParam(param(1, {textValue("xy")}));
    BinaryParam nestedBad = param(100, {setValue(badInt)});
    EXPECT_FALSE(Wrap::combineBinaryParams(nestedBad, param(100, {setValue(theirs)}), ruleOfId));
}

TEST(BinaryParamSet, DeeplyNestedSetsMerge)
{
    // Each level is a set holding id 100 whose one value is the next level.
    auto nest = [](int depth, int32_t leaf) {
        BinaryParamSet inner;
        inner.replaceParam(param(1, {intValue(leaf)}));
        for (int i = 0; i < depth; ++i) {
            BinaryParamSet outer;
            outer.replaceParam(param(100, {setValue(inner)}));
            inner.swap(outer);
        }
        return setValue(inner);
    };
    // Deep enough to strain a merge that recurses once per level. Each level adds 9 bytes to the
    // innermost 13, so the value is 13513 bytes long and still fits the two-byte length; a much
    // larger depth would not.
    const int depth = 1500;
    BinaryParam target = param(100, {nest(depth, 2)});
    ASSERT_TRUE(Wrap::combineBinaryParams(target, param(100, {nest(depth, 3)}), ruleOfId));
    BinaryParamSet level;
    target.values[0] >> level;
    for (int i = 0; i < depth; ++i) {
        // Copied first, because reading into level replaces the set that owns this value.
        TinyBinary next = level.findParam(100)->values[0];
        next >> level;
    }
    EXPECT_EQ(ints(*level.findParam(1)), std::vector<int32_t>({5}));
}
