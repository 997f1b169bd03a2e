// Chat: sending lines with the repeat check, masking forbidden words, the kept lines per
// channel, broadcasts and the gateway handlers.
#include "modules/chat/Chat_Set.h"

#include "config/global.h"
#include "config/texts.h"
#include "framework/log/Log.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "framework/time/Clock.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/RecordHandler.h"
#include "modules/frame/Request.h"
#include "modules/social/Social_Set.h"

namespace Proto {
// Fields are read in the order they are sent, so this chain must follow the message layout and not
// the order in the struct, should the two ever differ.
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, PlayerChatInfo& v)
{
    return s >> v.playerId >> v.nickname >> v.value >> v.content;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_WhisperChat_Ntf& v) { return s >> v.sender >> v.content; }
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_WhisperChat_Ack& v)
{
    return s >> v.code >> v.target >> v.content;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_SystemBroadcast_Brd& v)
{
    return s >> v.text >> v.broadcastId;
}
} // namespace Proto

namespace {

const char* const kNotFriend = "Chat_Set::P_SC_WhisperChat_Ntf send playerID is not friend!";

// Packs text into a content with exactly one unit, cut to CHAT_UNIT_TEXT_MAX bytes. Longer text
// loses its tail and is not spread over further units.
Proto::ChatContent oneUnit(const std::string& text)
{
    Proto::ChatContent content;
    content.units.resize(1);
    content.units[0].text = text.substr(0, Proto::CHAT_UNIT_TEXT_MAX);
    return content;
}

// The argument's static type decides how the value is written, so a cast at the call changes the
// stored form.
template <class T> Tarvik::TinyBinary blobOf(const T& v)
{
    Tarvik::TinyBinary b;
    b << v;
    return b;
}

} // namespace

void Chat_Set::init()
{
    m_channels.clear();
    m_newLines = 0;
    m_lastText.clear();
    m_repeatWindow = 180;
    m_repeatCount = 0;
    m_windowStart = 0;
}

// ---- sending ----

void Chat_Set::Chat_Set_SendChatMessage(int type, uint32_t target, int, const std::string& text)
{
    // Counted in bytes, not characters: 120 passes, 121 is dropped without any event. Neither the
    // repeat check nor masking runs here; a caller that wants the check calls
    // Chat_Set_CheckSelfChat first.
    if (text.size() > MAX_SEND_TEXT)
        return;
    Proto::ChatContent content = oneUnit(text);
    switch (type) {
    case WORLD: ModuleRequest::build(Proto::CZ_WORLDCHAT_NTF, [&](Tarvik::Message& m) { m << content; }); break;
    case GUILD: ModuleRequest::build(Proto::CS_GUILDCHAT_REQ, [&](Tarvik::Message& m) { m << content; }); break;
    case WHISPER:
        // Only a whisper carries the target, written ahead of the content.
        ModuleRequest::build(Proto::CS_WHISPERCHAT_REQ, [&](Tarvik::Message& m) { m << target << content; });
        break;
    default: break;
    }
}

// Counts how often the same text comes in a row. With a window of 180 seconds, the first send and
// two repeats return 0 (count 0, 1, 2), and the third repeat makes the count 3 and returns -1. Any
// different text starts again at 0. The call itself changes the count, so it should be made once
// per line to be sent.
int Chat_Set::Chat_Set_CheckSelfChat(const std::string& text)
{
    int32_t now = int32_t(Tarvik::Clock::instance().getCurrentSecond());
    // Matters when the very first text is empty: it equals the cleared m_lastText, so the branch
    // below that sets the window start is not taken.
    if (m_windowStart == 0)
        m_windowStart = now;
    if (text != m_lastText) {
        m_lastText = text;
        m_repeatCount = 0;
        m_windowStart = now;
    } else {
        ++m_repeatCount;
    }
    if (now - m_windowStart > m_repeatWindow) {
        // A blocked text is released once the window has passed. Clearing the count gives it a new
        // allowance; with a count of 2 or less nothing is reset and the line simply passes.
        if (m_repeatCount > 2) {
            m_repeatCount = 0;
            m_windowStart = now;
        }
        return 0;
    }
    if (m_repeatCount > 2) {
        // Each refusal restarts the window, so someone who keeps trying stays blocked until more
        // than 180 seconds have passed since the last refused attempt.
        m_windowStart = now;
        return -1;
    }
    return 0;
}

// Returns nothing; the result comes later as the IsPlayerOnline event raised by
// Chat_Set_SC_CanWhisperChat_Ack.
void Chat_Set::Chat_Set_IsPlayerOnline(uint32_t id)
{
    ModuleRequest::build(Proto::CS_CANWHISPERCHAT_REQ, [&](Tarvik::Message& m) { m << id; });
}

// Has no length refusal like that of chat lines: a text that is too long is cut by oneUnit and
// still sent.
void Chat_Set::Chat_Set_CS_ProposalSend_Req(const std::string& text)
{
    Proto::ChatContent content = oneUnit(text);
    ModuleRequest::build(Proto::CS_PROPOSALSEND_REQ, [&](Tarvik::Message& m) { m << content; });
}

// ---- masking ----

namespace {
// Calls fn on every non-empty mask word, rows in ascending id order.
template <class Fn> void forEachMaskWord(Fn fn)
{
    // Without the table no word is visited, so texts count as having no mask word and pass through
    // unchanged.
    MaskWordInfoReader* r = Tarvik::Module<MaskWordInfoReader>::m_instance;
    if (r == nullptr)
        return;
    for (const auto& row : r->records())
        for (const auto& group : row.groups)
            for (const auto& w : group.words)
                if (!w.word.str().empty())
                    fn(w.word.str());
}
} // namespace

bool Chat_Set::Chat_Set_IsHaveMaskWord(const std::string& text) const
{
    bool found = false;
    forEachMaskWord([&](const std::string& word) { found = found || text.find(word) != std::string::npos; });
    return found;
}

bool Chat_Set::Chat_Set_MaskWord(const std::string& text, std::string& out) const
{
    out = text;
    bool replaced = false;
    // Each word is searched in the result of the previous replacements, so row order matters. With
    // "ab" before "b", "abb" becomes "***b" and then "******". A word listed twice can mask two
    // occurrences.
    forEachMaskWord([&](const std::string& word) {
        size_t at = out.find(word);
        if (at == std::string::npos)
            return;
        out.replace(at, word.size(), "***");
        replaced = true;
    });
    return replaced;
}

// Keeps only the first unit, and treats content without units as empty text. The result goes
// through oneUnit again because masking can lengthen it: a one-byte word grows to three.
Proto::ChatContent Chat_Set::masked(const Proto::ChatContent& content) const
{
    std::string text = content.units.empty() ? std::string() : std::string(content.units[0].text.c_str());
    std::string out;
    Chat_Set_MaskWord(text, out);
    return oneUnit(out);
}

// ---- kept lines ----

void Chat_Set::append(int channel, const ChatInfo& line)
{
    // Creates the channel on its first line. The oldest line is at index 0, so once 40 are kept,
    // each new line shifts the indexes of the others down by one.
    ChatItemInfo& lines = m_channels[channel];
    lines.push_back(line);
    while (lines.size() > MAX_LINES)
        lines.erase(lines.begin());
}

int Chat_Set::Chat_Set_getAllChatItemNum(int channel) const
{
    // Uses find so that asking about an unused channel does not create it.
    auto it = m_channels.find(channel);
    return it == m_channels.end() ? 0 : int(it->second.size());
}

// Appends seven values in a fixed order that readers must match: player id, nickname, value, kind,
// text, self, zero. A bad channel or index appends nothing, so an unchanged out means no line.
void Chat_Set::Chat_Set_getChatItemInfo(int channel, int index, std::vector<Tarvik::TinyBinary>& out) const
{
    auto it = m_channels.find(channel);
    if (it == m_channels.end() || index < 0 || size_t(index) >= it->second.size())
        return;
    const ChatInfo& line = it->second[size_t(index)];
    out.push_back(blobOf(line.playerId));
    out.push_back(blobOf(line.nickname));
    // Written as signed 16 bits, so 40000 is stored as -25536.
    out.push_back(blobOf(int16_t(line.value)));
    out.push_back(blobOf(line.kind));
    out.push_back(blobOf(line.content.units.empty() ? std::string() : std::string(line.content.units[0].text.c_str())));
    out.push_back(blobOf(line.self));
    out.push_back(blobOf(line.zero));
}

void Chat_Set::Chat_Set_getChatContents(std::vector<std::string>& out) const
{
    out.insert(out.end(), m_operatorTexts.begin(), m_operatorTexts.end());
}

void Chat_Set::Chat_Set_getNoticeString(std::vector<std::string>& out) const
{
    out.insert(out.end(), m_notice.begin(), m_notice.end());
}

// ---- answers ----

void Chat_Set::Chat_Set_SC_WorldChat_Brd(const std::vector<Proto::PlayerChatInfo>& lines)
{
    // Set before the event, so a listener can read how many lines came. Three lines give a count
    // of 3 and a single event for the whole batch.
    m_newLines = uint16_t(lines.size());
    for (const auto& l : lines) {
        ChatInfo line;
        line.playerId = l.playerId;
        line.nickname = l.nickname.c_str();
        line.value = l.value;
        line.content = masked(l.content);
        append(WORLD, line);
    }
    GameEvents::raiseInt(Space::CHAT, Ev::ReceiveChatMessage, WORLD);
}

// Keeps a whisper in either direction. The player is always the other side, and self tells who
// wrote it. Nickname and value come from the friend record, as the message has neither; without
// that record the line is logged and dropped, and false tells the caller to raise no success
// event.
bool Chat_Set::whisperLine(uint32_t player, const Proto::ChatContent& content, bool self)
{
    Proto::FriendInfo info;
    if (!Social_Set::getInstance()->Social_Set_getFriendInfo(player, info)) {
        Tarvik::Log::instance().logerror_f("%s", kNotFriend);
        return false;
    }
    ChatInfo line;
    line.playerId = player;
    line.nickname = info.nickname.c_str();
    line.value = info.a;
    line.content = masked(content);
    line.kind = 2;
    line.self = self ? 1 : 0;
    append(WHISPER, line);
    m_newLines = 1;
    return true;
}

void Chat_Set::Chat_Set_SC_WhisperChat_Ntf(const Proto::P_SC_WhisperChat_Ntf& ntf)
{
    if (whisperLine(ntf.sender, ntf.content, false))
        GameEvents::raiseInt(Space::CHAT, Ev::ReceiveChatMessage, WHISPER);
}

// The player's own whisper is kept only here, once the server accepts it. An error code raises the
// result as false; an accepted whisper to someone not in the friend list raises no event at all.
void Chat_Set::Chat_Set_SC_WhisperChat_Ack(const Proto::P_SC_WhisperChat_Ack& ack)
{
    if (ack.code != 0) {
        GameEvents::raiseBool(Space::CHAT, Ev::PrivateChatMessageResult, false);
        return;
    }
    if (whisperLine(ack.target, ack.content, true))
        GameEvents::raiseBool(Space::CHAT, Ev::PrivateChatMessageResult, true);
}

void Chat_Set::Chat_Set_SC_CanWhisperChat_Ack(uint16_t code)
{
    GameEvents::raiseBool(Space::CHAT, Ev::IsPlayerOnline, code == 0);
}

void Chat_Set::Chat_Set_SC_ProposalSend_Ack(uint16_t code)
{
    // Raised in the PAYMENT space, so listeners registered for CHAT events do not get it.
    GameEvents::raiseBool(Space::PAYMENT, Ev::PlayerSendProposalResult, code == 0);
}

void Chat_Set::Chat_Set_GC_SystemBroadcast_Brd(const Proto::P_GC_SystemBroadcast_Brd& brd)
{
    SystemBroadcastInfoReader* broadcasts = Tarvik::Module<SystemBroadcastInfoReader>::m_instance;
    auto row = broadcasts ? broadcasts->getItem(brd.broadcastId, true) : SystemBroadcastInfoReader::Pointer();
    // Leaves before the clear, so an unknown broadcast id keeps the previous notice and raises
    // nothing.
    if (!row)
        return;
    m_notice.clear();
    m_noticeKind = int32_t(row->noticeType);
    // Position carries meaning in m_notice: the sent text is at 0, the three single strings at 1
    // to 3, and the string list follows from 4. Without the string table only the sent text is
    // present.
    m_notice.push_back(brd.text.c_str());
    if (StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance) {
        int text = int(row->textId);
        m_notice.push_back(strings->GetCardID(text));
        m_notice.push_back(strings->GetShowEquipID(text));
        m_notice.push_back(strings->GetFundID(text));
        strings->GetStringVector(text, m_notice);
    }
    GameEvents::raise(Space::CHAT, Ev::SystemBrd);
}

void Chat_Set::Chat_Set_GC_GMBroadcast_Brd(const Proto::ChatContent& content)
{
    std::string text = content.units.empty() ? std::string() : std::string(content.units[0].text.c_str());
    if (m_operatorTexts.size() > MAX_LINES)
        m_operatorTexts.erase(m_operatorTexts.begin());
    m_operatorTexts.push_back(text);
    // Four empty entries put the operator's text at index 4, where a system broadcast has its
    // string list, so both kinds share one layout.
    m_notice.assign(4, std::string());
    m_notice.push_back(text);
    m_noticeKind = 1;
    GameEvents::raise(Space::CHAT, Ev::SystemBrd);
    ChatInfo line;
    // Kept as received, without the masking that player lines get.
    line.content = content;
    line.kind = 4;
    // The line goes to both channels, with one event each, so a listener on either one is told
    // about it.
    for (int channel : {WORLD, GUILD}) {
        append(channel, line);
        m_newLines = 1;
        GameEvents::raiseInt(Space::CHAT, Ev::ReceiveChatMessage, channel);
    }
}

namespace {

using Tarvik::Message;
using Tarvik::Session;

template <class R, void (Chat_Set::*Method)(const R&)>
constexpr auto onRecord = &ModuleHandlers::onRecord<Chat_Set, R, Method>;

// The method is a template argument, so each use gives a plain function that fits the command
// table. Suits answers whose handler needs only the code.
template <void (Chat_Set::*Method)(uint16_t)>
bool onCode(Session*, Message& message)
{
    uint16_t code = 0;
    message >> code;
    (Chat_Set::getInstance()->*Method)(code);
    return true;
}

// Separate from onCode because this answer has a second field, which is read but not passed on.
bool onCanWhisper(Session*, Message& message)
{
    uint16_t code = 0;
    uint32_t value = 0;
    message >> code >> value;
    Chat_Set::getInstance()->Chat_Set_SC_CanWhisperChat_Ack(code);
    return true;
}

using namespace Proto;
using C = Chat_Set;

// Ties each incoming message id to its handler. The record type named in a row must match what the
// server sends under that id, since it decides how the bytes are read.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {SC_WORLDCHAT_BRD, onRecord<std::vector<PlayerChatInfo>, &C::Chat_Set_SC_WorldChat_Brd>},
    {SC_WHISPERCHAT_NTF, onRecord<P_SC_WhisperChat_Ntf, &C::Chat_Set_SC_WhisperChat_Ntf>},
    {SC_WHISPERCHAT_ACK, onRecord<P_SC_WhisperChat_Ack, &C::Chat_Set_SC_WhisperChat_Ack>},
    {SC_CANWHISPERCHAT_ACK, &onCanWhisper},
    {SC_PROPOSALSEND_ACK, &onCode<&C::Chat_Set_SC_ProposalSend_Ack>},
    {GC_SYSTEMBROADCAST_BRD, onRecord<P_GC_SystemBroadcast_Brd, &C::Chat_Set_GC_SystemBroadcast_Brd>},
    {GC_GMBROADCAST_BRD, onRecord<ChatContent, &C::Chat_Set_GC_GMBroadcast_Brd>},
};

} // namespace
