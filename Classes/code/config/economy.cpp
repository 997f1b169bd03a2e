// Lookups across the economy tables: funds by bound, type and card, fund charging and
// conversion, crafts by card and building, and resource names.
#include "config/economy.h"

namespace {

// Walks the registered reader's records in ascending id order until `visit`
// answers true; nothing when no reader is registered.
template <class R, class F> void walkRegistered(F visit)
{
    const R* reader = Tarvik::Module<R>::m_instance;
    if (!reader) return;
    for (const auto& rec : reader->records())
        if (visit(rec)) return;
}

// Gives the matching record with the lowest id, or an empty Pointer when nothing matches or no
// reader is registered.
template <class R, class F> typename R::Pointer firstRegistered(F match)
{
    typename R::Pointer found;
    walkRegistered<R>([&](const typename R::Record& rec) {
        if (!match(rec)) return false;
        // The instance cannot be null here, since the walk visits records only after finding one.
        found = Tarvik::Module<R>::m_instance->records().share(rec);
        return true;
    });
    return found;
}

template <class R, class F> int firstIdOf(F match)
{
    // Stays -1 when nothing matches, so callers must test for -1 and not for 0.
    int id = -1;
    walkRegistered<R>([&](const typename R::Record& rec) {
        if (!match(rec)) return false;
        id = int(rec.id);
        return true;
    });
    return id;
}

} // namespace

std::string Config::resourceNameOf(const std::vector<FundResourcesInfo>& resources, uint32_t key)
{
    for (const auto& r : resources)
        if (r.key == key) return r.name.str();
    return std::string();
}

int FundTypeInfoReader::getFundFromBound(int property) const
{
    return firstIdOf<FundTypeInfoReader>([&](const Config::FundTypeInfo& f) { return f.boundProperty == uint32_t(property); });
}

bool FundTypeInfoReader::isLimit(int property, const uint16_t* fund) const
{
    // The fund is tested inside the match because several funds may share a bound. If funds 3 and
    // 7 are both bounded by property 20, asking for fund 7 gives true, although
    // getFundFromBound(20) answers 3.
    return firstIdOf<FundTypeInfoReader>([&](const Config::FundTypeInfo& f) {
               return f.boundProperty == uint32_t(property) && (!fund || f.id == uint32_t(*fund));
           }) != -1;
}

std::vector<int> FundTypeInfoReader::getAllFundByType(int type) const
{
    std::vector<int> ids;
    walkRegistered<FundTypeInfoReader>([&](const Config::FundTypeInfo& f) {
        if (f.type == uint32_t(type)) ids.push_back(int(f.id));
        // Answering false keeps the walk going, so all funds of the type are collected.
        return false;
    });
    return ids;
}

std::string FundTypeInfoReader::getFundResource(int fund, int kind)
{
    // Reads the registered reader and not this object; a missing reader, fund or key gives ""
    // alike.
    FundTypeInfoReader* reader = Tarvik::Module<FundTypeInfoReader>::m_instance;
    Pointer rec = reader ? reader->getItem(uint32_t(fund)) : Pointer();
    return rec ? Config::resourceNameOf(rec->resources, uint32_t(kind)) : std::string();
}

int FundTypeInfoReader::getEvolutionPointFromCapsule(int card) const
{
    // Capsule 0 means the fund has no card, so card 0 names no fund.
    if (card == 0) return -1;
    return firstIdOf<FundTypeInfoReader>([&](const Config::FundTypeInfo& f) { return f.capsule == uint32_t(card); });
}

bool FundChargingInfoReader::isSpeed(int property) const
{
    return getFundChargingInfoFund(property) != -1;
}

int FundChargingInfoReader::getFundChargingInfoFund(int property) const
{
    // A charging record's id is itself the fund id, so the id found is the answer.
    return firstIdOf<FundChargingInfoReader>(
        [&](const Config::FundChargingInfo& c) { return c.speedProperty == uint32_t(property); });
}

int FundConvertInfoReader::getFundConvertRuleId(int sourceFund) const
{
    // Returns the rule's own id, not the target fund; among several rules for one source the
    // lowest id wins, whatever its target.
    return firstIdOf<FundConvertInfoReader>(
        [&](const Config::FundConvertInfo& c) { return c.sourceFund == uint32_t(sourceFund); });
}

FundConvertInfoReader::Pointer FundConvertInfoReader::getFundConvertItemFromFund(int sourceFund, int targetFund) const
{
    // Direction counts: a rule from fund 1 to fund 2 is not found when asked for 2 to 1.
    return firstRegistered<FundConvertInfoReader>([&](const Config::FundConvertInfo& c) {
        return c.sourceFund == uint32_t(sourceFund) && c.targetFund == uint32_t(targetFund);
    });
}

FundConvertInfoReader::Pointer FundConvertInfoReader::getFundConvertItemFromSourceFund(int sourceFund) const
{
    // Picks the same rule as getFundConvertRuleId but hands back the whole record.
    return firstRegistered<FundConvertInfoReader>(
        [&](const Config::FundConvertInfo& c) { return c.sourceFund == uint32_t(sourceFund); });
}

int CraftInfoReader::initial()
{
    // Has to run before the index is built, because the loop below reads records().
    DataReaderEx::initial();
    m_byCapsule.clear();
    // Capsule 0 means no card and is left out. Records come in ascending id order and later ones
    // overwrite, so if crafts 4 and 9 both name card 50, the index keeps 9.
    for (const auto& craft : records())
        if (craft.capsule != 0) m_byCapsule[int32_t(craft.capsule)] = int32_t(craft.id);
    return 0;
}

int CraftInfoReader::getCraftIdFromCapsule(int card) const
{
    auto it = m_byCapsule.find(card);
    return it == m_byCapsule.end() ? -1 : it->second;
}

const std::vector<int>& CraftInfoReader::getCraftIdFromBuildingId(int building) const
{
    // Lets a miss return a reference without adding an empty entry to the map.
    static const std::vector<int> none;
    // The cached lists depend on two tables, so any change of the table epoch discards and
    // rebuilds them.
    if (m_byBuildingEpoch != Config::tableEpoch()) {
        m_byBuilding.clear();
        // Without a building type reader the map stays empty, and the epoch is still recorded
        // below, so lookups find nothing until it changes.
        if (BuildingTypeInfoReader* types = Tarvik::Module<BuildingTypeInfoReader>::m_instance)
            walkRegistered<CraftInfoReader>([&](const Config::CraftInfo& craft) {
                // Goes from craft to building type to building: craft 12 with type 5, whose record
                // names building 30, is listed under 30. A craft whose type has no record is
                // skipped.
                if (const Config::BuildingTypeInfo* type = types->records().find(craft.buildingType))
                    m_byBuilding[int32_t(type->building)].push_back(int(craft.id));
                return false;
            });
        m_byBuildingEpoch = Config::tableEpoch();
    }
    auto it = m_byBuilding.find(int32_t(building));
    return it == m_byBuilding.end() ? none : it->second;
}
