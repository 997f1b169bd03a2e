#pragma once
// Answers of one script query by argument, kept while no table and no player state
// changed since they were worked out: the UI asks the same rows every frame, and the
// answers walk many rules and their demands. Only a change count is compared per call.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "config/reader/TableEpoch.h"
#include "modules/frame/PlayerStateEpoch.h"

template <class Key, class Value> class KeptAnswers {
public:
    // The kept answer for the key, or work() kept as it.
    template <class Work> const Value& get(const Key& key, Work work)
    {
        const uint64_t tables = Config::tableEpoch(), player = PlayerStateEpoch::current();
        // Script arguments choose the keys: a loop over many cannot grow the store.
        if (tables != m_tables || player != m_player || m_answers.size() >= MaxKept) {
            m_answers.clear();
            m_tables = tables;
            m_player = player;
        }
        auto it = m_answers.find(key);
        if (it == m_answers.end())
            it = m_answers.emplace(key, work()).first;
        return it->second;
    }

private:
    static constexpr size_t MaxKept = 4096;
    std::unordered_map<Key, Value> m_answers;
    uint64_t m_tables = 0, m_player = 0;
};
