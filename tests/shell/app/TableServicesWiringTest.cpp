// The wiring installs the tables' services: a raid rob of a config table
// reaches the real formula space.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/ConfigHost.h"
#include "config/cards/capsules.h"
#include "config/codec/WriteArchive.h"
#include "config/raids.h"
#include "modules/engage/Engage_Set.h"
#include "modules/frame/ModuleScriptSide.h"
#include "scriptapi/packing/QuiraPacking.h"
#include "config/skilldesc.h"
#include "config/skills.h"
#include "engine/FileUtils.h"
#include "modules/battle/CompetitionTables.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpaceBank.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/WorldLinks.h"

namespace {

// Checks that config tables and modules get their services from the wiring, with each scenario in
// its own child process. A scenario wires the shell, loads small tables encoded in memory,
// registers a formula space where one is needed, and then asks a table or module for a value that
// only the connected parts can produce. Two scenarios also ask before the wiring to pin the
// unwired answer. The exit code carries the result: 0 is success, and the other values mark the
// step that failed.
class NoLinks : public WorldLinks {};

// The formula space of the script tests' fixture, as controller id 13.
void registerFixtureFormulaSpace()
{
    QuiraSpaceBank::getInstance()->initMaxSpaces(2);
    std::string path = std::string(KELM_SOURCE_DIR) + "/tests/script/fixtures/formula.lua";
    QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace("ComputeValue", path.c_str(), 7, nullptr, false);
    // Ends the whole process, so this helper may only be called from code that already runs in a
    // child.
    if (!space) std::_Exit(2);
    // The space is registered under id 13 after it has been created; the scenarios that use a
    // formula do this before they ask for a value.
    CLuaController::Register(space, 13, "ComputeValue", "");
}

// Runs in a child process: the wiring installs process-wide seams.
[[noreturn]] void robThroughTheWiring()
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    registerFixtureFormulaSpace();

    RankingScrambleInfoReader* reader = RankingScrambleInfoReader::create();
    Config::RankingScrambleInfo raid;
    raid.id = 1;
    raid.sequences.resize(1);
    // The rule is found by the 2 passed to robFund, answers with fund type 3, and hands 10 and 20
    // to the formula as a and b.
    raid.sequences[0].robRules = {{2, 3, 10, 20}};
    std::string bytes = Config::Codec::writeTable(std::vector<Config::RankingScrambleInfo>{raid});
    if (!reader->load(bytes.data(), bytes.size(), RankingScrambleInfoReader::FileName)) std::_Exit(3);
    // Both outputs start at 0, so a call that returns true without filling them still fails the
    // comparison with 3 and 40.
    int type = 0, amount = 0;
    // The fixture formula answers a + b + c + value + d: 10 + 20 + 0 + 5 + 5.
    bool ok = reader->robFund(0, 2, 5, type, amount);
    std::_Exit(ok && type == 3 && amount == 40 ? 0 : 1);
}

// Runs in a child process too: the card appearance of the tables comes from
// the card rules of the module layer.
[[noreturn]] void cardAppearanceThroughTheWiring()
{
    static NoLinks links;
    // The unwired service answers -1. Asking first shows that the later answer comes from the
    // wiring and not from a default, and it needs a process in which nothing has been wired yet.
    if (Config::services().cardGenerationUnitAppearance(12001001, 4) != -1) std::_Exit(4);
    StartupWiring::wireShell(&links);
    CapsuleInfoReader* capsules = CapsuleInfoReader::create();
    Config::CapsuleInfo base12;
    // The row id 12 matches the leading digits of card 12001001, and the expected answer is 12 *
    // 1000 + 4 = 12004, where 4 is the second argument.
    base12.id = 12;
    base12.phases.resize(1);
    base12.phases[0].deployTag = 1;
    std::string bytes = Config::Codec::writeTable(std::vector<Config::CapsuleInfo>{base12});
    if (!capsules->load(bytes.data(), bytes.size(), CapsuleInfoReader::FileName)) std::_Exit(3);
    std::_Exit(Config::services().cardGenerationUnitAppearance(12001001, 4) == 12004 ? 0 : 1);
}

// Runs in a child process too: the reputation a raid robs comes from the
// raid module's preview over the current target.
[[noreturn]] void reputationThroughTheWiring()
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    QuiraSpaceBank::getInstance()->initMaxSpaces(2);
    // mkdtemp replaces the six X characters in place, so the name must be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/kelm-rob-XXXXXX";
    if (!::mkdtemp(dir)) std::_Exit(2);
    std::string path = std::string(dir) + "/formula.lua";
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) std::_Exit(2);
    // This formula adds only the stake, the target and the assessment and ignores its other
    // arguments, so a wrong value from one of the three sources changes the sum.
    std::fputs("function main() end\n"
               "function __ranking_scramble_execute(m, stake, own, target, a, b, win, assess)\n"
               "  return stake + target + assess, 0 end\n", file);
    std::fclose(file);
    QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace("ComputeValue", path.c_str(), 7, nullptr, false);
    if (!space) std::_Exit(2);
    CLuaController::Register(space, 13, "ComputeValue", "");

    RankingScrambleInfoReader* reader = RankingScrambleInfoReader::create();
    Config::RankingScrambleInfo raid;
    raid.id = 1;
    raid.sequences.resize(1);
    raid.sequences[0].reputationStake = 10;
    std::string bytes = Config::Codec::writeTable(std::vector<Config::RankingScrambleInfo>{raid});
    if (!reader->load(bytes.data(), bytes.size(), RankingScrambleInfoReader::FileName)) std::_Exit(3);
    Proto::P_ZC_MatchScrambleTarget_Ack target;
    target.funds = {{4, 30}};
    // The answer with the target's funds must arrive before robFund, because the preview works on
    // the current target; its 30 of fund 4 is the middle part of the sum.
    Engage_Set::getInstance()->Engage_Set_MatchScrambleTarget_Ack(target);
    int type = 0, amount = 0;
    // stake 10 + target reputation 30 + assessment 3 of a won phase.
    bool ok = reader->robFund(0, 4, 30, type, amount);
    // The script goes first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    ::rmdir(dir);
    std::_Exit(ok && type == 4 && amount == 43 ? 0 : 1);
}

// Encodes the records, loads them into a reader and returns it. A failed load ends the process
// with code 3, so callers need no check but must run in a child. The record type is deduced from
// the argument, which is why calls spell out the std::vector.
template <class R, class T> R* loaded(const std::vector<T>& records)
{
    R* reader = R::create();
    std::string bytes = Config::Codec::writeTable(records);
    if (!reader->load(bytes.data(), bytes.size(), R::FileName)) std::_Exit(3);
    return reader;
}

// Runs in a child process: a skill description takes its values from the
// battle module's server parameters and its expression from the formula
// space; playback finds the skill's models in the skill tables.
[[noreturn]] void skillDescriptionThroughTheWiring()
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    registerFixtureFormulaSpace();

    // The ids form a chain: skill 5 points to description 40 and to implement 70, and the server
    // row with the same id 5 holds parameter 9, which the text names as {9}.
    Config::SkillInfo skill;
    skill.id = 5;
    skill.description = 40;
    skill.implements = {70};
    loaded<SkillInfoReader>(std::vector<Config::SkillInfo>{skill});
    Config::CompetitionLeveledParam param;
    param.id = 9;
    param.levels.resize(1);
    Tarvik::TinyBinary expression;
    // The value is a Lua expression stored as binary content. For the level 4 asked for below it
    // gives 4 * 25 = 100, which replaces {9} in the text.
    expression << std::string("return level * 25");
    param.levels[0].contents.push_back(Config::CompetitionBinaryContent{Config::CompetitionBinaryContent::EXPRESSION,
                                                                        expression});
    Config::SkillServerInfo server;
    server.id = 5;
    server.params = {param};
    loaded<SkillServerInfoReader>(std::vector<Config::SkillServerInfo>{server});
    loaded<BinaryParamConfigInfoReader>(std::vector<Config::BinaryParamConfigInfo>{{9, 3}});
    loaded<CompetitionModelImplementInfoReader>(std::vector<Config::CompetitionModelImplementInfo>{{70, 600, {}}});

    char dir[] = "/tmp/kelm-skilldesc-XXXXXX";
    std::string root = mkdtemp(dir);
    std::system(("mkdir -p '" + root + "/config'").c_str());
    Config::SkillDesc desc;
    desc.id = 40;
    desc.texts = {ClientString("Heals {9} points.")};
    std::string bytes = Config::Codec::writeTable(std::vector<Config::SkillDesc>{desc});
    // If the file cannot be opened the write is skipped, and the comparison of the shown text then
    // ends the child with code 1.
    if (FILE* f = std::fopen((root + "/config/SkillDesc.dat").c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // This table is read from disk by initial(), unlike the ones loaded from memory above, so the
    // search path has to be set before that call.
    engine::FileUtils::getInstance()->setSearchPaths({root + "/"});
    SkillDescReader* descs = SkillDescReader::create();
    descs->initial();
    std::string shown = descs->getSkillDesc(5, 4);
    std::system(("rm -rf '" + root + "'").c_str());
    if (shown != "Heals 100 points.") std::_Exit(1);

    std::vector<uint32_t> implements;
    int model = 0;
    CompetitionTables& tables = CompetitionTables::current();
    // The chain goes from skill 5 to implement 70 and on to model 600. The last call passes the
    // same id 5 as a status and must fail, so skill and status ids are not mixed up. It reuses the
    // output vector, so the comparison with {70} has to stand before it.
    bool ok = tables.skillModelImplements(5, implements) && implements == std::vector<uint32_t>{70} &&
              tables.implementModel(70, model) && model == 600 && !tables.statusModelImplements(5, implements);
    std::_Exit(ok ? 0 : 4);
}

// Child process as well: the modules' script side unpacks through the script API.
[[noreturn]] void moduleScriptSideThroughTheWiring()
{
    static NoLinks links;
    // Packing works without the wiring, so the same bytes can be unpacked once before and once
    // after it.
    const Tarvik::TinyBinary packed = r_IntDataToEncrypt(nullptr, 77);
    // Unwired unpacking answers 0. The packed value is 77 and not 0, so the two answers cannot be
    // confused.
    if (ModuleScript::encryptDataToInt(packed) != 0) std::_Exit(4);
    StartupWiring::wireShell(&links);
    std::_Exit(ModuleScript::encryptDataToInt(packed) == 77 ? 0 : 1);
}

}  // namespace

TEST(TableServicesWiring, ReputationRobUsesTheRaidPreview)
{
    EXPECT_EXIT(reputationThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}

TEST(TableServicesWiring, SkillDescriptionsAndPlaybackUseTheSkillTables)
{
    EXPECT_EXIT(skillDescriptionThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}

TEST(TableServicesWiring, CardAppearanceUsesTheCardRules)
{
    EXPECT_EXIT(cardAppearanceThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}

TEST(TableServicesWiring, RaidRobUsesTheFormulaSpace)
{
    EXPECT_EXIT(robThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}

// Like the card scenario, this one needs a fresh process: wiring done earlier in the same process
// would break its first check.
TEST(TableServicesWiring, ModulesUnpackThroughTheScriptApi)
{
    EXPECT_EXIT(moduleScriptSideThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}
