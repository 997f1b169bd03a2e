// The framed message: its id and length words, resetting and repairing the frame, and
// copying one message into another.
#include "framework/net/Message.h"

#include <algorithm>
#include <cstring>

namespace Tarvik {

Message::ExceptionMethod Message::s_exceptionMethod;

void Message::ExceptionMethod::onException(BufferStream& stream, const char* text)
{
    // Only messages use this strategy.
    const Message& message = static_cast<const Message&>(stream);
    throw OutOfBoundException("Message[%d] %s", static_cast<int>(message.getID()), text);
}

size_t Message::calc_buff_offset()
{
    // Measured on a live object rather than taken from a layout assumption.
    static const Message probe;
    return static_cast<size_t>(reinterpret_cast<const char*>(probe.getBuffer()) -
                               reinterpret_cast<const char*>(&probe));
}

const size_t Message::MESSAGE_BUFF_OFFSET = Message::calc_buff_offset();

Message::Message()
{
    setWord(0, MESSAGE_HEADER_SIZE);
    setWord(2, MSG_ID_NONE);
    repair();
}

Message::Message(const Message& other) : BufferStream()
{
    assign(other.m_packet, other.getSize());
}

Message& Message::operator=(const Message& other)
{
    if (this != &other)
        assign(other.m_packet, other.getSize());
    return *this;
}

Message::Message(const void* packet, size_t length) : BufferStream()
{
    assign(packet, length);
}

void Message::assign(const void* packet, size_t length)
{
    length = std::min(length, NETWORK_BUF_SIZE);
    if (length < MESSAGE_HEADER_SIZE) {
        // Too short to carry a header: an empty message of unknown id.
        setWord(0, MESSAGE_HEADER_SIZE);
        setWord(2, MSG_ID_NONE);
    } else {
        memmove(m_packet, packet, length);
        // Never claim more than was copied, nor less than the header.
        if (getWord(0) > length)
            setWord(0, static_cast<uint16_t>(length));
        else if (getWord(0) < MESSAGE_HEADER_SIZE)
            setWord(0, MESSAGE_HEADER_SIZE);
    }
    repair();
}

Message& Message::ID(uint16_t id)
{
    setWord(2, id);
    resetEmpty(m_packet + MESSAGE_HEADER_SIZE, m_packet + NETWORK_BUF_SIZE);
    updateSize();
    return *this;
}

void Message::updateSize()
{
    setWord(0, static_cast<uint16_t>(getWritePtr() - m_packet));
}

void Message::repair()
{
    resetEmpty(m_packet + MESSAGE_HEADER_SIZE, m_packet + NETWORK_BUF_SIZE);
    setExceptionMethod(&s_exceptionMethod);
    size_t length = std::min<size_t>(getWord(0), NETWORK_BUF_SIZE);
    if (length > MESSAGE_HEADER_SIZE)
        skipWrite(length - MESSAGE_HEADER_SIZE);
}

uint16_t Message::getID() const { return getWord(2); }

uint16_t Message::getSize() const { return getWord(0); }

size_t Message::getPayloadSize() const
{
    size_t length = getSize();
    return length > MESSAGE_HEADER_SIZE ? length - MESSAGE_HEADER_SIZE : 0;
}

void Message::setWord(size_t at, uint16_t v)
{
    m_packet[at] = static_cast<char>(v & 0xFF);
    m_packet[at + 1] = static_cast<char>(v >> 8);
}

uint16_t Message::getWord(size_t at) const
{
    return static_cast<uint16_t>(static_cast<uint8_t>(m_packet[at]) | (static_cast<uint8_t>(m_packet[at + 1]) << 8));
}

void transferMessageJoinMessage(Message& out, uint16_t id, const Message& first, const Message& second)
{
    size_t joined = first.getSize() + second.getPayloadSize();
    if (joined > NETWORK_BUF_SIZE - 1)
        throw OutOfBoundException("[ID:%d] Transfer Message::OUTPUT_SZIE(%d) > NETWORK_BUF_SIZE",
                                  static_cast<int>(out.getID()), static_cast<int>(joined));
    // first or second may be out itself: copy the payloads aside first.
    Message a(first);
    Message b(second);
    out.ID(id);
    out.writeData(a.getPayload(), a.getPayloadSize());
    out.writeData(b.getPayload(), b.getPayloadSize());
    out.updateSize();
}

void throwMessageOutOfBoundException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatExceptionText(format, args);
    va_end(args);
    throw OutOfBoundException("%s", text.c_str());
}

} // namespace Tarvik
