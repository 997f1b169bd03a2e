// Friends and gifts: the friend requests and answers, the kept lists, and the formation
// and player queries; caches and handlers are apart.
#include "modules/social/Social_Set.h"

#include <algorithm>

#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/frame/ScriptBlobs.h"
#include "script/task/FDelayTask.h"

namespace {

// Sends friend, gift and player queries to the server and keeps the answers in lists that scripts
// read by position. An answer that carries data is stored before its CHAT event is raised, so a
// script that reads from inside the event sees the new state. When the code is not ERROR_OK the
// stored data stays as it was and the event carries false. Positions refer to the current lists,
// so they hold only until the next answer that replaces or shortens a list.
bool contains(const std::vector<uint32_t>& list, uint32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Removes every entry of the player, not just the first; an absent player leaves the list as it
// is.
void eraseFriendEntries(std::vector<Proto::FriendInfo>& list, uint32_t player)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [player](const Proto::FriendInfo& f) { return f.playerId == player; }),
               list.end());
}

void sendPlayer(uint16_t id, uint32_t player)
{
    ModuleRequest::build(id, [&](Tarvik::Message& m) { m << player; });
}

void sendPlayers(uint16_t id, const std::vector<uint32_t>& players)
{
    ModuleRequest::build(id, [&](Tarvik::Message& m) { m << players; });
}

// The first seven values of an entry: id, nickname and the five numbers.
void packFriend(const Proto::FriendInfo& f, std::vector<Tarvik::TinyBinary>& out)
{
    // The getters append to out without clearing it, and scripts tell the values apart by position
    // alone, so this order must not change.
    out.push_back(ScriptBlobs::ofU32(f.playerId));
    out.push_back(ScriptBlobs::ofText(f.nickname.c_str()));
    out.push_back(ScriptBlobs::ofInt(f.a));
    out.push_back(ScriptBlobs::ofInt(f.b));
    out.push_back(ScriptBlobs::ofU32(f.c));
    out.push_back(ScriptBlobs::ofU32(f.d));
    out.push_back(ScriptBlobs::ofInt(f.e));
}

// The pointer goes into the vector itself and is good only until the list changes. A list of three
// entries accepts 0 to 2; other indexes give null.
const Proto::FriendInfo* entryAt(const std::vector<Proto::FriendInfo>& list, int index)
{
    if (index < 0 || size_t(index) >= list.size())
        return nullptr;
    return &list[size_t(index)];
}

} // namespace

Social_Set::Social_Set() = default;
Social_Set::~Social_Set() = default;

// The nickname caches and the social cache live for the whole process; the
// detail cache, the lists and the formations belong to one connection.
void Social_Set::init()
{
    // The ids are copied first because resolving a player's waiters may change m_nicknameWaiters,
    // and erasing from a map inside a loop over it would break the iterator.
    std::vector<uint32_t> waiting;
    for (const auto& w : m_nicknameWaiters)
        waiting.push_back(w.first);
    // Passing false tells the waiters that their nickname did not arrive.
    for (uint32_t player : waiting)
        Social_Set_clearIDQueryTransaction(player, false);
    m_details.clear();
    m_invitedBy.clear();
    m_friends.clear();
    m_mayInvite.clear();
    m_giftSent.clear();
    m_giftFrom.clear();
    m_giftReceived.clear();
    m_formations.clear();
    // No friend sits at -1, so a getter called with it before any gift answer appends nothing.
    m_sendActionIndex = -1;
    m_receivalActionIndex = -1;
    m_guildName.clear();
}

// The requests change no member here; state moves only when the matching Ack arrives.
void Social_Set::Social_Set_CG_queryFriend_Req() { ModuleRequest::sendEmpty(Proto::CG_QUERYFRIEND_REQ); }
void Social_Set::Social_Set_CG_beInviteFriend_Req() { ModuleRequest::sendEmpty(Proto::CG_BEINVITEFRIEND_REQ); }
void Social_Set::Social_Set_CG_inviteFriend_Req(uint32_t player) { sendPlayer(Proto::CG_INVITEFRIEND_REQ, player); }
void Social_Set::Social_Set_CG_addFriend_Req(uint32_t player) { sendPlayer(Proto::CG_ADDFRIEND_REQ, player); }
void Social_Set::Social_Set_CG_deleteFriend_Req(uint32_t player) { sendPlayer(Proto::CG_DELETEFRIEND_REQ, player); }
void Social_Set::Social_Set_CS_refuseAddFriend_Req(uint32_t player)
{
    sendPlayer(Proto::CS_REFUSEADDFRIEND_REQ, player);
}
void Social_Set::Social_Set_CS_QueryCanAddFriend_Req() { ModuleRequest::sendEmpty(Proto::CS_QUERYCANADDFRIEND_REQ); }
void Social_Set::Social_Set_CS_FriendSend_Req(const std::vector<uint32_t>& players)
{
    sendPlayers(Proto::CS_FRIENDSEND_REQ, players);
}
void Social_Set::Social_Set_CS_FriendReceive_Req(const std::vector<uint32_t>& players)
{
    sendPlayers(Proto::CS_FRIENDRECEIVE_REQ, players);
}
void Social_Set::Social_Set_CA_QueryFormation_Req(uint32_t player, uint32_t kind)
{
    // Fields are written in message order: player first, then kind.
    ModuleRequest::build(Proto::CA_QUERYFORMATION_REQ, [&](Tarvik::Message& m) { m << player << kind; });
}
void Social_Set::Social_Set_CA_QueryPlayerInfo_Req(uint32_t player, const std::vector<uint16_t>& crafts,
                                                   const std::vector<uint16_t>& funds)
{
    ModuleRequest::build(Proto::CA_QUERYPLAYERINFO_REQ, [&](Tarvik::Message& m) { m << player << crafts << funds; });
}

void Social_Set::Social_Set_SC_queryFriend_Ack(const Proto::P_SC_queryFriend_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // The four lists are replaced together, because the gift flags in Social_Set_getFriendInfo are
    // worked out by comparing friends with the gift lists.
    if (ok) {
        m_friends = ack.friends;
        m_giftSent = ack.giftSent;
        m_giftFrom = ack.giftFrom;
        m_giftReceived = ack.giftReceived;
    }
    GameEvents::raiseBool(Space::CHAT, Ev::QueryFriendResult, ok);
}

void Social_Set::Social_Set_SC_beInviteFriend_Ack(const Proto::P_SC_FriendList_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_invitedBy = ack.players;
    GameEvents::raiseBool(Space::CHAT, Ev::BeInviteFriendResult, ok);
}

void Social_Set::Social_Set_SC_inviteFriend_Ack(const Proto::P_SC_Code_Ack& ack)
{
    GameEvents::raiseBool(Space::CHAT, Ev::InviteFriendResult, ack.code == Proto::ERROR_OK);
}

void Social_Set::Social_Set_SC_addFriend_Ack(const Proto::P_SC_addFriend_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok) {
        // The new friend goes to the end, so positions of the existing friends stay right. The
        // request just accepted leaves m_invitedBy, which moves the later requests down.
        m_friends.push_back(ack.added);
        eraseFriendEntries(m_invitedBy, ack.added.playerId);
    }
    GameEvents::raiseBool(Space::CHAT, Ev::AddFriendResult, ok);
}

// Friends behind the deleted one move down: after position 2 goes, the friend at 3 is found at 2.
// Scripts have to read positions again after this event.
void Social_Set::Social_Set_SC_deleteFriend_Ack(const Proto::P_SC_PlayerCode_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        eraseFriendEntries(m_friends, ack.playerId);
    GameEvents::raiseBool(Space::CHAT, Ev::DeleteFriendResult, ok);
}

void Social_Set::Social_Set_SC_refuseAddFriend_Ack(const Proto::P_SC_PlayerCode_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        eraseFriendEntries(m_invitedBy, ack.playerId);
    GameEvents::raiseBool(Space::CHAT, Ev::RefuseAddFriend, ok);
}

void Social_Set::Social_Set_SC_QueryCanAddFriend_Ack(const Proto::P_SC_FriendList_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_mayInvite = ack.players;
    GameEvents::raiseBool(Space::CHAT, Ev::FriendMayBeInviteResult, ok);
}

// One event per friend-list index the answer names (a player listed twice
// gets two); the scripts read the index while the event is handled. The
// friend list is copied first: a script may change it from inside an event.
void Social_Set::giftAnswer(const Proto::P_SC_FriendGift_Ack& ack, std::vector<uint32_t>& done, bool sending)
{
    uint16_t type = sending ? Ev::SendActionResult : Ev::ReceivalActionResult;
    // With friends 7, 9, 7 and player 7, the event is raised at positions 0 and 2. A player who is
    // not in the list raises nothing. The copy is made anew for each player, so a change made by a
    // script counts from the next player on.
    auto raiseFor = [&](uint32_t player, bool ok) {
        const std::vector<Proto::FriendInfo> friends = m_friends;
        for (size_t i = 0; i < friends.size(); ++i) {
            if (friends[i].playerId != player)
                continue;
            // The event carries only a bool, so the position must be set before it is raised.
            if (sending)
                setSendActionPlayerIndex(int(i));
            else
                setReceivalActionPlayerIndex(int(i));
            GameEvents::raiseBool(Space::CHAT, type, ok);
        }
    };
    if (ack.code == Proto::ERROR_OK) {
        for (uint32_t player : ack.players) {
            // Recorded before the event, so a script that reads the friend's flags while handling
            // it already sees the gift as done. A repeated id does no harm, as the list is only
            // tested for membership.
            done.push_back(player);
            raiseFor(player, true);
        }
        return;
    }
    // Failed players are not added to done, so their flags still offer the action.
    for (const Proto::FriendErrorInfo& e : ack.errors)
        raiseFor(e.playerId, false);
}

void Social_Set::Social_Set_SC_FriendSend_Ack(const Proto::P_SC_FriendGift_Ack& ack)
{
    giftAnswer(ack, m_giftSent, true);
}

void Social_Set::Social_Set_SC_FriendReceive_Ack(const Proto::P_SC_FriendGift_Ack& ack)
{
    giftAnswer(ack, m_giftReceived, false);
}

void Social_Set::Social_Set_AC_QueryPlayerInfo_Ack(const Proto::P_AC_QueryPlayerInfo_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // All four fields change together, so nickname, crafts and funds belong to the same player.
    // After a failure the getters go on answering for the previous one.
    if (ok) {
        m_occupyPlayerId = ack.playerId;
        m_occupyNickname = ack.nickname;
        m_occupyCrafts = ack.crafts;
        m_occupyFunds = ack.funds;
    }
    GameEvents::raiseBool(Space::CHAT, Ev::RequestPlayerInfoResult, ok);
}

void Social_Set::Social_Set_AC_QueryFormation_Ack(const Proto::P_AC_QueryFormation_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // An answer without cards is stored too: the size is then 0, while -1 means that no answer is
    // held for this player and kind.
    if (ok)
        m_formations[ack.playerId][ack.kind] = ack.cards;
    GameEvents::raiseBool(Space::CHAT, Ev::QueryPlayerFormationInfoResult, ok);
}

void Social_Set::Social_Set_getFriendInfo(int index, std::vector<Tarvik::TinyBinary>& out) const
{
    const Proto::FriendInfo* f = entryAt(m_friends, index);
    if (f == nullptr)
        return;
    packFriend(*f, out);
    // Can send: no gift has gone to this friend yet.
    out.push_back(ScriptBlobs::ofBool(!contains(m_giftSent, f->playerId)));
    // Can receive: a gift came from this friend and was not taken. With m_giftFrom 7 and 9 and
    // m_giftReceived 9, friend 7 gives true and friend 9 false.
    out.push_back(ScriptBlobs::ofBool(contains(m_giftFrom, f->playerId) && !contains(m_giftReceived, f->playerId)));
}

bool Social_Set::Social_Set_getFriendInfo(uint32_t player, Proto::FriendInfo& out) const
{
    // The first match is copied into out; without a match out is left untouched.
    for (const Proto::FriendInfo& f : m_friends)
        if (f.playerId == player) {
            out = f;
            return true;
        }
    return false;
}

// Appends the seven values of packFriend, without the two gift flags.
void Social_Set::Social_Set_getBeInviteFriendInfo(int index, std::vector<Tarvik::TinyBinary>& out) const
{
    if (const Proto::FriendInfo* f = entryAt(m_invitedBy, index))
        packFriend(*f, out);
}

void Social_Set::Social_Set_getFriendMayBeInviteInfo(int index, std::vector<Tarvik::TinyBinary>& out) const
{
    if (const Proto::FriendInfo* f = entryAt(m_mayInvite, index))
        packFriend(*f, out);
}

int Social_Set::Social_Set_getOccupyPlayerCraftPairs(int kind) const
{
    for (const Proto::CraftPair& c : m_occupyCrafts)
        if (int(c.kind) == kind)
            return c.level;
    // Also the result before any player info has arrived, as the list starts empty.
    return -1;
}

int Social_Set::Social_Set_getOccupyPlayerFundPairs(int type) const
{
    for (const Proto::FundPair& f : m_occupyFunds)
        if (int(f.type) == type)
            return int(f.amount);
    return -1;
}

int Social_Set::Social_Set_getPlayerFormationInfoSize(uint32_t player, uint32_t kind) const
{
    // Uses find, since indexing would create empty entries and make an unknown formation look like
    // a stored one.
    auto p = m_formations.find(player);
    if (p == m_formations.end())
        return -1;
    auto k = p->second.find(kind);
    return k == p->second.end() ? -1 : int(k->second.size());
}

void Social_Set::Social_Set_getPlayerFormationInfo(uint32_t player, uint32_t kind, int index,
                                                   std::vector<int>& out) const
{
    int size = Social_Set_getPlayerFormationInfoSize(player, kind);
    // A missing formation has size -1, so every index is turned away here and the at() calls below
    // cannot throw.
    if (index < 0 || index >= size)
        return;
    const Proto::CapsuleBaseInfo& card = m_formations.at(player).at(kind)[size_t(index)];
    out.push_back(int(card.cardId));
    for (uint8_t v : card.values)
        out.push_back(v);
}
