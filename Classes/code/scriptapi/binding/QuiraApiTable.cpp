// The script API's per-area tables in their one order, installing them into the function
// registry once, and listing what they added per space type.
#include "scriptapi/binding/QuiraApiTable.h"

#include <map>

#include "script/space/QuiraSpace.h"

// These functions are defined with their areas and declared only here. A new area needs a
// declaration in this block and a place in the list below; with the declaration alone its
// functions are never installed.
const QuiraApiTable& packingApiTable();
const QuiraApiTable& queueApiTable();
const QuiraApiTable& messageApiTable();
const QuiraApiTable& uiNodeApiTable();
const QuiraApiTable& uiAnimationApiTable();
const QuiraApiTable& frameListApiTable();
const QuiraApiTable& soundApiTable();
const QuiraApiTable& timerApiTable();
const QuiraApiTable& globalApiTable();
const QuiraApiTable& hintApiTable();
const QuiraApiTable& systemApiTable();
const QuiraApiTable& loginApiTable();
const QuiraApiTable& playerApiTable();
const QuiraApiTable& otherPlayerApiTable();
const QuiraApiTable& catalogueApiTable();
const QuiraApiTable& battlePlaybackApiTable();
const QuiraApiTable& battleQueryApiTable();
const QuiraApiTable& lotteryApiTable();
const QuiraApiTable& achievementApiTable();
const QuiraApiTable& resourceApiTable();
const QuiraApiTable& fundApiTable();
const QuiraApiTable& shopApiTable();
const QuiraApiTable& produceApiTable();
const QuiraApiTable& cityApiTable();
const QuiraApiTable& cityUnlockApiTable();
const QuiraApiTable& chatApiTable();
const QuiraApiTable& chapterApiTable();
const QuiraApiTable& formationApiTable();
const QuiraApiTable& scrambleApiTable();
const QuiraApiTable& forceBattleApiTable();
const QuiraApiTable& friendApiTable();
const QuiraApiTable& campApiTable();
const QuiraApiTable& cardApiTable();
const QuiraApiTable& cardCommonApiTable();
const QuiraApiTable& cardTrainingApiTable();
const QuiraApiTable& cardAbsorbApiTable();
const QuiraApiTable& cardSkillApiTable();

// QS_ALL is 383 and QS_FORMULA is 128, which share no bit. The check covers QS_ALL alone, so an
// entry that spells out its own mask must leave out type 7 itself.
static_assert((QS_ALL & QS_FORMULA) == 0, "no script API function goes to the formula space");

const std::vector<QuiraApiTable>& scriptApiTables()
{
    // Filled on the first call, not during static initialisation, so it does not depend on the
    // order in which the program's files are initialised.
    static const std::vector<QuiraApiTable> tables = {
        packingApiTable(), queueApiTable(),  messageApiTable(), uiNodeApiTable(), uiAnimationApiTable(),
        frameListApiTable(), systemApiTable(), loginApiTable(), soundApiTable(),  timerApiTable(),
        globalApiTable(),  hintApiTable(),
        playerApiTable(), otherPlayerApiTable(), catalogueApiTable(), battlePlaybackApiTable(), battleQueryApiTable(),
        lotteryApiTable(), achievementApiTable(),
        resourceApiTable(), fundApiTable(), shopApiTable(), produceApiTable(),
        cityApiTable(), cityUnlockApiTable(),
        chatApiTable(),
        chapterApiTable(),
        formationApiTable(),
        scrambleApiTable(), forceBattleApiTable(), friendApiTable(), campApiTable(),
        cardApiTable(), cardCommonApiTable(), cardTrainingApiTable(), cardAbsorbApiTable(), cardSkillApiTable(),
    };
    return tables;
}

namespace {
// Registry size of each type before the script API was added.
std::map<int, size_t>& firstSlots()
{
    static std::map<int, size_t> slots;
    return slots;
}
} // namespace

void registerScriptApiFunctions()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a nested call, or one made after an exception, does not add
    // the same functions twice.
    done = true;
    QuiraFunctionRegistry& registry = QuiraFunctionRegistry::instance();
    // The sizes must be taken before the first add. Taken later, they would count script API
    // functions as older entries and the listing would leave those out.
    for (int t = 0; t < 9; ++t) {
        const QuiraFunctionRegistry::Entry* e = registry.find(static_cast<QUIRA_SPACETYPE>(t));
        // A type the registry does not know yet starts at 0, so everything added to it is listed.
        firstSlots()[t] = e ? e->globals.size() : 0;
    }
    for (const QuiraApiTable& table : scriptApiTables())
        for (size_t i = 0; i < table.count; ++i) {
            const QuiraApiEntry& entry = table.entries[i];
            // One entry is added once for each bit in its mask: a mask of 12 registers the
            // function for types 2 and 3.
            for (int t = 0; t < 9; ++t)
                if (entry.mask & qsType(t))
                    registry.add(static_cast<QUIRA_SPACETYPE>(t), nullptr, entry.name, entry.fn);
        }
}

std::vector<std::pair<int, std::string>> scriptApiRegistrations()
{
    // Makes sure the starting sizes exist before they are used below; it does nothing if
    // installation has already run.
    registerScriptApiFunctions();
    std::vector<std::pair<int, std::string>> out;
    for (int t = 0; t < 9; ++t) {
        const QuiraFunctionRegistry::Entry* e = QuiraFunctionRegistry::instance().find(static_cast<QUIRA_SPACETYPE>(t));
        if (e == nullptr)
            continue;
        // With 5 functions before installation and 8 now, slots 5, 6 and 7 are listed. Functions
        // that other code appends after installation fall in this range too.
        for (size_t i = firstSlots()[t]; i < e->globals.size(); ++i)
            out.emplace_back(t, e->globals[i].first);
    }
    return out;
}
