// The camp reader's lookups between camp ids and camp indexes.
#include "config/camps.h"

// Translates camp ids to indexes by scanning the records up to the first match, and indexes to ids
// by a keyed find, since the index is the record id.
int32_t CampInfoReader::getCampIndexByCampID(uint32_t campId) const
{
    for (const auto& camp : records())
        if (camp.campId == campId) return int32_t(camp.id);
    return -1;
}

int32_t CampInfoReader::getCampIDByCampIndex(uint32_t campIndex) const
{
    const Config::CampInfo* camp = records().find(campIndex);
    return camp ? int32_t(camp->campId) : -1;
}

void CampInfoReader::getAllCampIndex(std::vector<int32_t>& out) const
{
    for (const auto& camp : records()) out.push_back(int32_t(camp.id));
}
