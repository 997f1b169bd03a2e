/*
 * Checks how a skill's description is built from a template whose "{n}" pieces name parameters.
 * The value of a parameter comes from the services, is decoded from its bytes, and may be computed
 * or reworked by a formula space. Here a fake formula space gives preset answers and records the
 * chunks it receives, while SkillServices reads the values from the server table. The fixture
 * writes the tables, installs the services and reloads the readers before each test; setTemplate
 * then swaps the template text. The tests go from whole templates to single values, the template
 * loader and random input.
 */
#include <cctype>
#include <random>

#include "ConfigTestSupport.h"
#include "config/skilldesc.h"
#include "config/skills.h"

using namespace configtest;

namespace {

// The formula space's answers, set per test; every chunk it was given.
class FakeFormula : public Config::FormulaSpace {
public:
    int evaluateNumber(const std::string& chunk, double& out) override
    {
        chunks.push_back(chunk);
        // Filled even when the code reports an error, so a caller that used the number without
        // checking the code would show it and fail the test.
        out = number;
        return numberCode;
    }
    int evaluateSimple(const std::string& chunk, Value& out) override
    {
        chunks.push_back(chunk);
        out = simple;
        return simpleCode;
    }
    double number = 0;
    // The tests use 0 for success and 2 and 3 for errors.
    int numberCode = 0;
    Value simple;
    int simpleCode = 0;
    // Both evaluate methods append here in call order, so a test that compares the whole list
    // clears it first.
    std::vector<std::string> chunks;
};

// The server parameters straight from the table, as the battle module picks them.
class SkillServices : public Config::Services {
public:
    // Asked anew on each call, so a test can take the formula space away halfway by changing
    // withFormula.
    Config::FormulaSpace* formulaSpace() override { return withFormula ? &formula : nullptr; }
    // Finds the parameter by id, picks the entry for the level and hands out its first content.
    // When the skill, parameter or level is missing it returns false and leaves out untouched. An
    // entry without contents does not end the search: a later one with the same id is still tried.
    bool skillServerParamContent(int skill, int param, int level, Config::CompetitionBinaryContent& out) override
    {
        auto server = Tarvik::Module<SkillServerInfoReader>::m_instance->getItem(uint32_t(skill));
        if (!server) return false;
        for (const auto& p : server->params) {
            if (p.id != uint32_t(param)) continue;
            const auto* picked = Config::pickLevel(p.levels, uint32_t(level));
            if (picked && !picked->contents.empty()) {
                out = picked->contents[0];
                return true;
            }
        }
        return false;
    }
    bool withFormula = true;
    FakeFormula formula;
};

// The type of the argument decides how many bytes are stored, so the casts at the calls matter: an
// int and an unsigned short of the same value decode differently.
template <class T> Tarvik::TinyBinary tiny(const T& v)
{
    Tarvik::TinyBinary b;
    b << v;
    return b;
}

Config::CompetitionLeveledParam serverParam(uint32_t id, uint32_t kind, const Tarvik::TinyBinary& value)
{
    Config::CompetitionLeveledParam p;
    p.id = id;
    // The single entry is for level 1, yet the random test also asks for levels 0 and 2, so the
    // level choice is met below and above the stored one.
    p.levels.resize(1);
    p.levels[0].level = 1;
    p.levels[0].contents.push_back(Config::CompetitionBinaryContent{kind, value});
    return p;
}

class SkillDescriptions : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        Config::setServices(&services);
        // Each pair is a parameter id and the form its bytes are read in. Parameter 20 shares the
        // form of 3, so both take an int. Ids 4 and 99 are left out to serve as unknown
        // parameters.
        writeTable<Config::BinaryParamConfigInfo>("BinaryParamConfigInfo.dat",
                                                  {{3, 3}, {5, 5}, {7, 7}, {8, 8}, {10, 10}, {20, 3}});
        // Only 5 and 20 have a modification. The texts need not be real formulas, as the fake just
        // records them.
        writeTable<Config::SkillDescParamModify>("SkillDescParamModify.dat", {{5, ClientString("m5")}, {20, ClientString("m20")}});
        Config::SkillServerInfo server;
        server.id = 1;
        // Parameter 7 is known to the configuration but gets no value here, which the "a{7}b"
        // template relies on.
        server.params = {serverParam(3, 0, tiny(int(120))), serverParam(5, 0, tiny(std::string("fire"))),
                         serverParam(20, 0, tiny(int(4))), serverParam(10, 1, tiny(std::string("return 2")))};
        writeTable<Config::SkillServerInfo>("SkillServerInfo.dat", {server});
        // Skill 1 uses template 30, the one setTemplate writes; skill 2 has no description, and
        // skill 4 names a template that does not exist.
        writeTable<Config::SkillInfo>("SkillInfo.dat", {skill(1, 30), skill(2, -1), skill(4, 99)});
        reload();
    }
    void TearDown() override
    {
        // The services object is a member of the fixture, so the global pointer must be dropped
        // before the fixture is destroyed.
        Config::setServices(nullptr);
        ConfigFixture::TearDown();
    }
    static Config::SkillInfo skill(uint32_t id, int32_t description)
    {
        Config::SkillInfo s;
        s.id = id;
        s.description = description;
        return s;
    }
    // Replaces the whole table with one template under id 30 and loads it through the reader's own
    // initial(), since reload() does not cover SkillDesc.dat.
    void setTemplate(const std::string& text)
    {
        Config::SkillDesc d;
        d.id = 30;
        d.texts = {ClientString(text.c_str())};
        writeTable<Config::SkillDesc>("SkillDesc.dat", {d});
        descs().initial();
    }
    // ASSERT_EQ leaves only this function. As it is the last step of SetUp, a failure still keeps
    // the test body from running, because gtest checks for fatal failures after SetUp.
    void reload()
    {
        for (const char* name : {"BinaryParamConfigInfo.dat", "SkillDescParamModify.dat", "SkillServerInfo.dat",
                                 "SkillInfo.dat"})
            ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(name));
    }
    static SkillDescReader& descs() { return *Tarvik::Module<SkillDescReader>::m_instance; }
    static BinaryParamConfigInfoReader& params() { return *Tarvik::Module<BinaryParamConfigInfoReader>::m_instance; }

    SkillServices services;
};

} // namespace

TEST_F(SkillDescriptions, TemplatesFilledFromServerParameters)
{
    // The text is cut at "{" and each piece again at "}". One part is shown as text; two parts are
    // a parameter number and the text after it. "a{99}b{3}c" gives "a", "99}b" and "3}c": the
    // unknown 99 takes its "b" along, and 3 becomes 120 followed by "c".
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Deals {3} damage.", "Deals 120 damage."},
        {"Hit {3}", "Hit 3"},               // nothing behind the "}": the number shows as text
        {"{5} burns", "fire burns"},        // a text is shown as it is, modification or not
        {"a{99}b{3}c", "a120c"},            // an unknown parameter adds nothing
        {"a{7}b", "a"},                     // no server value for 7
        {"x{3}y}z", "x"},                   // three parts add nothing
        {"{{3}}", "3"},                     // runs of braces give no empty pieces; "3}}" is one part
        {" {  3x}!", " 120!"},              // atoi: leading blanks, stops at the first other character
        {"", ""},
    };
    services.formula.simpleCode = 3; // modification fails: the value stays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setTemplate(c.text);
        EXPECT_STREQ(c.shown, descs().getSkillDesc(1, 1));
    }
    EXPECT_STREQ("", descs().getSkillDesc(2, 1)); // no description
    EXPECT_STREQ("", descs().getSkillDesc(4, 1)); // no template 99
    EXPECT_STREQ("", descs().getSkillDesc(77, 1)); // no skill
}

TEST_F(SkillDescriptions, ValuesByKindExpressionAndModification)
{
    FakeFormula& f = services.formula;
    f.simpleCode = 3;
    EXPECT_EQ("", params().computeBinaryParamValue(4, 1, tiny(int(1)), false)); // unknown parameter
    EXPECT_EQ("?", params().computeBinaryParamValue(8, 1, tiny(int(1)), false));
    EXPECT_EQ("-7", params().computeBinaryParamValue(3, 1, tiny(int(-7)), false));
    // The value is stored unsigned but shown as a signed 32-bit number, so 2147483648 appears as
    // -2147483648.
    EXPECT_EQ("-2147483648", params().computeBinaryParamValue(7, 1, tiny(2147483648u), false));
    EXPECT_EQ("65535", params().computeBinaryParamValue(10, 1, tiny((unsigned short)65535), false));
    EXPECT_EQ("??", params().computeBinaryParamValue(3, 1, tiny((unsigned short)1), false)); // too few bytes
    EXPECT_EQ("??", params().computeBinaryParamValue(10, 1, tiny(int(1)), false));          // bytes left over
    EXPECT_EQ("??", params().computeBinaryParamValue(5, 1, tiny(int(1)), false));           // no NUL
    // None of the values above reached the formula space: they have no modification or failed to
    // decode first.
    EXPECT_TRUE(f.chunks.empty());

    // Expressions: the level goes in front; an error or a non-number is "??".
    f.number = 12.9;
    EXPECT_EQ("12", params().computeBinaryParamValue(3, 5, tiny(std::string("return level*2")), true));
    EXPECT_EQ((std::vector<std::string>{"local level=5;return level*2"}), f.chunks);
    // The fraction is cut towards zero; rounding down would give -4.
    f.number = -3.9;
    EXPECT_EQ("-3", params().computeBinaryParamValue(3, 5, tiny(std::string("x")), true));
    for (int code : {2, 3}) {
        f.numberCode = code;
        EXPECT_EQ("??", params().computeBinaryParamValue(3, 5, tiny(std::string("x")), true));
    }
    EXPECT_EQ("??", params().computeBinaryParamValue(3, 5, tiny(int(4)), true)); // not a text
    f.numberCode = 0;

    // Modification: a text is returned, a number replaces, anything else keeps.
    f.chunks.clear();
    f.simpleCode = 0;
    f.simple.type = Config::FormulaSpace::Value::TEXT;
    f.simple.text = "four";
    EXPECT_EQ("four", params().computeBinaryParamValue(20, 1, tiny(int(4)), false));
    // The decoded value goes in front of the modification text as a local, in the way the level
    // does for expressions.
    EXPECT_EQ((std::vector<std::string>{"local paramValue=4;m20"}), f.chunks);
    f.simple.type = Config::FormulaSpace::Value::NUMBER;
    f.simple.number = 8.5;
    EXPECT_EQ("8", params().computeBinaryParamValue(20, 1, tiny(int(4)), false));
    f.simple.type = Config::FormulaSpace::Value::NIL;
    EXPECT_EQ("4", params().computeBinaryParamValue(20, 1, tiny(int(4)), false));
    f.simpleCode = 2;
    EXPECT_EQ("4", params().computeBinaryParamValue(20, 1, tiny(int(4)), false));
    f.simpleCode = 0;
    f.simple.type = Config::FormulaSpace::Value::TEXT;
    // Parameter 5 has a modification and the fake would answer "four", yet a stored text is shown
    // unchanged.
    EXPECT_EQ("fire", params().computeBinaryParamValue(5, 1, tiny(std::string("fire")), false));

    // Without a formula space an expression counts as 0 and nothing is reworked.
    services.withFormula = false;
    f.chunks.clear();
    EXPECT_EQ("0", params().computeBinaryParamValue(3, 5, tiny(std::string("return 9")), true));
    EXPECT_EQ("4", params().computeBinaryParamValue(20, 1, tiny(int(4)), false));
    EXPECT_TRUE(f.chunks.empty());
}

TEST_F(SkillDescriptions, OwnLoaderKeepsTheLaterRecordAndReportsNothing)
{
    Config::SkillDesc a, b, none;
    a.id = 30;
    a.texts = {ClientString("first"), ClientString("other language")};
    b.id = 30;
    b.texts = {ClientString("second")};
    none.id = 31; // no text for the language: not kept
    writeTable<Config::SkillDesc>("SkillDesc.dat", {a, none, b});
    ASSERT_EQ(0, descs().initial());
    ASSERT_TRUE(descs().templateText(30));
    EXPECT_EQ("second", *descs().templateText(30));
    EXPECT_FALSE(descs().templateText(31));
    // Templates go into an index of their own, so the reader's record store stays empty even after
    // a good load.
    EXPECT_EQ(0u, descs().size());

    // A damaged tail keeps what came before; a missing file keeps nothing. No box, no log.
    Bytes damaged;
    // The count announces three records. Record 40 is whole, while 41 announces five texts and the
    // data ends after one, so 41 must not be kept.
    damaged.u32(3).u32(40).u8(1).str("kept").u32(41).u8(5).str("cut");
    writeDat("SkillDesc.dat", damaged);
    uint32_t before = Config::GlobalDatCount;
    descs().initial();
    // The load counter goes up by one even though the file is damaged.
    EXPECT_EQ(before + 1, Config::GlobalDatCount);
    ASSERT_TRUE(descs().templateText(40));
    EXPECT_FALSE(descs().templateText(41));
    ::unlink(datPath("SkillDesc.dat").c_str());
    descs().initial();
    EXPECT_FALSE(descs().templateText(40));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ("", errorLog());
    // Skill 1 still points at template 30, which went with the earlier reloads, so its description
    // is empty.
    EXPECT_STREQ("", descs().getSkillDesc(1, 1));
}

// What a value may show as: a stored value of the kind without a display
// form is "?", a stored text any text without a NUL; everything else (numbers
// and computed expressions) a number or "??".
bool plausibleValue(int param, bool expression, const std::string& shown)
{
    if (!expression && param == 8) return shown == "?";
    if (shown == "??") return true;
    if (!expression && param == 5) return shown.find('\0') == std::string::npos;
    if (shown.empty()) return false;
    for (size_t i = 0; i < shown.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(shown[i])) || (i == 0 && shown[i] == '-'))) return false;
    return shown != "-";
}

TEST_F(SkillDescriptions, RandomTemplatesAndValuesOnlyGiveTexts)
{
    // The fixed seed repeats the same 400 rounds on each run, so a failure can be reproduced.
    std::mt19937 rng(26);
    // Braces fill 4 of the 16 places, which makes nested, unclosed and empty pieces frequent.
    const std::string alphabet = "{}{}0123579 -+ab";
    services.formula.simpleCode = 0;
    services.formula.simple.type = Config::FormulaSpace::Value::NUMBER;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (size_t n = rng() % 40; n > 0; --n) text += alphabet[rng() % alphabet.size()];
        setTemplate(text);
        std::string shown = descs().getSkillDesc(1, int(rng() % 3));
        EXPECT_EQ(std::string::npos, shown.find('{')) << text;

        Tarvik::TinyBinary value;
        std::string bytes;
        // Lengths from 0 to 6 include the exact sizes of a short and an int as well as wrong ones.
        // Extra zero bytes raise the chance of a NUL inside the value.
        for (size_t n = rng() % 7; n > 0; --n) bytes += char(rng() % 4 == 0 ? 0 : rng());
        value.setData(uint16_t(bytes.size()), bytes.data());
        static const int kinds[] = {3, 5, 7, 8, 10, 20};
        // The 6 must match the length of kinds when a parameter is added.
        const int param = kinds[rng() % 6];
        const bool expression = rng() % 2 == 0;
        const std::string v = params().computeBinaryParamValue(param, 1, value, expression);
        EXPECT_TRUE(plausibleValue(param, expression, v)) << "param " << param << " shows \"" << v << "\"";
    }
}
