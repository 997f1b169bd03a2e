// One script tool session: its login and login window, the request handlers over spaces,
// triggers, files and timers, and the batched replies.
#include "script/service/QuiraClient.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "framework/log/Log.h"
#include "framework/log/LogLevel.h"
#include "framework/log/NetLog.h"
#include "framework/stream/Exceptions.h"
#include "framework/time/Clock.h"
#include "script/service/QuiraScriptManager.h"
#include "script/service/QuiraService.h"
#include "script/service/QuiraServicesStrategy.h"
#include "script/service/ScriptToolNames.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/trigger/QuiraTrigger.h"

namespace {

// Serves one connected script tool: incoming messages are logged, then dispatched by numeric id to
// a handler that reads the fields in wire order, acts through the space bank or the service's
// policy, and replies. Until a login makes m_rights non-zero, other requests are refused or
// ignored, and routine() answers false once the login window has passed. Uploads and action bodies
// span several messages: a begin announces the length, chunks append, and a commit accepts only an
// exact match. Lists go out as a head with the count, followed by batches.
enum Result : uint16_t {
    DONE = 0,
    FAILED = 1,
    NO_SPACE = 2,
    NO_TRIGGER = 3,
    NOT_LOGGED_IN = 4,
    EXISTS = 5,
    EVENT_ERROR = 6
};

// Sent in place of a trigger handle when an event has no trigger.
const uint16_t kNoHandle = 0xFFFF;

// The space of a slot and its trigger bank, or null.
QuiraTriggerBank* bankOf(uint16_t slot, QuiraSpace** space = nullptr)
{
    QuiraSpaceBank* spaces = QuiraSpaceBank::peekInstance();
    QuiraSpace* found = spaces ? spaces->forceFindSpaceByIndex(slot) : nullptr;
    // The out pointer is written even when the slot is empty, so a caller does not keep an older
    // space.
    if (space)
        *space = found;
    return found ? found->getTriggerBank() : nullptr;
}

// Sends the records in bodies of at most 20, each a u8 count and the records.
template <class T, class Write>
void sendBatches(Tarvik::SessionS& session, uint16_t id, const std::vector<T>& records, Write write)
{
    const size_t batch = 20;
    for (size_t at = 0; at < records.size(); at += batch) {
        // 45 records go out in bodies of 20, 20 and 5. An empty list sends no body, so the head's
        // zero count has to tell the tool that nothing follows.
        size_t n = std::min(batch, records.size() - at);
        Tarvik::Message body;
        body.ID(id);
        body << uint8_t(n);
        for (size_t i = at; i < at + n; ++i)
            write(body, records[i]);
        body.updateSize();
        session.sendMessage(body);
    }
}

// Payload characters in one chunk message. Readers pass kChunk + 1 to leave room for a terminating
// NUL.
const size_t kChunk = 3000;

std::string readText(Tarvik::Message& message, size_t size)
{
    std::vector<char> buffer(size);
    message.readString(buffer.data(), size);
    // Building from a C string stops at the first NUL, so whatever follows it in the field is not
    // kept. This is why the sizes passed in are one more than the longest text.
    return std::string(buffer.data());
}

std::string cut(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

// The requests answered with "not logged in" before the login, by request id;
// the reply id is the next one. Chunks have no reply, the script list (58) is
// not answered, and ids the tool never sends (replies among them) are ignored.
constexpr uint16_t kAnsweredBeforeLogin[] = {3,  7,  9,  61, 12, 14, 17, 19, 21, 24, 26, 28,
                                             30, 32, 34, 36, 39, 41, 44, 46, 48, 50, 52, 56};

bool answersBeforeLogin(uint16_t id)
{
    return std::find(std::begin(kAnsweredBeforeLogin), std::end(kAnsweredBeforeLogin), id) !=
           std::end(kAnsweredBeforeLogin);
}

// The script path a space list shows: the file without ".lua", relative to the root.
std::string listedPath(const QuiraSpace& space, const std::string& root)
{
    std::string file = space.getFileName();
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".lua") == 0)
        file.resize(file.size() - 4);
    std::string path;
    // With root "/srv/scripts", the file "/srv/scripts/a/b.lua" is listed as "a/b": the suffix
    // went above, the root and one leading separator go here.
    if (!root.empty() && file.compare(0, root.size(), root) == 0) {
        path = file.substr(root.size());
        if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
            path.erase(0, 1);
    }
    // Reached when the root is empty, the file lies outside it, or nothing is left after it. The
    // tool then sees the space's name behind "~:".
    if (path.empty())
        path = std::string("~:") + space.getName().c_str();
    return cut(path, 100);
}

} // namespace

const Tarvik::SysPingTime& QuiraClient::pingSchedule()
{
    // Built on the first call and then shared by the sessions. It has to be static because the
    // constructor hands out its address.
    static const Tarvik::SysPingTime schedule = [] {
        uint32_t thresholds[255];
        // The thresholds rise evenly: 50000, 66666, 83332 and so on, up to 50000 + 254 * 16666 =
        // 4283164.
        for (uint32_t i = 0; i < 255; ++i)
            thresholds[i] = 50000 + i * 16666;
        return Tarvik::SysPingTime(255, thresholds);
    }();
    return schedule;
}

QuiraClient::QuiraClient(QuiraService& service) : m_service(service) { setSysPingTime(&pingSchedule()); }

bool QuiraClient::open(int socket, const sockaddr_in& address)
{
    if (!SessionS::open(socket, address))
        return false;
    // Runs only after the base session has opened, because it reads the remote address and port.
    onOpened();
    return true;
}

bool QuiraClient::open(int socket, const sockaddr_in6& address)
{
    if (!SessionS::open(socket, address))
        return false;
    onOpened();
    return true;
}

void QuiraClient::onOpened()
{
    // Clearing the rights makes a session object that is opened again start logged out, and the
    // login window is counted from the time taken below.
    m_rights = 0;
    m_openedAtMS = Tarvik::Clock::instance().getCurrentMS();
    m_netLogName = "QuiraClient_" + getRemoteAddress();
    Tarvik::Log::instance().logdebug_f("QuiraClient[%d,%d] open on %s:%d\n", int(getPoolIndex()), int(getSerial()),
                                       getRemoteAddress().c_str(), int(getRemotePort()));
}

void QuiraClient::close()
{
    // Logged before the base close, while the session still counts as open. A close on a session
    // that is not open skips the line but still clears the transfers and rights.
    if (isOpen())
        Tarvik::Log::instance().logdebug_f("QuiraClient[%d,%d] close on %s:%d\n", int(getPoolIndex()),
                                           int(getSerial()), getRemoteAddress().c_str(), int(getRemotePort()));
    dropTransfers();
    m_rights = 0;
    SessionS::close();
}

bool QuiraClient::routine()
{
    // Only sessions without rights are timed. With a window of 30000 ms and an opening at 1000,
    // the check first fails at 31000, and the base routine is then not run.
    if (m_rights == 0 && Tarvik::Clock::instance().getCurrentMS() - m_openedAtMS >= m_service.getLoginWindowMS()) {
        Tarvik::Log::instance().logdebug_f("QuiraClient[%d,%d] no login within %d s\n", int(getPoolIndex()),
                                           int(getSerial()), int(m_service.getLoginWindowMS() / 1000));
        return false;
    }
    return SessionS::routine();
}

void QuiraClient::dropUpload()
{
    // Script and companion are reset together because the commit judges them as a pair.
    m_script = Transfer();
    m_companion = Transfer();
    m_uploadName.clear();
    m_uploadPath.clear();
}

void QuiraClient::dropTransfers()
{
    dropUpload();
    m_action = Transfer();
}

std::string QuiraClient::scriptRoot() const { return m_service.getPolicy().GetBaseScriptPath(); }

void QuiraClient::record(const Tarvik::Message& message, bool received)
{
    // The login's payload (the password) never reaches the file: the packet log blanks it.
    Tarvik::NetLog::instance().netlog(m_netLogName.c_str(), getSerial(), getRemoteAddress().c_str(), getRemotePort(),
                                      message.getBuffer(), message.getSize(), received, Tarvik::DEBUG_LOG_LEVEL,
                                      Tarvik::NetLog::kRemoteToolSecretIds);
}

bool QuiraClient::sendMessage(const Tarvik::Message& message)
{
    // Recorded before the send, so the log holds the message whatever the base send answers.
    record(message, false);
    return SessionS::sendMessage(message);
}

bool QuiraClient::parseMessage(Tarvik::Message& message)
{
    record(message, true);
    uint16_t id = message.getID();
    // System pings belong to the base session and bypass the login check, so they work before a
    // login too.
    if (id == Tarvik::MSG_SYS_PING_REQ || id == Tarvik::MSG_SYS_PING_ACK)
        return SessionS::parseMessage(message);
    // A handler left by this exception sends no reply, so handlers read their fields before they
    // change any state. Keep that order when adding one.
    try {
        handle(id, message);
    } catch (const Tarvik::OutOfBoundException&) {
        // A malformed request is dropped; the connection goes on.
    }
    return true;
}

void QuiraClient::reply(uint16_t id, uint16_t result)
{
    Tarvik::Message out;
    out.ID(id);
    out << result;
    out.updateSize();
    sendMessage(out);
}

void QuiraClient::handle(uint16_t id, Tarvik::Message& message)
{
    // Login comes before the rights check because it is the one request acted on while m_rights is
    // still zero.
    if (id == 2) {
        onLogin(message);
        return;
    }
    if (m_rights == 0) {
        if (answersBeforeLogin(id))
            reply(uint16_t(id + 1), NOT_LOGGED_IN);
        return;
    }
    switch (id) {
    case 3: onUploadBegin(message); break;
    case 5: onChunk(m_script, message); break;
    case 6: onChunk(m_companion, message); break;
    case 7: onUploadCommit(); break;
    case 9: onDownload(message, ".lua", 10, 11); break;
    case 61: onDownload(message, ".xml", 62, 63); break;
    case 12: onReload(message); break;
    case 14: onListSpaces(message); break;
    case 56: onRunLua(message); break;
    case 58: onListScripts(message); break;
    case 36: onActionBegin(message); break;
    case 38: onChunk(m_action, message); break;
    case 39: onActionCommit(); break;
    case 48: onCreateEvent(message); break;
    default:
        // The ranges also let through ids without a case, such as 18, which the handler drops
        // without a reply. 48 lies inside the second range but is taken by its own case above.
        if (id >= 17 && id <= 34)
            onTriggerRequest(id, message);
        else if (id >= 41 && id <= 53)
            onEventRequest(id, message);
        break;
    }
}

void QuiraClient::onLogin(Tarvik::Message& message)
{
    std::string user = readText(message, 33);
    std::string password = readText(message, 33);
    uint32_t rights = 0;
    int answer = m_service.getPolicy().certifcate(user, password, rights);
    // Overwrites this copy of the password as soon as the policy has judged it.
    std::fill(password.begin(), password.end(), '\0');
    // A negative answer gets no reply at all. Zero with some rights is the only success; zero with
    // no rights is answered FAILED, since m_rights of 0 means not logged in.
    if (answer < 0)
        return;
    if (answer == 0 && rights != 0) {
        m_rights = rights;
        reply(1, DONE);
        return;
    }
    reply(1, FAILED);
}

void QuiraClient::onUploadBegin(Tarvik::Message& message)
{
    std::string name = readText(message, 101);
    uint32_t scriptLength = 0, companionLength = 0;
    message >> scriptLength >> companionLength;
    std::string path = readText(message, 65);
    uint8_t type = 0;
    message >> type;
    // The name is normalised in place, so this has to run before the list lookup below. An empty
    // path is allowed and skips the normalising, and an upload already under way refuses a second
    // one.
    bool refused = m_script.active || !ScriptTool::normaliseRelativeName(name) ||
                   (!path.empty() && !ScriptTool::normaliseRelativeName(path)) ||
                   scriptLength > m_service.getMaxTransfer() || companionLength > m_service.getMaxTransfer();
    QuiraScriptManager* list = Tarvik::Module<QuiraScriptManager>::m_instance;
    const QuiraScriptManager::QuiraScriptType* listed = list ? list->find(name) : nullptr;
    // A listed script can only be uploaded again with the type it already has; a name not yet
    // listed may come with any type.
    if (refused || list == nullptr || (listed && listed->type != type)) {
        reply(4, FAILED);
        return;
    }
    m_uploadName = cut(name, 100);
    m_uploadPath = cut(path, 50);
    m_uploadType = type;
    // State is replaced only from here on, so a refused begin leaves a running upload as it was.
    m_script = Transfer();
    m_companion = Transfer();
    // A length of zero is valid: the commit then finds 0 bytes for 0 announced without any chunk.
    m_script.announced = scriptLength;
    m_companion.announced = companionLength;
    m_script.active = m_companion.active = true;
    reply(4, DONE);
}

void QuiraClient::onChunk(Transfer& transfer, Tarvik::Message& message)
{
    // A chunk without a begin, or after its transfer was dropped, is ignored without a reply; the
    // failure shows at the commit.
    if (!transfer.active)
        return;
    std::string chunk = readText(message, kChunk + 1);
    // The buffer grows as chunks arrive, never to an announced size.
    if (transfer.bytes.size() + chunk.size() > transfer.announced) {
        // With 5000 announced and 3000 held, a chunk of 2500 would make 5500, so the transfer is
        // dropped. The address tells which one it was: an action body stands alone, while script
        // and companion fall together.
        if (&transfer == &m_action)
            m_action = Transfer();
        else
            dropUpload(); // both buffers of the upload go
        return;
    }
    transfer.bytes += chunk;
}

void QuiraClient::onUploadCommit()
{
    // The active flag is needed besides the sizes: with no begin, both buffers are empty and the
    // lengths alone could match.
    bool complete = m_script.active && m_script.bytes.size() == m_script.announced &&
                    m_companion.bytes.size() == m_companion.announced;
    bool saved = false;
    if (complete) {
        std::string root = scriptRoot();
        // The list is updated only after both files are written, so a failed write leaves the
        // script's record unchanged.
        saved = ScriptTool::writeBelowRoot(root, m_uploadName + ".lua", m_script.bytes) &&
                ScriptTool::writeBelowRoot(root, m_uploadName + ".xml", m_companion.bytes);
        QuiraScriptManager* list = Tarvik::Module<QuiraScriptManager>::m_instance;
        saved = saved && list != nullptr && list->setScriptInfo(m_uploadName, m_uploadPath, m_uploadType);
    }
    // Done on failure as well, since an upload left active would make every later begin be
    // refused.
    dropUpload();
    reply(8, saved ? DONE : FAILED);
}

void QuiraClient::onDownload(Tarvik::Message& message, const char* suffix, uint16_t replyId, uint16_t chunkId)
{
    std::string name = readText(message, 101);
    if (!ScriptTool::normaliseRelativeName(name)) {
        reply(replyId, FAILED);
        return;
    }
    std::string bytes;
    if (!ScriptTool::readBelowRoot(scriptRoot(), name + suffix, bytes, m_service.getMaxTransfer()))
        bytes.clear(); // not there: length 0 and no chunk
    Tarvik::Message head;
    head.ID(replyId);
    head << uint16_t(DONE) << uint32_t(bytes.size());
    head.updateSize();
    sendMessage(head);
    // 7000 bytes go out as chunks from offsets 0, 3000 and 6000, the last one holding 1000.
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        Tarvik::Message chunk;
        chunk.ID(chunkId);
        chunk << bytes.substr(at, kChunk); // as text: up to its first NUL byte
        chunk.updateSize();
        sendMessage(chunk);
    }
}

void QuiraClient::onReload(Tarvik::Message& message)
{
    uint16_t slot = 0;
    message >> slot;
    std::string name = readText(message, 101);
    uint8_t closeOnFailure = 0;
    message >> closeOnFailure;
    QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
    QuiraSpace* space = bank ? bank->forceFindSpaceByIndex(slot) : nullptr;
    // The bytes read into it are not used: the read itself is the check, and it also applies the
    // transfer limit.
    std::string probe;
    // The file must be a plain file below the root, reached without a symbolic link.
    if (space == nullptr || !ScriptTool::normaliseRelativeName(name) ||
        !ScriptTool::readBelowRoot(scriptRoot(), name + ".lua", probe, m_service.getMaxTransfer())) {
        reply(13, NO_SPACE);
        return;
    }
    std::string path = scriptRoot() + name + ".lua";
    // The bank needs no check of its own here, because a space was found through it. The reload
    // takes the space's handle, not the pointer.
    int code = bank->reloadSpace(space->getHandle(), path.c_str(), closeOnFailure != 0);
    // A failed reload is answered with the same code as a missing space, so the tool cannot tell
    // them apart by the reply.
    reply(13, code == 0 ? DONE : NO_SPACE);
}

void QuiraClient::onListSpaces(Tarvik::Message& message)
{
    uint8_t type = 0;
    message >> type;
    // Gathered before anything is sent, because the head carries the count. Without a bank the
    // list stays empty and the answer is DONE with 0.
    std::vector<QuiraSpace*> spaces;
    if (QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance())
        for (uint16_t slot = 0; slot < bank->getMaxSpaceLimit(); ++slot)
            if (QuiraSpace* space = bank->forceFindSpaceByIndex(slot))
                if (space->getSpaceType() == type)
                    spaces.push_back(space);
    Tarvik::Message head;
    head.ID(15);
    head << uint16_t(DONE) << type << uint16_t(spaces.size());
    head.updateSize();
    sendMessage(head);
    std::string root = scriptRoot();
    sendBatches(*this, 16, spaces, [&root](Tarvik::Message& m, QuiraSpace* space) {
        m << space->getHandle().slot << cut(space->getName().c_str(), 64) << listedPath(*space, root);
    });
}

void QuiraClient::onListScripts(Tarvik::Message& message)
{
    uint8_t type = 0;
    message >> type;
    // Stays empty when there is no script list or it has nothing for this type; the head then
    // reports DONE with a count of 0.
    std::vector<const QuiraScriptManager::QuiraScriptType*> records;
    if (QuiraScriptManager* list = Tarvik::Module<QuiraScriptManager>::m_instance)
        if (const auto* byType = list->getPaths(type))
            records.assign(byType->begin(), byType->end());
    // Sorting by name keeps the order on the wire independent of how the list stores its records.
    std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->name < b->name; });
    Tarvik::Message head;
    head.ID(59);
    head << uint16_t(DONE) << type << uint16_t(records.size());
    head.updateSize();
    sendMessage(head);
    sendBatches(*this, 60, records, [](Tarvik::Message& m, const QuiraScriptManager::QuiraScriptType* record) {
        m << record->name << record->path << record->type;
    });
}

void QuiraClient::onRunLua(Tarvik::Message& message)
{
    uint16_t slot = 0;
    message >> slot;
    std::string text = readText(message, kChunk + 1);
    QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
    QuiraSpace* space = bank ? bank->forceFindSpaceByIndex(slot) : nullptr;
    if (space == nullptr) {
        reply(57, NO_SPACE);
        return;
    }
    // Zero from runBuf means success. Other codes all become FAILED, and no error text goes back
    // to the tool.
    reply(57, space->runBuf(text.c_str(), text.size()) == 0 ? DONE : FAILED);
}

void QuiraClient::onTriggerRequest(uint16_t id, Tarvik::Message& message)
{
    uint16_t slot = 0;
    message >> slot;
    QuiraSpace* space = nullptr;
    QuiraTriggerBank* bank = bankOf(slot, &space);
    // Answered before the handle is read below, as this request carries only the slot.
    if (id == 21) {
        onListTriggers(slot);
        return;
    }
    // These two act on all triggers of the space at once: 17 switches them off, 19 switches them
    // on. A space without triggers still answers DONE.
    if (id == 17 || id == 19) {
        if (bank != nullptr) {
            std::vector<QuiraTrigger*> triggers;
            bank->listTriggers(triggers);
            for (QuiraTrigger* t : triggers)
                t->setOnOff(id == 19);
        }
        reply(uint16_t(id + 1), bank ? DONE : NO_SPACE);
        return;
    }
    // A creation carries a name where the later requests carry a handle, so it must be dealt with
    // before the handle is read.
    if (id == 28) {
        std::string name = readText(message, 65);
        Tarvik::Message out;
        out.ID(29);
        QuiraTrigger* made = nullptr;
        uint16_t result = NO_SPACE;
        if (bank != nullptr) {
            // The duplicate check comes first, so a taken name is answered EXISTS and the policy
            // is not asked to create anything.
            if (bank->getTrigger(QuiraFixedName(name)) != nullptr)
                result = EXISTS;
            else
                result = (made = m_service.getPolicy().CreateQuiraTrigger(space, name)) ? DONE : FAILED;
        }
        // The handle follows only when a trigger was made, so the reader has to look at the result
        // before expecting it.
        out << result << slot;
        if (made)
            out << made->getHandle();
        out.updateSize();
        sendMessage(out);
        return;
    }
    uint16_t handle = 0;
    message >> handle;
    QuiraTrigger* trigger = bank ? bank->getTrigger(handle) : nullptr;
    switch (id) {
    case 24:
    case 26:
        // 24 switches the trigger off and 26 switches it on; an unknown handle changes nothing.
        if (trigger)
            trigger->setOnOff(id == 26);
        reply(uint16_t(id + 1), !bank ? NO_SPACE : trigger ? DONE : NO_TRIGGER);
        break;
    case 30:
        // The trigger may be null here. It is passed to the policy as it is, and a false answer
        // becomes NO_TRIGGER.
        reply(31, !bank ? NO_SPACE : m_service.getPolicy().DeleteTrigger(space, trigger) ? DONE : NO_TRIGGER);
        break;
    case 32: {
        Tarvik::Message out;
        out.ID(33);
        out << uint16_t(bank ? DONE : NO_SPACE);
        if (bank) {
            // An unknown trigger is no error for this request: the list stays empty and the reply
            // is DONE with a count of 0.
            std::vector<QuiraEvent*> events;
            if (trigger)
                bank->listEventByTrigger(handle, events);
            // The count is a single byte, so 300 events are reported as 255. The loop below must
            // keep the same limit, or the count and the handles would disagree.
            out << uint8_t(events.size() > 255 ? 255 : events.size());
            for (size_t i = 0; i < events.size() && i < 255; ++i)
                out << events[i]->getHandle();
        }
        out.updateSize();
        sendMessage(out);
        break;
    }
    case 34: {
        std::string body = readText(message, 1001);
        // Checked from the outside in: space, then trigger, then the policy's own verdict, so the
        // policy only sees a trigger that exists.
        uint16_t result = !bank ? NO_SPACE : !trigger ? NO_TRIGGER
                          : m_service.getPolicy().ModifyCondition(space, trigger, body) ? DONE : FAILED;
        reply(35, result);
        break;
    }
    default:
        break;
    }
}

void QuiraClient::onListTriggers(uint16_t slot)
{
    QuiraTriggerBank* bank = bankOf(slot);
    std::vector<QuiraTrigger*> triggers;
    if (bank)
        bank->listTriggers(triggers);
    Tarvik::Message head;
    head.ID(22);
    // Without a bank the head ends after the slot, with no count, and no batch follows it.
    head << uint16_t(bank ? DONE : NO_SPACE) << slot;
    if (bank)
        head << uint16_t(triggers.size());
    head.updateSize();
    sendMessage(head);
    sendBatches(*this, 23, triggers, [](Tarvik::Message& m, QuiraTrigger* t) {
        m << t->getHandle() << std::string(t->getName().c_str()) << uint8_t(t->getOnOff() ? 1 : 0);
    });
}

namespace {

void writeEventType(Tarvik::Message& m, QuiraServicesStrategy& policy, uint16_t type)
{
    // The leading byte tells which form follows: 1 with the event's code as text, or 0 with the
    // raw type number when the policy has no code for it. onCreateEvent reads the same two forms.
    std::string name = policy.GetEventCodeFromType(type);
    if (name.empty())
        m << uint8_t(0) << type;
    else
        m << uint8_t(1) << name;
}

uint16_t triggerHandleOf(QuiraEvent* event)
{
    QuiraTrigger* trigger = event->getTrigger();
    return trigger ? trigger->getHandle() : kNoHandle;
}

} // namespace

void QuiraClient::onEventRequest(uint16_t id, Tarvik::Message& message)
{
    uint16_t slot = 0;
    message >> slot;
    QuiraSpace* space = nullptr;
    QuiraTriggerBank* bank = bankOf(slot, &space);
    // As with triggers, the list request ends at the slot, so it must leave before the handle is
    // read.
    if (id == 41) {
        onListEvents(slot);
        return;
    }
    uint16_t handle = 0;
    message >> handle;
    QuiraEvent* event = bank ? bank->getEvent(handle) : nullptr;
    switch (id) {
    case 44:
    case 46:
        // 44 switches the event off, 46 switches it on.
        if (event)
            event->setOnOff(id == 46);
        reply(uint16_t(id + 1), !bank ? NO_SPACE : event ? DONE : NO_TRIGGER);
        break;
    case 50:
        // The event may be null when the handle is unknown; the policy gets it as it is, and its
        // false answer becomes EVENT_ERROR.
        reply(51, !bank ? NO_SPACE : m_service.getPolicy().DeleteEvent(space, event) ? DONE : EVENT_ERROR);
        break;
    case 52: {
        Tarvik::Message out;
        out.ID(53);
        out << uint16_t(!bank ? NO_SPACE : event ? DONE : EVENT_ERROR);
        // The details follow only for an event that was found; otherwise the reply holds the
        // result alone.
        if (event) {
            out << std::string(event->getName().c_str());
            writeEventType(out, m_service.getPolicy(), event->getType());
            out << uint8_t(event->getOnOff() ? 1 : 0) << triggerHandleOf(event);
        }
        out.updateSize();
        sendMessage(out);
        break;
    }
    default:
        break;
    }
}

void QuiraClient::onListEvents(uint16_t slot)
{
    QuiraTriggerBank* bank = bankOf(slot);
    std::vector<QuiraEvent*> events;
    if (bank)
        bank->listEvents(events);
    Tarvik::Message head;
    head.ID(42);
    head << uint16_t(bank ? DONE : NO_SPACE) << slot;
    if (bank)
        head << uint16_t(events.size());
    head.updateSize();
    sendMessage(head);
    QuiraServicesStrategy& policy = m_service.getPolicy();
    sendBatches(*this, 43, events, [&policy](Tarvik::Message& m, QuiraEvent* e) {
        m << e->getHandle() << std::string(e->getName().c_str());
        writeEventType(m, policy, e->getType());
        // The trigger handle comes before the on/off byte here, while reply 53 has them the other
        // way round. Each order is part of its message's layout.
        m << triggerHandleOf(e) << uint8_t(e->getOnOff() ? 1 : 0);
    });
}

void QuiraClient::onCreateEvent(Tarvik::Message& message)
{
    uint16_t slot = 0;
    message >> slot;
    std::string name = readText(message, 65);
    uint8_t kind = 0;
    message >> kind;
    uint16_t type = 0;
    // An unknown event code is only noted at first, because the filters and the trigger handle
    // still have to be read, and a missing space or trigger is reported ahead of it.
    bool known = true;
    if (kind == 0)
        message >> type;
    else
        known = m_service.getPolicy().GetEventTypeFromCode(readText(message, 65), type);
    uint8_t count = 0;
    // One byte, so at most 255 filters, each read as a field of 301 bytes. They must be consumed
    // before the trigger handle, which follows them on the wire.
    message >> count;
    std::vector<std::string> filters;
    for (uint8_t i = 0; i < count; ++i)
        filters.push_back(readText(message, 301));
    uint16_t triggerHandle = 0;
    message >> triggerHandle;
    QuiraSpace* space = nullptr;
    QuiraTriggerBank* bank = bankOf(slot, &space);
    QuiraTrigger* trigger = bank ? bank->getTrigger(triggerHandle) : nullptr;
    QuiraEvent* made = nullptr;
    // Holds when there is no bank. Otherwise a missing trigger is reported first, then an unknown
    // code, and only after both checks is the policy asked to create the event.
    uint16_t result = NO_SPACE;
    if (bank)
        result = !trigger ? NO_TRIGGER : !known ? EVENT_ERROR
                 : (made = m_service.getPolicy().CreateQuiraEvent(space, type, name, filters,
                                                                  trigger->getName().c_str()))
                     ? DONE
                     : EVENT_ERROR;
    Tarvik::Message out;
    out.ID(49);
    out << result << slot;
    if (made)
        out << made->getHandle();
    out.updateSize();
    sendMessage(out);
}

void QuiraClient::onActionBegin(Tarvik::Message& message)
{
    uint16_t slot = 0, trigger = 0;
    uint32_t length = 0;
    message >> slot >> trigger >> length;
    // Only the space is checked at this point; whether the trigger exists is decided at the
    // commit.
    if (bankOf(slot) == nullptr || length > m_service.getMaxTransfer()) {
        reply(37, FAILED);
        return;
    }
    // Unlike a script upload, a new begin replaces an action transfer that is still running.
    m_action = Transfer();
    m_action.announced = length;
    m_action.active = true;
    // Slot and trigger are kept as numbers, not pointers, because either object may be gone by the
    // time the commit arrives.
    m_actionSlot = slot;
    m_actionTrigger = trigger;
    reply(37, DONE);
}

void QuiraClient::onActionCommit()
{
    bool complete = m_action.active && m_action.bytes.size() == m_action.announced;
    // Copied out before the reset, which clears the transfer on success and failure alike. The
    // slot and trigger numbers lie outside it and stay usable below.
    std::string body = m_action.bytes;
    m_action = Transfer();
    if (!complete) {
        reply(40, FAILED);
        return;
    }
    QuiraSpace* space = nullptr;
    // Looked up afresh, so a space or trigger removed since the begin is answered with NO_SPACE or
    // NO_TRIGGER.
    QuiraTriggerBank* bank = bankOf(m_actionSlot, &space);
    QuiraTrigger* trigger = bank ? bank->getTrigger(m_actionTrigger) : nullptr;
    uint16_t result = !bank ? NO_SPACE : !trigger ? NO_TRIGGER
                      : m_service.getPolicy().ModifyAction(space, trigger, body) ? DONE : FAILED;
    reply(40, result); // the answer of applying the body, as for a condition
    reply(40, DONE);
}
