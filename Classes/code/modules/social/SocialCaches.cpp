// Other players' nicknames, details and social descriptions: batched
// requests, a 29-second freshness and the transactions callers wait on.
#include "modules/social/Social_Set.h"

#include "framework/log/Log.h"
#include "framework/stream/Exceptions.h"
#include "framework/time/Clock.h"
#include "framework/util/VectorSender.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "script/task/FDelayTask.h"

namespace {

// The batch sender's sink: the modules' gateway session.
struct RequestSender {
    void sendMessage(Tarvik::Message& message) { ModuleRequest::send(message); }
};

const uint8_t NICKNAME_MASK = Proto::SOCIAL_FIRST | Proto::SOCIAL_NICKNAME;
// Given to an entry first learned through a nickname search, because that answer carries no
// attribute.
const uint8_t NICKNAME_ATTRIBUTE_SEARCHED = 2;

// Marks a cache entry asked for (or in flight) and hands out a new waiter;
// null when the entry is fresh and nothing is in flight.
template <class Entry>
FTransactionRequire* tryload(Entry& entry, int64_t now, uint8_t bit, uint8_t& mark)
{
    mark = 0;
    // An entry stamped 100 is still fresh at 129 and stale at 130. A stale entry is marked even if
    // older waiters are still on it; they stay and are resolved by whichever answer comes first.
    if (int64_t(entry.time) + Social_Set::FRESH_SECONDS < now)
        mark = bit;
    else if (entry.waiters.empty())
        return nullptr;
    // Stamped when asking, not only when answered, so a second caller inside the window joins the
    // waiters without marking the entry for another request.
    entry.time = uint32_t(now);
    // The entry's list owns the waiter and the caller gets a bare pointer, which must not be used
    // once resolveAll has run and dropped the list.
    entry.waiters.push_back(std::make_shared<FTransactionRequire>());
    return entry.waiters.back().get();
}

// Resolves every waiter with success; the list is taken first, so a task
// that runs from inside sees it empty.
void resolveAll(Social_Set::SharedWaiters& waiters)
{
    Social_Set::SharedWaiters resolved;
    resolved.swap(waiters);
    for (const auto& r : resolved)
        r->onResulted(true);
}

} // namespace

int64_t Social_Set::now() { return Tarvik::Clock::instance().getCurrentSecond(); }

// Splits the players into messages of at most SOCIAL_BATCH, repeating the same mask for each
// player. An empty list sends nothing, so callers need not check for it.
void Social_Set::Social_Set_QueryPlayerSocialDesc_Req(const std::vector<uint32_t>& players, uint8_t mask)
{
    for (size_t from = 0; from < players.size(); from += SOCIAL_BATCH) {
        std::vector<Proto::PlayerWithMask> batch;
        for (size_t i = from; i < players.size() && i < from + SOCIAL_BATCH; ++i)
            batch.push_back({players[i], mask});
        ModuleRequest::build(Proto::CS_QUERYPLAYERSOCIALDESC_REQ, [&](Tarvik::Message& m) { m << batch; });
    }
}

void Social_Set::Social_Set_QueryPlayerDetailDesc_Req(const std::vector<Proto::PlayerWithMask>& pairs)
{
    RequestSender sender;
    // A list that does not fit is logged and not passed on to the caller. Waiters already
    // registered stay in place, and the entries can be marked again once tryload finds them stale.
    try {
        Tarvik::sendVectorMessage(sender, Proto::CS_QUERYPLAYERDETAILDESC_REQ, pairs, DETAIL_BATCH);
    } catch (const Tarvik::OutOfBoundException& e) {
        Tarvik::Log::instance().logerror_f("request %u not sent: %s", unsigned(Proto::CS_QUERYPLAYERDETAILDESC_REQ),
                                           e.what());
    }
}

void Social_Set::Social_Set_LoadPlayerNicknameByID(uint32_t player)
{
    ModuleRequest::build(Proto::CS_LOADPLAYERNICKNAMEBYID_REQ, [&](Tarvik::Message& m) { m << player; });
}

void Social_Set::Social_Set_CS_QueryPlayerIDByNickname_Req(const std::string& nickname)
{
    Tarvik::String<48> name(nickname);
    // Stored in the fixed-size string form that is also sent, the same type the answer carries, so
    // the erase on success looks up the same text.
    m_pendingNicknameSearches.insert(name.c_str());
    ModuleRequest::build(Proto::CS_QUERYPLAYERIDBYNICKNAME_REQ, [&](Tarvik::Message& m) { m << name; });
}

// Nicknames have no freshness window: a known player is skipped and gets no waiter, so an empty
// result means there is nothing to wait for. The returned pointers belong to m_nicknameWaiters
// until Social_Set_clearIDQueryTransaction resolves them.
Social_Set::Requires Social_Set::Social_Set_loadForNickName(const std::vector<uint32_t>& players)
{
    Requires out;
    std::vector<uint32_t> query;
    for (uint32_t player : players) {
        if (m_nicknameById.count(player))
            continue;
        auto& waiters = m_nicknameWaiters[player];
        // An empty list stands for no request in flight, so this test must come before the push. A
        // player listed twice gets two waiters but one query.
        if (waiters.empty())
            query.push_back(player);
        waiters.push_back(std::make_unique<FTransactionRequire>());
        out.push_back(waiters.back().get());
    }
    Social_Set_QueryPlayerSocialDesc_Req(query, NICKNAME_MASK);
    return out;
}

FTransactionRequire* Social_Set::Social_Set_tryloadPlayerDetail(uint32_t player, uint8_t mask, uint8_t& mark)
{
    mark = 0;
    // Crafts are the only detail part cached here; a mask without that bit gives no waiter and no
    // mark, and creates no entry.
    if (!(mask & Proto::DETAIL_CRAFTS))
        return nullptr;
    return tryload(m_details[player], now(), Proto::DETAIL_CRAFTS, mark);
}

FTransactionRequire* Social_Set::Social_Set_tryloadPlayerSocial(uint32_t player, uint8_t mask, uint8_t& mark)
{
    mark = 0;
    // As with details, only the camp part is cached, and other bits in the mask are ignored.
    if (!(mask & Proto::SOCIAL_CAMP))
        return nullptr;
    return tryload(m_socials[player], now(), Proto::SOCIAL_CAMP, mark);
}

Social_Set::Requires Social_Set::Social_Set_loadForDetail(const std::vector<uint32_t>& players, uint8_t mask)
{
    Requires out;
    std::vector<Proto::PlayerWithMask> marked;
    for (uint32_t player : players) {
        uint8_t mark = 0;
        if (FTransactionRequire* r = Social_Set_tryloadPlayerDetail(player, mask, mark))
            out.push_back(r);
        // A waiter without a mark means a request is already under way, so the player is waited
        // for but not asked for again. This also covers a player listed twice in one call.
        if (mark)
            marked.push_back({player, mark});
    }
    if (!marked.empty())
        Social_Set_QueryPlayerDetailDesc_Req(marked);
    return out;
}

Social_Set::Requires Social_Set::Social_Set_loadForSocail(const std::vector<uint32_t>& players, uint8_t mask)
{
    Requires out;
    std::vector<uint32_t> marked;
    for (uint32_t player : players) {
        uint8_t mark = 0;
        if (FTransactionRequire* r = Social_Set_tryloadPlayerSocial(player, mask, mark))
            out.push_back(r);
        if (mark)
            marked.push_back(player);
    }
    if (!marked.empty())
        Social_Set_QueryPlayerSocialDesc_Req(marked, Proto::SOCIAL_CAMP);
    return out;
}

// 18 and 14: the server wants the nicknames of these players looked up one by one.
void Social_Set::Social_Set_SC_QueryPlayerDescAck(const std::vector<uint32_t>& players)
{
    // Each answer comes back through learnNickname, whose last step asks again for the camp and
    // for any detail still waited on.
    for (uint32_t player : players)
        Social_Set_LoadPlayerNicknameByID(player);
}

void Social_Set::Social_Set_SC_PlayerDetailInfoDesc(const std::vector<Proto::PlayerDetailInfoDesc>& descs)
{
    for (const Proto::PlayerDetailInfoDesc& d : descs) {
        if (!(d.flags & Proto::DETAIL_CRAFTS))
            continue;
        auto it = m_details.find(d.playerId);
        // Entries are created by tryload, so a description nobody has asked for is dropped here.
        if (it == m_details.end())
            continue;
        // The time and the data are stored before the waiters are resolved, so a task that resumes
        // from inside reads the new crafts and finds the entry fresh.
        it->second.time = uint32_t(now());
        it->second.crafts = d.crafts;
        resolveAll(it->second.waiters); // Social_Set_resultedForDetailQueries
    }
}

void Social_Set::Social_Set_SC_PlayerSocialInfoDesc(const std::vector<Proto::PlayerSocialInfoDesc>& descs)
{
    for (const Proto::PlayerSocialInfoDesc& d : descs) {
        // Handled apart from the camp part: a nickname is kept even for a player without an entry
        // in m_socials.
        if (d.flags & Proto::SOCIAL_NICKNAME)
            learnNickname(d.playerId, d.nickname.c_str(), d.attribute);
        if (!(d.flags & Proto::SOCIAL_CAMP))
            continue;
        auto it = m_socials.find(d.playerId);
        if (it == m_socials.end())
            continue;
        it->second.time = uint32_t(now());
        it->second.first = d.campFirst;
        it->second.second = d.campSecond;
        resolveAll(it->second.waiters);
    }
}

void Social_Set::Social_Set_SC_LoadPlayerNicknameByID_Ack(const Proto::P_SC_LoadPlayerNicknameByID_Ack& ack)
{
    // A failed answer carries no player id, so there is no telling whose waiters it concerns.
    if (ack.code == Proto::ERROR_OK)
        learnNickname(ack.playerId, ack.nickname.c_str(), ack.attribute);
}

void Social_Set::learnNickname(uint32_t player, const char* nickname, uint8_t attribute)
{
    NicknameEntry& entry = m_nicknameById[player];
    entry.nickname = nickname;
    entry.attribute = attribute;
    m_playerIdByNickname[entry.nickname.c_str()] = player;
    // Comes last because resumed tasks look the nickname up, and both maps must hold it by then.
    Social_Set_clearIDQueryTransaction(player, true);
}

void Social_Set::Social_Set_clearIDQueryTransaction(uint32_t player, bool success)
{
    auto it = m_nicknameWaiters.find(player);
    if (it != m_nicknameWaiters.end()) {
        std::vector<std::unique_ptr<FTransactionRequire>> waiters;
        // The list is taken out and its map entry erased before any waiter is resolved, so a task
        // that asks for nicknames from inside cannot change the list being walked.
        waiters.swap(it->second);
        m_nicknameWaiters.erase(it);
        // Each leaves its task as it is destroyed.
        for (const auto& r : waiters)
            r->onResulted(success);
    }
    // Looked up only after the waiters have run, since a resumed task may have added details of
    // its own. Details are asked for again only while someone waits; the camp query below goes out
    // regardless.
    auto detail = m_details.find(player);
    if (detail != m_details.end() && !detail->second.waiters.empty())
        Social_Set_QueryPlayerDetailDesc_Req({{player, Proto::DETAIL_CRAFTS}});
    Social_Set_QueryPlayerSocialDesc_Req({player}, Proto::SOCIAL_CAMP);
}

void Social_Set::Social_Set_SC_QueryPlayerIDByNickname_Ack(const Proto::P_SC_QueryPlayerIDByNickname_Ack& ack)
{
    if (ack.code != Proto::ERROR_OK || ack.playerId == 0) {
        GameEvents::raiseBool(Space::CHAT, Ev::RequestPlayerIDResult, false);
        return;
    }
    m_pendingNicknameSearches.erase(ack.nickname.c_str());
    // Has to be read before the next line, which creates the entry and would make every player
    // look known. A known player keeps the attribute the server gave.
    bool known = m_nicknameById.count(ack.playerId) > 0;
    NicknameEntry& entry = m_nicknameById[ack.playerId];
    if (!known)
        entry.attribute = NICKNAME_ATTRIBUTE_SEARCHED;
    entry.nickname = ack.nickname;
    m_playerIdByNickname[entry.nickname.c_str()] = ack.playerId;
    // Raised after both maps are filled so that a listener can look the player up. Unlike
    // learnNickname, this path resolves no nickname waiters and sends no follow-up queries.
    GameEvents::raiseBool(Space::CHAT, Ev::RequestPlayerIDResult, true);
}

const Social_Set::NicknameEntry* Social_Set::findNicknameEntry(uint32_t player) const
{
    auto it = m_nicknameById.find(player);
    return it == m_nicknameById.end() ? nullptr : &it->second;
}

// The text belongs to the cache entry and changes when the nickname is learned again, so copy it
// to keep it.
const char* Social_Set::Social_Set_findNickName(uint32_t player) const
{
    const NicknameEntry* e = findNicknameEntry(player);
    return e ? e->nickname.c_str() : nullptr;
}

uint32_t Social_Set::Social_Set_findPlayerID(const std::string& nickname) const
{
    // Walks the id map, where each player has only the current nickname. The result 0 means not
    // found, matching the id that a search answer uses for no player.
    for (const auto& e : m_nicknameById)
        if (e.second.nickname == nickname.c_str())
            return e.first;
    return 0;
}

// A non-null result does not prove the crafts have arrived: tryload creates the entry when it
// asks, and the list stays empty until the first answer.
const std::vector<Proto::CraftPair>* Social_Set::Social_Set_findCraftPairs(uint32_t player) const
{
    auto it = m_details.find(player);
    return it == m_details.end() ? nullptr : &it->second.crafts;
}

// Null covers both a player without an entry and one whose crafts lack this kind.
const Proto::CraftPair* Social_Set::Social_Set_findCraftPair(uint32_t player, uint16_t kind) const
{
    const std::vector<Proto::CraftPair>* crafts = Social_Set_findCraftPairs(player);
    if (crafts == nullptr)
        return nullptr;
    for (const Proto::CraftPair& c : *crafts)
        if (c.kind == kind)
            return &c;
    return nullptr;
}

// The entry exists from the first request on, so its values count only after an answer has
// resolved the waiters.
const Social_Set::PlayerSocialStorage::CraftInfo* Social_Set::Social_Set_findPlayerSocialInfo(uint32_t player) const
{
    auto it = m_socials.find(player);
    return it == m_socials.end() ? nullptr : &it->second;
}

size_t Social_Set::nicknameWaiterCount(uint32_t player) const
{
    auto it = m_nicknameWaiters.find(player);
    return it == m_nicknameWaiters.end() ? 0 : it->second.size();
}
