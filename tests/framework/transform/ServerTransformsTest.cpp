/*
 * Runs messages through the dictionary, mask and random-key DES stages and through the broadcast
 * cache, comparing what the receiver parses with what was sent. A sending and a receiving owner
 * are built from the same key bytes; masked frames have to be decoded in the order they were sent,
 * because both key streams move on with each frame. Compression likewise needs the same dictionary
 * installed on both sides between the same two messages. The cache tests share a static encode
 * counter and a process-wide node pool, so they reset the one and give back what they take from
 * the other. The last test feeds random frames to two decoders and accepts no exception but the
 * transform one.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include "dictionary/DictionaryCorpus.h"
#include "framework/service/Settings.h"
#include "framework/stream/Exceptions.h"
#include "framework/transform/GatewayVariableDictionaryStrategy.h"
#include "framework/transform/MessageTransCache.h"
#include "framework/transform/RandomDes.h"
#include "log/LogCapture.h"
#include "net/support/Loopback.h"
#include "transform/support/TransformSupport.h"

using namespace CodeTrans;
using Tarvik::Message;
using namespace transformtest;

namespace {

// Built on the first call and kept until the process ends, so pointers into it stay valid for any
// strategy that holds them, whatever the order of static destruction.
const dictionarytest::LearnedDictionary& learned() {
    static const dictionarytest::LearnedDictionary* dictionary = new dictionarytest::LearnedDictionary;
    return *dictionary;
}

// Carries only pointers into the shared dictionary, so copies are cheap and the strategies they
// are installed in use the same data.
TransDictionary transDictionary() {
    TransDictionary d;
    d.tree = &learned().tree;
    d.entry = &learned().entry;
    return d;
}

// A message from the corpus, or random bytes, with a random id.
Message randomMessage(std::mt19937& random, const std::vector<Bytes>& corpus) {
    Bytes payload;
    // An odd draw takes a corpus message, an even one random bytes. The random payload has 0 to
    // 399 bytes, so empty messages occur too.
    if (random() % 2) {
        payload = corpus[random() % corpus.size()];
    } else {
        payload.resize(random() % 400);
        for (uint8_t& b : payload) b = uint8_t(random());
    }
    return makeMessage(uint16_t(300 + random() % 200), payload);
}

// Strategies are plugged in by pointer with resetEncryptor and resetDecryptor. The tests unplug
// them again with nullptr while the strategy objects still exist.
class PlainOwner : public Recorder<MessageTransStrategyOwner> {};

TEST(DictionaryStageTest, WithoutADictionaryTheStagesCopy) {
    CompressDictEncryptor encoder;
    CompressDictDecryptor decoder;
    uint8_t in[5] = {1, 2, 3, 4, 5}, out[8];
    EXPECT_EQ(encoder.encoding(in, 5, out, 8), 5);
    EXPECT_EQ(std::memcmp(in, out, 5), 0);
    // Five bytes do not fit in a room of 4, which gives -1 and not a shortened copy. A room of
    // exactly 5 is enough, as the last check shows.
    EXPECT_EQ(encoder.encoding(in, 5, out, 4), -1);
    EXPECT_EQ(decoder.decoding(in, -1, out, 8), -1);
    EXPECT_EQ(decoder.decoding(in, 5, out, 5), 5);
}

TEST(DictionaryStageTest, TheDictMaskPairRoundTripsInProcess) {
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    Keys keys(4);
    // Both sides take the same key half and length, which makes their XOR streams equal byte for
    // byte.
    MessageStrategy_DictMask_Encryptor encryptor(keys.g2c, GateWayMaskKey::G2C_LENGTH);
    MessageStrategy_DictMask_Decryptor decryptor(keys.g2c, GateWayMaskKey::G2C_LENGTH);
    PlainOwner sender, receiver;
    ASSERT_TRUE(sender.resetEncryptor(&encryptor));
    ASSERT_TRUE(receiver.resetDecryptor(&decryptor));
    std::mt19937 random(8);
    // Both rounds use the same strategy pair without a reset, so the mask streams run on from the
    // first round into the second. This shows that a dictionary can be added in mid-stream if both
    // sides get it between the same two messages.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            encryptor.installDictionary(transDictionary());
            decryptor.installDictionary(transDictionary());
        }
        size_t plainBytes = 0, wireBytes = 0;
        for (int i = 0; i < 100; ++i) {
            Message m = makeMessage(400, corpus[random() % corpus.size()]);
            sender.doSendMessage(m);
            receiver.doParseMessage(Message(sender.sent.back().data(), sender.sent.back().size()));
            ASSERT_EQ(receiver.parsed.back(), packetOf(m));
            // Summed over 100 messages, so a single message that does not shrink cannot fail the
            // comparison.
            plainBytes += m.getSize();
            wireBytes += sender.sent.back().size();
        }
        if (round == 0) EXPECT_EQ(wireBytes, plainBytes); // XOR only
        else EXPECT_LT(wireBytes, plainBytes);
    }
    sender.resetEncryptor(nullptr);
    receiver.resetDecryptor(nullptr);
}

// One end of a real loopback TCP connection: frames go out whole on the socket, and
// frames read back are decoded in arrival order.
template <class Owner>
class SocketEnd : public Owner {
public:
    using Owner::Owner;
    // The test sets this for each connection; SocketEnd itself neither opens nor closes the
    // socket.
    int fd = -1;
    std::vector<Bytes> decoded;
    bool sendMessageEncrypted(Message& m) override {
        size_t n = m.getSize();
        // A partial write counts as failure, because the rest is not sent again. MSG_NOSIGNAL
        // turns a closed peer into an error return, where the default would be a SIGPIPE that ends
        // the process.
        return ::send(fd, m.getBuffer(), n, MSG_NOSIGNAL) == ssize_t(n);
    }
    bool parseMessageDecrypted(Message& m) override {
        decoded.push_back(packetOf(m));
        return true;
    }
    // Reads and decodes one frame (waits on the socket, never sleeps).
    bool receiveOne() {
        uint8_t head[2];
        if (!readAll(head, 2)) return false;
        // The length is little-endian and includes its own two bytes: a head of 2C 01 means 300,
        // so 298 more bytes are read.
        size_t length = size_t(head[0] | (head[1] << 8));
        Bytes frame(head, head + 2);
        frame.resize(length);
        // The test for less than 2 has to come first: length is unsigned, and length - 2 would
        // wrap round to a huge count.
        if (length < 2 || !readAll(frame.data() + 2, length - 2)) return false;
        this->doParseMessage(Message(frame.data(), frame.size()));
        return true;
    }

private:
    // TCP may hand over a frame in pieces, so this loops until n bytes have arrived. Each wait
    // ends after 5 seconds, and a timeout, an error or a closed connection gives false, so a lost
    // frame fails the test without hanging it.
    bool readAll(uint8_t* at, size_t n) {
        while (n > 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            ssize_t got = ::recv(fd, at, n, 0);
            if (got <= 0) return false;
            at += got;
            n -= size_t(got);
        }
        return true;
    }
};

TEST(DictionaryStageTest, BothEndsOfALoopbackLinkExchangeMessagesWithADictionary) {
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    Keys keys(5);
    SocketEnd<GatewayServerTransOwner> gateway(keys.c2g, keys.g2c);
    SocketEnd<GatewayMessageTransOwner> client(keys.c2g, keys.g2c);
    std::mt19937 random(17);
    // The same two owners serve both connections. The second one shows that state of the first,
    // such as key positions and dictionaries, does not leak into a new link.
    for (int connection = 0; connection < 2; ++connection) {
        nettest::TcpPair pair;
        gateway.fd = pair.local;
        client.fd = pair.peer;
        gateway.open();
        client.open();
        EXPECT_FALSE(gateway.strategy().m_sender.hasDictionary()); // a new link starts without one
        EXPECT_FALSE(client.strategy().m_receiver.hasDictionary());
        // Only the direction from gateway to client gets a dictionary; no test step installs one
        // for the way back.
        gateway.strategy().m_sender.installDictionary(transDictionary());
        client.strategy().m_receiver.installDictionary(transDictionary());
        std::vector<Bytes> toClient, toGateway;
        gateway.decoded.clear();
        client.decoded.clear();
        for (int i = 0; i < 200; ++i) {
            Message m = randomMessage(random, corpus);
            if (i % 2 == 0) {
                // The expected packet is taken before the send, so the comparison does not depend
                // on what sending does to the message.
                toClient.push_back(packetOf(m));
                ASSERT_TRUE(gateway.doSendMessage(m));
                // Each frame is read before the next one is sent, so at most one frame waits in
                // the socket buffers and one thread can play both ends.
                ASSERT_TRUE(client.receiveOne());
            } else {
                toGateway.push_back(packetOf(m));
                ASSERT_TRUE(client.doSendMessage(m));
                ASSERT_TRUE(gateway.receiveOne());
            }
        }
        EXPECT_EQ(client.decoded, toClient);
        EXPECT_EQ(gateway.decoded, toGateway);
        gateway.close();
        client.close();
        EXPECT_FALSE(gateway.strategy().m_sender.hasDictionary());
        EXPECT_FALSE(client.strategy().m_receiver.hasDictionary());
    }
}

// The bytes run from 0x30 to 0x99 in steps of 7, all different, so a table read at a wrong offset
// shows up as a wrong key.
RandomDesTable testTable() {
    RandomDesTable table;
    for (int i = 0; i < RandomDesTable::LENGTH; ++i) table.bytes[i] = uint8_t(0x30 + i * 7);
    return table;
}

TEST(RandomDesTest, HeadLayoutAndRoundTrip) {
    srand48(3);
    RandomDesTable table = testTable();
    RandomDesEncryptor encoder(table);
    RandomDesDecryptor decoder(table);
    encoder.reset(5);
    // 21 % 16 = 5, the encoder's own offset, so both sides begin at the same table byte.
    decoder.reset(21); // offsets wrap at 16
    const char* text = "random key per packet";
    int n = int(strlen(text));
    uint8_t wire[128], back[128];
    int written = encoder.encoding(reinterpret_cast<const uint8_t*>(text), n, wire, sizeof wire);
    // The head takes 32 bytes, and the 21 text bytes are rounded up to three DES blocks, 24 bytes.
    ASSERT_EQ(written, 32 + 24);
    // Reads a little-endian number from the head. The head holds the masked IV and key in bytes 0
    // to 15, the IV in clear in 16 to 23, the plain length at 24 and the cipher length at 28; the
    // cipher text starts at 32.
    auto u32 = [&](int at) { return uint32_t(wire[at] | wire[at + 1] << 8 | wire[at + 2] << 16 | wire[at + 3] << 24); };
    EXPECT_EQ(u32(24), uint32_t(n));
    EXPECT_EQ(u32(28), 24u);
    uint8_t ivKey[16];
    // Takes the table mask off again. Byte 0 was masked with table byte 5, and byte 11 with table
    // byte (5 + 11) % 16 = 0.
    for (int i = 0; i < 16; ++i) ivKey[i] = uint8_t(wire[i] ^ table.bytes[(5 + i) % 16]);
    EXPECT_EQ(std::memcmp(wire + 16, ivKey, 8), 0); // the IV actually used
    uint8_t cipher[24];
    // Encrypting the text again with the recovered key must give the bytes on the wire, which
    // proves that the head carries the key in use.
    EXPECT_EQ(Encode(ivKey, reinterpret_cast<const uint8_t*>(text), n, cipher), 24);
    EXPECT_EQ(std::memcmp(wire + 32, cipher, 24), 0);
    ASSERT_EQ(decoder.decoding(wire, written, back, sizeof back), n);
    EXPECT_EQ(std::string(back, back + n), text);
    EXPECT_EQ(decoder.decoding(wire, written, back, 10), -1); // capacity too small
    // Refused: input + 38 reaches the capacity.
    EXPECT_EQ(encoder.encoding(reinterpret_cast<const uint8_t*>(text), n, wire, n + 38), 0);
    // A plain length of 21 needs 24 cipher bytes, and 16 are offered.
    EXPECT_EQ(Decode(ivKey, cipher, 16, n, back), -1); // cipher length not the rounded plain length
}

TEST(RandomDesTest, EachDecodingFailureHasItsText) {
    srand48(4);
    RandomDesTable table = testTable();
    RandomDesEncryptor encoder(table);
    RandomDesDecryptor decoder(table);
    uint8_t plain[40];
    for (int i = 0; i < 40; ++i) plain[i] = uint8_t(i);
    uint8_t good[128], back[128];
    int n = encoder.encoding(plain, 40, good, sizeof good);
    // 40 bytes are already five whole blocks, so the frame is 32 + 40 bytes with no rounding.
    ASSERT_EQ(n, 72);
    // Copies the good frame and overwrites only the two little-endian lengths, so the rest of each
    // case stays valid and the failure comes from the lengths alone.
    auto withLengths = [&](uint32_t plainLength, uint32_t cipherLength) {
        Bytes wire(good, good + n);
        for (int i = 0; i < 4; ++i) {
            wire[size_t(24 + i)] = uint8_t(plainLength >> (8 * i));
            wire[size_t(28 + i)] = uint8_t(cipherLength >> (8 * i));
        }
        return wire;
    };
    struct Case {
        Bytes wire;
        std::string text;
    };
    // In turn: 20 bytes are 12 short of the head. 48 cipher bytes are claimed where 40 follow. A
    // plain length of 41 exceeds its cipher length of 40. Lengths with the top bit set read as the
    // negative numbers -16 and -8. 36 is not a whole number of 8-byte blocks. 40 is, but 20 plain
    // bytes need only 24.
    const Case cases[] = {
        {Bytes(good, good + 20), "MessageTransStrategyEncode::data_len(-12) < 0"},
        {withLengths(40, 48), "DesDecryptor::in.realsize:40,in.EncryptedData.size:48"},
        {withLengths(41, 40), "DesDecryptor::in.realsize:41,in.EncryptedData.size:40"},
        {withLengths(0xFFFFFFF0u, 0xFFFFFFF8u), "DesDecryptor::in.realsize:-16,in.EncryptedData.size:-8"},
        {withLengths(30, 36), "DesDecryptor::Decode error!"},
        {withLengths(20, 40), "DesDecryptor::Decode releasize error!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { decoder.decoding(c.wire.data(), int(c.wire.size()), back, sizeof back); }), c.text);
}

TEST(RandomDesTest, ARefusedEncodeIsTheSendErrorAndNothingIsSent) {
    RandomDesTable table = testTable();
    RandomDesMessageStrategyEncryptor stage(table);
    // A strategy with a single stage, so the index 0 in the expected error text is that stage's
    // place in m_stages. It only points to the stage, which must outlive it.
    struct OneStage : MessageTransStrategyEncryptor {
        explicit OneStage(MessageTransImplementEncryptor* s) { m_stages = {s}; }
    } strategy(&stage);
    PlainOwner owner;
    ASSERT_TRUE(owner.resetEncryptor(&strategy));
    Message big = makeMessage(500, Bytes(16350, 7)); // + 38 reaches the stage's room
    EXPECT_EQ(failureOf([&] { owner.doSendMessage(big); }), "MessageTransStrategyOwner::sendMessage(index:0) < 0");
    EXPECT_TRUE(owner.sent.empty());
    // A smaller message goes through afterwards, so the refusal does not block the owner.
    owner.doSendMessage(makeMessage(500, Bytes(100, 7)));
    EXPECT_EQ(owner.sent.size(), 1u);
    owner.resetEncryptor(nullptr);
}

TEST(RandomDesTest, TheTableComesFromItsDeploymentFile) {
    LogCapture capture;
    std::string path = capture.dir() + "/random-des.table";
    // Settings are shared by the whole process. The entry is removed near the end, both for later
    // tests and to let the default path be checked.
    Tarvik::Settings::instance().set("randomDesTableFile", path);
    RandomDesTable table;
    std::string error;
    EXPECT_FALSE(table.loadFromSettings(error));
    EXPECT_EQ(error, "random DES table file " + path + " cannot be opened");
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next line loads it. The later write truncates the file first, leaving exactly 16
    // bytes.
    std::ofstream(path, std::ios::binary) << "too short";
    EXPECT_EQ(RandomDesMessageStrategyEncryptor::fromSettings(error), nullptr);
    EXPECT_EQ(error, "random DES table file " + path + " holds 9 bytes, expected 16");
    std::ofstream(path, std::ios::binary) << "0123456789abcdef";
    EXPECT_NE(RandomDesMessageStrategyDecryptor::fromSettings(error), nullptr);
    EXPECT_TRUE(table.loadFromSettings(error));
    EXPECT_EQ(table.bytes[15], 'f');
    Tarvik::Settings::instance().remove("randomDesTableFile");
    // 23 is the length of the expected ending; only the ending is compared, as the folder in front
    // of it can differ.
    EXPECT_EQ(RandomDesTable::filePath().substr(RandomDesTable::filePath().size() - 23), "config/random-des.table");
}

// The broadcast chain [dictionary (validator), MaskKey], counting the dictionary encodes.
struct CountingDictStage : CompressDictMessageStrategyEncryptor {
    // One counter for all chains, so a test sets it to 0 just before the sends it wants to count.
    static int encodes;
    int doEncode(const uint8_t* in, int n, uint8_t* out, int capacity) override {
        ++encodes;
        return CompressDictMessageStrategyEncryptor::doEncode(in, n, out, capacity);
    }
};
int CountingDictStage::encodes = 0;

// The dictionary stage comes first because its output is the same for each owner and can be
// cached; the mask depends on the owner's key and has to run after it. m_stages points to members
// of the same object, so a chain must stay where it was built.
struct BroadcastChain : MessageTransStrategyEncryptor {
    BroadcastChain(const uint8_t* key, int length, const MessageTransCompleteValidator* validator)
        : maskKey(key, length), mask(&maskKey) {
        dict.impl().setDictionary(&learned().tree);
        dict.setCacheValidator(validator);
        m_stages = {&dict, &mask};
    }
    // Declared before mask, whose constructor takes its address; members are built in order of
    // declaration.
    MaskKeySourced maskKey;
    CountingDictStage dict;
    MaskKeyMessageStrategyEncryptor mask;
};

// One sender with its matching receiver, both on the same key and dictionary. The owners keep
// pointers to the chain and to the decryptor member, so a peer must not be copied or moved.
struct BroadcastPeer {
    std::unique_ptr<BroadcastChain> chain;
    PlainOwner owner;
    MessageStrategy_DictMask_Decryptor decryptor;
    PlainOwner receiver;
    BroadcastPeer(const uint8_t* key, int length, const MessageTransCompleteValidator* validator)
        : chain(new BroadcastChain(key, length, validator)), decryptor(key, length) {
        owner.resetEncryptor(chain.get());
        decryptor.installDictionary(transDictionary());
        receiver.resetDecryptor(&decryptor);
    }
    // Unplugs both strategies in the destructor body, before any member is destroyed.
    ~BroadcastPeer() {
        owner.resetEncryptor(nullptr);
        receiver.resetDecryptor(nullptr);
    }
    // Decodes the newest sent frame. Call it once per send, since the receiver's mask stream moves
    // on with each frame it parses.
    Bytes deliver() {
        receiver.doParseMessage(Message(owner.sent.back().data(), owner.sent.back().size()));
        return receiver.parsed.back();
    }
};

TEST(TransformCacheTest, ABroadcastEncodesTheDictionaryOnceAndMasksPerOwner) {
    MessageTransCompleteValidator validator;
    ASSERT_TRUE(validator.create());
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    Keys a(11), b(12), c(13);
    BroadcastPeer peers[3] = {{a.g2c, 695, &validator}, {b.g2c, 695, &validator}, {c.g2c, 695, &validator}};
    Message m = makeMessage(700, corpus[3]);
    MessageTransCompleteCache cache(m);
    CountingDictStage::encodes = 0;
    // The three owners share one cache: the first send encodes and stores the dictionary result,
    // and the other two reuse it.
    for (BroadcastPeer& peer : peers) ASSERT_TRUE(peer.owner.doSendMessage(cache));
    EXPECT_EQ(CountingDictStage::encodes, 1);
    for (BroadcastPeer& peer : peers) {
        // The two length bytes are not masked, so a fresh key stream has moved by the frame size
        // less 2.
        EXPECT_EQ(peer.chain->maskKey.position(), int(peer.owner.sent.back().size()) - 2); // each XOR ran
        EXPECT_EQ(peer.deliver(), packetOf(m));
    }
    EXPECT_NE(peers[0].owner.sent.back(), peers[1].owner.sent.back()); // their own key streams
    EXPECT_NE(cache.subCaches().getSubCache(validator), nullptr);

    // A destroyed and recreated validator has the same id and a new serial: a miss.
    uint16_t id = validator.getId();
    {
        std::unique_ptr<MessageTransCompleteValidator> gone(new MessageTransCompleteValidator);
        ASSERT_TRUE(gone->create());
        uint16_t goneId = gone->getId();
        MessageTransCompleteCache other(m);
        BroadcastPeer peer(a.g2c, 695, gone.get());
        peer.owner.doSendMessage(other);
        gone.reset(new MessageTransCompleteValidator); // the old one gives its id back first
        // The id is drawn here and not in the constructor, so the one given back by the old
        // validator is free again.
        ASSERT_TRUE(gone->create());
        EXPECT_EQ(gone->getId(), goneId);
        // The stage still points to the destroyed validator and must be given the new one before
        // the next send.
        peer.chain->dict.setCacheValidator(gone.get());
        EXPECT_EQ(other.subCaches().getSubCache(*gone), nullptr);
        CountingDictStage::encodes = 0;
        peer.owner.doSendMessage(other);
        EXPECT_EQ(CountingDictStage::encodes, 1);
    }
    EXPECT_EQ(validator.getId(), id);
    size_t inUse = messageTransCacheNodePool().inUse();
    EXPECT_GT(inUse, 0u);
    cache.subCaches().releaseSubCaches();
    // The cache holds one entry, for one validator, so releasing it returns exactly one node.
    EXPECT_EQ(messageTransCacheNodePool().inUse(), inUse - 1);
    EXPECT_EQ(cache.subCaches().getSubCache(validator), nullptr);
}

TEST(TransformCacheTest, TheBankHoldsTwoHundredFiftySixValidators) {
    std::vector<std::unique_ptr<MessageTransCompleteValidator>> validators;
    int made = 0;
    // One more than the bank holds. The count of 256 also needs an empty bank at the start, so no
    // other test may leave a validator alive.
    for (int i = 0; i < 257; ++i) {
        validators.emplace_back(new MessageTransCompleteValidator);
        if (validators.back()->create()) ++made;
    }
    EXPECT_EQ(made, 256);
    EXPECT_EQ(validators.back()->getId(), MessageTransCompleteValidator::NONE);
    // Ids were handed out from 0 upwards, so the element at index 7 holds id 7, and destroying it
    // frees the only id to be had.
    validators.erase(validators.begin() + 7);
    MessageTransCompleteValidator reused;
    EXPECT_TRUE(reused.create());
    EXPECT_EQ(reused.getId(), 7);
}

TEST(TransformCacheTest, APoolAtItsCeilingSendsUncached) {
    MessageTransCompleteValidator validator;
    ASSERT_TRUE(validator.create());
    MessageTransCacheNodePool& pool = messageTransCacheNodePool();
    // Takes nodes until the pool gives null: 20 blocks with 200 nodes, or 10 to a block.
    std::vector<MessageTransCacheNode*> taken;
    while (MessageTransCacheNode* node = pool.alloc()) taken.push_back(node);
    EXPECT_EQ(pool.blockCount(), 20u);
    EXPECT_EQ(pool.inUse(), 200u);
    Keys keys(21);
    BroadcastPeer peer(keys.g2c, 695, &validator);
    Message m = makeMessage(701, Bytes(50, 'x'));
    MessageTransCompleteCache cache(m);
    CountingDictStage::encodes = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(peer.owner.doSendMessage(cache));
        EXPECT_EQ(peer.deliver(), packetOf(m));
    }
    // With no node left for the result, both sends encode anew and still arrive intact.
    EXPECT_EQ(CountingDictStage::encodes, 2);
    // The pool serves the whole process, so nodes kept here would leave later tests without a
    // cache.
    for (MessageTransCacheNode* node : taken) pool.free(node);
}

} // namespace

namespace {

// Random frames, unknown dictionary indices and hostile random-key heads: only the
// transform errors, nothing read or written past a buffer (sanitizer build).
TEST(ServerTransformsFuzzTest, RandomFramesOnlyEverFailWithTransformErrors) {
    Keys keys(31);
    MessageStrategy_DictMask_Decryptor dictionary(keys.g2c, GateWayMaskKey::G2C_LENGTH);
    dictionary.installDictionary(transDictionary());
    RandomDesTable table = testTable();
    RandomDesMessageStrategyDecryptor randomStage(table);
    struct OneStage : MessageTransStrategyDecryptor {
        explicit OneStage(MessageTransImplementDecryptor* s) { m_stages = {s}; }
    } randomKey(&randomStage);
    PlainOwner dictionaryPeer, randomPeer;
    dictionaryPeer.resetDecryptor(&dictionary);
    randomPeer.resetDecryptor(&randomKey);
    std::mt19937 random(77);
    for (int i = 0; i < 2000; ++i) {
        Bytes frame(2 + random() % 300);
        for (uint8_t& b : frame) b = uint8_t(random());
        // In every third frame that can hold the 2 length bytes and the 32-byte head, the plain
        // length field at 2 + 24 = 26 is rewritten. Its bytes are 0xFF one time in four and below
        // 64 otherwise, which gives a mix of negative, huge and small lengths.
        if (i % 3 == 0 && frame.size() >= 34) {
            for (int k = 0; k < 4; ++k) frame[size_t(26 + k)] = uint8_t(random() % 4 == 0 ? 0xFF : random() % 64);
        }
        // The length bytes match the real size, so a rejection comes from the contents and not
        // from a wrong frame length.
        frame[0] = uint8_t(frame.size());
        frame[1] = uint8_t(frame.size() >> 8);
        for (PlainOwner* peer : {&dictionaryPeer, &randomPeer}) {
            try {
                // A frame may parse or be refused. An exception of another type is not caught here
                // and fails the test.
                peer->doParseMessage(Message(frame.data(), frame.size()));
            } catch (const Tarvik::OutOfBoundException&) {
            }
        }
    }
    dictionaryPeer.resetDecryptor(nullptr);
    randomPeer.resetDecryptor(nullptr);
}

} // namespace
