#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/net/Message.h"

namespace Tarvik {

// Hands one packed message to the sender.
template <typename S>
void defaultVectorMessagePusher(S& sender, Message& message)
{
    sender.sendMessage(message);
}

// Sends a long list in messages of at most batchSize elements. The request
// record is the payload of each message; batch is the vector inside it that
// holds the elements of the message being filled (the request itself when
// the payload is just the vector). When packing a batch of two or more
// overflows the message, that batch is sent again one element per message;
// a single element that does not fit clears the batch and the error passes on.
template <typename T, typename S, typename C = std::vector<T>>
class VectorSender {
public:
    typedef void (*Pusher)(S& sender, Message& message);

    VectorSender(S& sender, uint16_t id, C& request, std::vector<T>& batch, size_t batchSize,
                 Pusher pusher = &defaultVectorMessagePusher<S>)
        : m_sender(sender), m_id(id), m_request(request), m_batch(batch), m_batchSize(batchSize ? batchSize : 1),
          m_pusher(pusher)
    {
        m_batch.clear();
    }

    void push(const T& element)
    {
        m_batch.push_back(element);
        if (m_batch.size() >= m_batchSize)
            sendBatch();
    }

    // Sends what is waiting; nothing when the batch is empty.
    void flush()
    {
        if (!m_batch.empty())
            sendBatch();
    }

private:
    void sendOne()
    {
        Message message;
        message.ID(m_id) << m_request;
        m_pusher(m_sender, message);
    }

    void sendBatch()
    {
        try {
            sendOne();
            m_batch.clear();
            return;
        } catch (const OutOfBoundException&) {
            if (m_batch.size() < 2) {
                m_batch.clear();
                throw;
            }
        }
        std::vector<T> pending;
        pending.swap(m_batch);
        for (const T& element : pending) {
            m_batch.assign(1, element);
            try {
                sendOne();
            } catch (const OutOfBoundException&) {
                m_batch.clear();
                throw;
            }
        }
        m_batch.clear();
    }

    S& m_sender;
    uint16_t m_id;
    C& m_request;
    std::vector<T>& m_batch;
    size_t m_batchSize;
    Pusher m_pusher;
};

// Sends elements through request's batch vector, batchSize per message.
template <typename T, typename S, typename C>
void sendVectorMessage(S& sender, uint16_t id, C& request, std::vector<T>& batch, const std::vector<T>& elements,
                       size_t batchSize, typename VectorSender<T, S, C>::Pusher pusher = &defaultVectorMessagePusher<S>)
{
    VectorSender<T, S, C> out(sender, id, request, batch, batchSize, pusher);
    for (const T& element : elements)
        out.push(element);
    out.flush();
}

// The payload of each message is just the vector of elements.
template <typename T, typename S>
void sendVectorMessage(S& sender, uint16_t id, const std::vector<T>& elements, size_t batchSize)
{
    std::vector<T> batch;
    sendVectorMessage(sender, id, batch, batch, elements, batchSize);
}

} // namespace Tarvik
