// Message handler tables by id: registration, and dispatching a message to its handler
// or to the unhandled-message path.
#include "framework/net/CommandFactory.h"

#include "framework/net/Message.h"
#include "framework/service/ProtocolVersion.h"
#include "framework/stream/Exceptions.h"
#include "framework/util/RunTimeMonitor.h"

namespace Tarvik {

// Routes a message to a handler through two array lookups, page and then slot. Ids without their
// own handler fall back to the default, which throws unless another was given.
CommandFactory::CommandFactory(CommandHandler defaultHandler) : m_default(defaultHandler) {}

void CommandFactory::registerCommand(uint16_t id, CommandHandler handler)
{
    std::unique_ptr<Page>& page = m_pages[id / PAGE_SIZE];
    if (!page) {
        // The new array holds unset pointers, so every slot gets the default before one is
        // replaced. Id 0xFFFC, for example, is slot 252 of page 255.
        page.reset(new Page);
        page->fill(m_default);
    }
    (*page)[id % PAGE_SIZE] = handler;
}

void CommandFactory::registerCommands(const std::type_info& sessionType)
{
    registerCommand(MSG_PROTOCOL_VERSION_NTF, &ProtocolVersion::onProtocolVersionNtf);
    // A class with no stored items yields an empty list, so nothing is added.
    for (const CommandItem& item : CommandStorage::getClassInfo(sessionType))
        registerCommand(item.id, item.handler);
}

bool CommandFactory::parseMessage(Session* session, Message& message)
{
    MessageRunTimeMonitorHelper monitor(message.getID());
    if (m_context)
        m_context->beforeOperation(session);
    CommandHandler handler = getCommand(message.getID());
    bool accepted = handler ? handler(session, message) : onDummyMessage(session, message);
    // Not reached when the handler throws.
    if (m_context)
        m_context->afterOperation(session);
    return accepted;
}

bool CommandFactory::onDummyMessage(Session*, Message& message)
{
    throw UnhandledMessageException("unhandled msg ID:%d size:%d", static_cast<int>(message.getID()),
                                    static_cast<int>(message.getSize()));
}

} // namespace Tarvik
