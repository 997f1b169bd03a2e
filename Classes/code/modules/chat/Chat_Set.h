#pragma once
// Chat lines to the world, guild and whisper channels: the last 40 lines per
// channel after masking forbidden words, the operators' broadcasts and system
// notices, and the check that refuses a line repeated too often.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "framework/text/ChatText.h"

namespace Proto {
struct PlayerChatInfo {
    uint32_t playerId = 0;
    Tarvik::String<48> nickname;
    uint16_t value = 0;
    ChatContent content;
};
struct P_SC_WhisperChat_Ntf {
    uint32_t sender = 0;
    ChatContent content;
};
struct P_SC_WhisperChat_Ack {
    uint16_t code = 0;
    uint32_t target = 0;
    ChatContent content;
};
struct P_GC_SystemBroadcast_Brd {
    Tarvik::String<192> text;
    uint32_t broadcastId = 0;
};
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, PlayerChatInfo& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_WhisperChat_Ntf& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_WhisperChat_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_SystemBroadcast_Brd& v);
} // namespace Proto

struct ChatInfo {
    uint32_t playerId = 0;
    std::string nickname;
    uint16_t value = 0;
    Proto::ChatContent content;
    int32_t kind = 0; // 0 world line, 2 whisper, 4 operator broadcast
    int32_t zero = 0;
    uint8_t self = 0; // sent by this player
};
typedef std::vector<ChatInfo> ChatItemInfo;

class Chat_Set : public Tarvik::Singleton<Chat_Set> {
public:
    enum CHATTYPE { WORLD = 0, GUILD = 1, WHISPER = 2 };
    static constexpr size_t MAX_SEND_TEXT = 120;
    static constexpr size_t MAX_LINES = 40;

    void init();

    // Texts over 120 bytes and unknown types send nothing.
    void Chat_Set_SendChatMessage(int type, uint32_t target, int ignored, const std::string& text);
    // 0 when the line may be sent, -1 when it is refused as repeated.
    int Chat_Set_CheckSelfChat(const std::string& text);
    void Chat_Set_IsPlayerOnline(uint32_t id);
    void Chat_Set_CS_ProposalSend_Req(const std::string& text);
    // True when any word of the mask-word table occurs in the text.
    bool Chat_Set_IsHaveMaskWord(const std::string& text) const;
    // out = text with the first occurrence of each table word replaced by
    // "***" (rows in ascending id order); true when anything was replaced.
    bool Chat_Set_MaskWord(const std::string& text, std::string& out) const;

    int Chat_Set_getAllChatItemNum(int channel) const;
    void Chat_Set_getChatItemInfo(int channel, int index, std::vector<Tarvik::TinyBinary>& out) const;
    void Chat_Set_getChatContents(std::vector<std::string>& out) const;
    void Chat_Set_getNoticeString(std::vector<std::string>& out) const;
    int32_t Chat_Set_getNoticeType() const { return m_noticeKind; }
    uint16_t getNewLines() const { return m_newLines; }

    void Chat_Set_SC_WorldChat_Brd(const std::vector<Proto::PlayerChatInfo>& lines);
    void Chat_Set_SC_WhisperChat_Ntf(const Proto::P_SC_WhisperChat_Ntf& ntf);
    void Chat_Set_SC_WhisperChat_Ack(const Proto::P_SC_WhisperChat_Ack& ack);
    void Chat_Set_SC_CanWhisperChat_Ack(uint16_t code);
    void Chat_Set_SC_ProposalSend_Ack(uint16_t code);
    void Chat_Set_GC_SystemBroadcast_Brd(const Proto::P_GC_SystemBroadcast_Brd& brd);
    void Chat_Set_GC_GMBroadcast_Brd(const Proto::ChatContent& content);

private:
    Proto::ChatContent masked(const Proto::ChatContent& content) const;
    void append(int channel, const ChatInfo& line);
    bool whisperLine(uint32_t player, const Proto::ChatContent& content, bool self);

    std::map<int, ChatItemInfo> m_channels;
    uint16_t m_newLines = 0;
    std::vector<std::string> m_operatorTexts;
    std::vector<std::string> m_notice;
    int32_t m_noticeKind = 0;
    std::string m_lastText;
    int32_t m_repeatWindow = 180;
    int32_t m_repeatCount = 0;
    int32_t m_windowStart = 0;
};
