#pragma once
#include <cstdint>
#include <string>

#include "framework/net/SessionBank.h"
#include "framework/net/SysPingTime.h"

class QuiraService;

// One remote script tool connection: a login, then requests over framework messages.
class QuiraClient : public Tarvik::SessionS {
public:
    explicit QuiraClient(QuiraService& service);

    bool open(int socket, const sockaddr_in& address) override;
    bool open(int socket, const sockaddr_in6& address) override;
    void close() override;
    // Closes a connection that has not logged in within the service's login window,
    // so idle connections cannot hold every tool slot.
    bool routine() override;
    bool parseMessage(Tarvik::Message& message) override;
    // Every message out and in goes to the packet log at DEBUG first (the login's
    // payload blanked).
    bool sendMessage(const Tarvik::Message& message) override;

    uint32_t getRights() const { return m_rights; }
    const std::string& getNetLogName() const { return m_netLogName; }

    // 255 silence thresholds, 50,000 ms + i × 16,666 ms.
    static const Tarvik::SysPingTime& pingSchedule();

private:
    struct Transfer {
        std::string bytes;
        uint32_t announced = 0;
        bool active = false;
    };

    void onOpened();
    void record(const Tarvik::Message& message, bool received);
    void handle(uint16_t id, Tarvik::Message& message);
    void reply(uint16_t id, uint16_t result);
    void onLogin(Tarvik::Message& message);
    void onUploadBegin(Tarvik::Message& message);
    void onChunk(Transfer& transfer, Tarvik::Message& message);
    void onUploadCommit();
    void onDownload(Tarvik::Message& message, const char* suffix, uint16_t replyId, uint16_t chunkId);
    void onReload(Tarvik::Message& message);
    void onListSpaces(Tarvik::Message& message);
    void onListScripts(Tarvik::Message& message);
    void onRunLua(Tarvik::Message& message);
    void onTriggerRequest(uint16_t id, Tarvik::Message& message);
    void onEventRequest(uint16_t id, Tarvik::Message& message);
    void onListTriggers(uint16_t slot);
    void onListEvents(uint16_t slot);
    void onCreateEvent(Tarvik::Message& message);
    void onActionBegin(Tarvik::Message& message);
    void onActionCommit();
    void dropUpload();
    void dropTransfers();
    std::string scriptRoot() const;

    QuiraService& m_service;
    uint32_t m_rights = 0;
    int64_t m_openedAtMS = 0;
    std::string m_uploadName;
    std::string m_uploadPath;
    uint8_t m_uploadType = 0;
    Transfer m_script;
    Transfer m_companion;
    Transfer m_action;
    uint16_t m_actionSlot = 0;
    uint16_t m_actionTrigger = 0;
    std::string m_netLogName;
};
