// The installed battle tables, and the stand-in that answers every record missing.
#include "modules/battle/CompetitionTables.h"

namespace {

class NoRecords : public CompetitionTables {
public:
    bool skillModelImplements(int, std::vector<uint32_t>&) override { return false; }
    bool statusModelImplements(int, std::vector<uint32_t>&) override { return false; }
    bool implementModel(int, int&) override { return false; }
};

CompetitionTables* g_tables = nullptr;

} // namespace

void CompetitionTables::install(CompetitionTables* tables) { g_tables = tables; }

CompetitionTables& CompetitionTables::current()
{
    static NoRecords none;
    return g_tables ? *g_tables : none;
}
