#pragma once
// What battle playback reads of the skill, status and battle-model tables.
// The config layer's adapter over those readers is installed at start-up;
// until then (and in tests that need no models) every record is missing.
#include <cstdint>
#include <vector>

class CompetitionTables {
public:
    virtual ~CompetitionTables() = default;
    // The model implement ids of a skill's or a status's record; false when
    // the record is missing.
    virtual bool skillModelImplements(int skill, std::vector<uint32_t>& out) = 0;
    virtual bool statusModelImplements(int status, std::vector<uint32_t>& out) = 0;
    // The model id of a model implement record; false when it is missing.
    virtual bool implementModel(int implement, int& model) = 0;

    // Null restores the tables without records.
    static void install(CompetitionTables* tables);
    static CompetitionTables& current();
};
