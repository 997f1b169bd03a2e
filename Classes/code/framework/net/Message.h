#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/stream/BufferStream.h"

namespace Tarvik {

// Largest packet: u16 total length, u16 id, payload.
constexpr size_t NETWORK_BUF_SIZE = 16384;
constexpr size_t MESSAGE_HEADER_SIZE = 4;
constexpr size_t MESSAGE_MAX_PAYLOAD = NETWORK_BUF_SIZE - MESSAGE_HEADER_SIZE;

// System message ids handled by the framework itself.
constexpr uint16_t MSG_SYS_PING_REQ = 0xFFFA;
constexpr uint16_t MSG_SYS_PING_ACK = 0xFFFB;
constexpr uint16_t MSG_PROTOCOL_VERSION_NTF = 0xFFFC;
constexpr uint16_t MSG_ID_NONE = 0xFFFF;

// One network packet in its own buffer, with a stream over its payload.
// Wire layout of the buffer: [0,2) total length incl. the 4-byte header,
// [2,4) message id, [4,length) payload. Both header words little-endian.
class Message : public BufferStream {
public:
    // All messages share one strategy: it never enlarges the buffer and
    // reports overruns as "Message[<id>] <text>".
    class ExceptionMethod : public BufferStream::ExceptionMethod {
    public:
        void onException(BufferStream& stream, const char* text) override;
    };
    static ExceptionMethod s_exceptionMethod;

    // Bytes in front of the packet buffer inside a Message object.
    static size_t calc_buff_offset();
    static const size_t MESSAGE_BUFF_OFFSET;

    Message();
    Message(const Message& other);
    Message& operator=(const Message& other);
    // A received packet: copies at most NETWORK_BUF_SIZE bytes and makes the
    // payload (as given by the packet's own length word) readable.
    Message(const void* packet, size_t length);
    void assign(const void* packet, size_t length);

    // Sets the id and empties the payload.
    Message& ID(uint16_t id);
    // Length word := 4 + payload bytes written.
    void updateSize();
    // Re-points the stream at this message's own payload; the stored length
    // (at most NETWORK_BUF_SIZE) decides how much is readable.
    void repair();

    uint16_t getID() const;
    // Total length from the length word, header included.
    uint16_t getSize() const;
    // The encoded packet: its first getSize() bytes.
    const char* getBuffer() const { return m_packet; }
    char* getBuffer() { return m_packet; }
    const char* getPayload() const { return m_packet + MESSAGE_HEADER_SIZE; }
    size_t getPayloadSize() const;

    // Writes a field or record, then updates the length word.
    template <typename T>
    Message& operator<<(const T& value)
    {
        static_cast<BufferStream&>(*this) << value;
        updateSize();
        return *this;
    }

private:
    void setWord(size_t at, uint16_t v);
    uint16_t getWord(size_t at) const;

    char m_packet[NETWORK_BUF_SIZE];
};

// Builds in out a message with the given id whose payload is first's payload
// followed by second's.
void transferMessageJoinMessage(Message& out, uint16_t id, const Message& first, const Message& second);

// Throws OutOfBoundException with the formatted text.
[[noreturn]] void throwMessageOutOfBoundException(const char* format, ...) TARVIK_PRINTF(1, 2);

} // namespace Tarvik
