#pragma once
// The gateway simulator's script: for each received message id (or the opening
// of a connection), the messages to send back, in order.
//
// Text form, one rule per line ('#' starts a comment):
//   on <id|open> -> <reply id> [field ...]
// Fields, written back to back into the reply's payload:
//   u8=N u16=N u32=N u64=N i8=N i16=N i32=N i64=N   integers, little-endian
//   str=TEXT or str="TEXT WITH BLANKS"               NUL-terminated text
//   hex=0a0b0c                                       raw bytes
// Ids and integers take decimal or 0x-prefixed hexadecimal.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gatewaysim {

struct Reply {
    uint16_t id = 0;
    std::vector<uint8_t> payload;
};

class Scenario {
public:
    // Replaces the rules; false with a reason (and its line) on the first bad line.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    void add(uint16_t onId, const Reply& reply) { m_replies[onId].push_back(reply); }
    void addOnOpen(const Reply& reply) { m_onOpen.push_back(reply); }
    const std::vector<Reply>* repliesTo(uint16_t id) const;
    const std::vector<Reply>& onOpen() const { return m_onOpen; }
    size_t ruleCount() const;

private:
    std::map<uint16_t, std::vector<Reply>> m_replies;
    std::vector<Reply> m_onOpen;
};

} // namespace gatewaysim
