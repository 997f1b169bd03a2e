// Running a message through its strategy's stages on two stack work messages, reusing
// cached stage outputs, and handing the result on.
#include "framework/transform/MessageTransStrategyOwner.h"

#include "framework/stream/Exceptions.h"

namespace CodeTrans {

namespace {

// Runs stages [first, last) over the id and payload of `in`; the result is left in
// one of the two work messages, whose length word and stream are set from it.
template <class Stage, class Call>
Tarvik::Message& runStages(const std::vector<Stage*>& stages, size_t first, size_t last, const Tarvik::Message& in,
                           Tarvik::Message (&work)[2], const char* failure, Call call) {
    // The first 2 bytes of a packet are its length word, and stages work only on what follows. A
    // 10-byte packet gives them 8 bytes.
    const uint8_t* input = reinterpret_cast<const uint8_t*>(in.getBuffer()) + 2;
    int length = int(in.getSize()) - 2;
    Tarvik::Message* out = &work[0];
    for (size_t i = first; i < last; ++i) {
        // The two work messages take turns, so a stage does not write over its own input: the
        // first stage fills work[0], the second reads that and fills work[1], the third returns to
        // work[0]. For the same reason `in` must not be work[0].
        out = &work[(i - first) % 2];
        uint8_t* output = reinterpret_cast<uint8_t*>(out->getBuffer()) + 2;
        // A packet shorter than its length word fails here without the stage being called. The
        // number in the exception is the stage's position in the whole chain, also when `first` is
        // above 0.
        int result = length < 0 ? -1 : call(stages[i], input, length, output, STAGE_OUTPUT_CAPACITY);
        if (result < 0) throw Tarvik::OutOfBoundException(failure, int(i));
        input = output;
        length = result;
    }
    // An empty range still copies the packet into work[0], so the caller gets a message it may
    // change without touching `in`.
    if (first >= last) {
        out->assign(in.getBuffer(), in.getSize());
        return *out;
    }
    char* packet = out->getBuffer();
    // The total counts the length word itself, and a stage that keeps to its capacity makes it
    // 16384 at most, which fits 16 bits. A length of 300 gives 302, written low byte first as 2E
    // 01.
    uint16_t total = uint16_t(length + 2);
    packet[0] = char(total & 0xFF);
    packet[1] = char(total >> 8);
    // Has to follow the two writes above, because the message is set up again from its new length
    // word.
    out->repair();
    return *out;
}

const char* const kSendFailure = "MessageTransStrategyOwner::sendMessage(index:%d) < 0";

int encodeStage(MessageTransImplementEncryptor* s, const uint8_t* in, int n, uint8_t* o, int cap) {
    return s->doEncode(in, n, o, cap);
}

} // namespace

// Strategies are not owned here, only released so that another owner can attach them. An attached
// strategy must therefore outlive this object or be taken out first by a reset with null.
MessageTransStrategyOwner::~MessageTransStrategyOwner() {
    if (m_encryptor) m_encryptor->detachOwner(this);
    if (m_decryptor) m_decryptor->detachOwner(this);
}

bool MessageTransStrategyOwner::doSendMessage(const Tarvik::Message& message) {
    // Without an encryptor the caller's own message goes straight to the exit, and onMsgEncoded is
    // not called.
    if (!m_encryptor) return sendMessageEncrypted(const_cast<Tarvik::Message&>(message));
    const std::vector<MessageTransImplementEncryptor*>& stages = m_encryptor->getStages();
    Tarvik::Message work[2];
    Tarvik::Message& out = runStages(stages, 0, stages.size(), message, work, kSendFailure, encodeStage);
    onMsgEncoded(out);
    // The result lives in `work` on this stack, so it is valid only until this call returns.
    return m_encryptor->sendMessageEncrypted(out);
}

bool MessageTransStrategyOwner::doSendMessage(MessageTransCompleteCache& cache) {
    if (!m_encryptor) return sendMessageEncrypted(const_cast<Tarvik::Message&>(cache.getMessage()));
    const std::vector<MessageTransImplementEncryptor*>& stages = m_encryptor->getStages();
    const Tarvik::Message* input = &cache.getMessage();
    // The list moves down with the chain: a node's sub-caches hold what the next stage made from
    // that node's output, so results built on different inputs stay apart.
    MessageTransCacheNodeList* list = &cache.subCaches();
    Tarvik::Message work[2];
    size_t first = 0;
    // Cached stages: reuse their output, or encode once into a new node. A pool at its
    // ceiling leaves the rest of the chain uncached.
    for (; first < stages.size(); ++first) {
        const MessageTransCompleteValidator* validator = stages[first]->getCacheValidator();
        // The first stage without a validator ends the cached part, even if a later one has a
        // validator, since that later stage's input was made for this owner alone. With
        // [dictionary with validator, mask without], the dictionary output is shared and the mask
        // runs for each send.
        if (validator == nullptr) break;
        MessageTransCacheNode* node = list->getSubCache(*validator);
        if (node == nullptr) {
            node = list->createSubCache(*validator);
            if (node == nullptr) break;
            try {
                node->message = runStages(stages, first, first + 1, *input, work, kSendFailure, encodeStage);
            } catch (const Tarvik::OutOfBoundException&) {
                list->releaseSubCache(*validator); // never keep a result that was not made
                throw;
            }
        }
        input = &node->message;
        list = &node->subCaches;
    }
    // If each stage was cached, the range is empty and the node's message is copied to work[0], so
    // a change made in onMsgEncoded does not reach the cache.
    Tarvik::Message& out = runStages(stages, first, stages.size(), *input, work, kSendFailure, encodeStage);
    onMsgEncoded(out);
    return m_encryptor->sendMessageEncrypted(out);
}

bool MessageTransStrategyOwner::doParseMessage(const Tarvik::Message& message) {
    if (!m_decryptor) return parseMessageDecrypted(const_cast<Tarvik::Message&>(message));
    Tarvik::Message work[2];
    const std::vector<MessageTransImplementDecryptor*>& stages = m_decryptor->getStages();
    // Decoding also runs from index 0 upwards, so the decryptor's list must already be in undoing
    // order: [MaskKey, MaskDes] undoes [MaskDes, MaskKey].
    Tarvik::Message& out = runStages(
        stages, 0, stages.size(), message, work, "MessageTransStrategyOwner::parseMessage(index:%d) < 0",
        [](MessageTransImplementDecryptor* s, const uint8_t* in, int n, uint8_t* o, int cap) {
            return s->doDecode(in, n, o, cap);
        });
    onMsgDecoded(out);
    return m_decryptor->parseMessageDecrypted(out);
}

void MessageTransStrategyOwner::open() {
    if (m_encryptor) m_encryptor->open();
    if (m_decryptor) m_decryptor->open();
}

void MessageTransStrategyOwner::close() {
    if (m_encryptor) m_encryptor->close();
    if (m_decryptor) m_decryptor->close();
}

void MessageTransStrategyOwner::routine() {
    if (m_encryptor) m_encryptor->routine();
    if (m_decryptor) m_decryptor->routine();
}

bool MessageTransStrategyOwner::resetEncryptor(MessageTransStrategyEncryptor* strategy) {
    // Both refusals come before any change, so a false return leaves the current strategy
    // attached.
    if (m_opened) return false;
    if (strategy && strategy->getOwner() && strategy->getOwner() != this) return false;
    // The old strategy is detached first, which also makes passing the same strategy again work:
    // its owner is null by then and the attach below sets it anew. Null just empties the slot.
    if (m_encryptor) m_encryptor->detachOwner(this);
    m_encryptor = strategy;
    if (strategy && strategy->getOwner() != this) strategy->attachOwner(this);
    return true;
}

bool MessageTransStrategyOwner::resetDecryptor(MessageTransStrategyDecryptor* strategy) {
    if (m_opened) return false;
    if (strategy && strategy->getOwner() && strategy->getOwner() != this) return false;
    // Same order as in resetEncryptor: detach, store, then attach if the strategy does not yet
    // point here.
    if (m_decryptor) m_decryptor->detachOwner(this);
    m_decryptor = strategy;
    if (strategy && strategy->getOwner() != this) strategy->attachOwner(this);
    return true;
}

} // namespace CodeTrans
