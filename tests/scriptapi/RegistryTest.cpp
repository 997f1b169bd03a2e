/*
 * Compares the functions registered per space type with a list file kept beside this source, then
 * looks up some of them as globals in opened spaces. The comparison runs in both directions, so a
 * failure names each function that is missing or extra.
 */
#include "support/ApiTest.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

typedef std::set<std::pair<int, std::string>> PairSet;

PairSet checkedInList()
{
    std::string path = std::string(__FILE__);
    // The list is found by cutting the file name off __FILE__, so a relative path there works only
    // from a matching working directory.
    path = path.substr(0, path.rfind('/')) + "/registry.list";
    std::ifstream in(path);
    PairSet pairs;
    std::string line;
    while (std::getline(in, line)) {
        // Other lines hold a type number and a name, such as "5 SendMessageToCard".
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int type = -1;
        std::string name;
        fields >> type >> name;
        pairs.emplace(type, name);
    }
    return pairs;
}

class RegistryTest : public ApiTest {};

TEST_F(RegistryTest, LiveRegistryMatchesTheCheckedInList)
{
    std::vector<std::pair<int, std::string>> live = scriptApiRegistrations();
    PairSet liveSet(live.begin(), live.end());
    // The set merges equal pairs, so a smaller size means a pair was registered twice.
    EXPECT_EQ(liveSet.size(), live.size()) << "a function is registered twice for one type";
    PairSet expected = checkedInList();
    // A file that cannot be opened also gives an empty set; stopping here avoids reporting each
    // live function as extra.
    ASSERT_FALSE(expected.empty());
    for (const auto& p : expected)
        EXPECT_TRUE(liveSet.count(p)) << "missing: " << p.first << " " << p.second;
    for (const auto& p : liveSet)
        EXPECT_TRUE(expected.count(p)) << "not in the list: " << p.first << " " << p.second;
    // Spaces of type 7 must get none of these functions, so a script there sees nil for them.
    for (const auto& p : liveSet)
        EXPECT_NE(p.first, 7) << p.second;
}

TEST_F(RegistryTest, FunctionsAreGlobalsOnlyInTheirSpaceTypes)
{
    QuiraSpace* ui = space(0, "ui");
    QuiraSpace* login = space(1, "login");
    QuiraSpace* card = space(5, "card");
    QuiraSpace* formula = space(7, "formula");
    EXPECT_EQ(eval(ui, "type(GetNoticeData)"), "function");
    EXPECT_EQ(eval(login, "type(GetNoticeData)"), "function");
    EXPECT_EQ(eval(card, "type(GetNoticeData)"), "nil");
    EXPECT_EQ(eval(card, "type(SelectRoleEnterGame)"), "function");
    EXPECT_EQ(eval(card, "type(SendMessageToCard)"), "function");
    EXPECT_EQ(eval(login, "type(SendMessageToCard)"), "nil");
    EXPECT_EQ(eval(formula, "type(IntDataToEncrypt)"), "nil");
    EXPECT_EQ(eval(formula, "type(SendMessageToUI)"), "nil");
}

} // namespace
