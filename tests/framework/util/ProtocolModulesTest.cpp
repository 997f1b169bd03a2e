/*
 * The tests check where ModuleInit sits in the service's lists, what starting it changes, how the
 * version notice is handled and which names enter the catalogue. The service and the log are
 * shared by the process, so the first test restores the log levels and destroys its modules.
 */
#include <gtest/gtest.h>

#include "framework/log/Log.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/Message.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/ModuleInit.h"
#include "framework/service/ProtocolVersion.h"

using namespace Tarvik;

TEST(ModuleInit, StartsFirstStopsLastAndSetsVersionAndLevels)
{
    ProtocolVersion* version = Module<ProtocolVersion>::create();
    ModuleInit* init = Module<ModuleInit>::create();
    Service* service = Service::getInstance();
    ASSERT_FALSE(service->getStartList().empty());
    EXPECT_EQ(service->getStartList().front().context, init);
    EXPECT_EQ(service->getStopList().back().context, init);
    EXPECT_EQ(version->getVersion(), 0u);

    Log& log = Log::instance();
    int saved[3];
    // Lowered first, so that finding ALL_LOG_LEVEL afterwards proves the start set it.
    for (uint8_t c = 0; c < 3; ++c) {
        saved[c] = log.getLogLevel(c);
        log.setLogLevel(c, ERROR_LOG_LEVEL);
    }
    EXPECT_EQ(Module<ModuleInit>::start(init), 0);
    EXPECT_EQ(version->getVersion(), 5555u);
    for (uint8_t c = 0; c < 3; ++c) {
        EXPECT_EQ(log.getLogLevel(c), ALL_LOG_LEVEL) << int(c);
        log.setLogLevel(c, saved[c]);
    }
    Module<ModuleInit>::destroy();
    Module<ProtocolVersion>::destroy();
    // Destroying must also take the module off the start list; init serves only as an address
    // here.
    for (const ModuleStart& s : service->getStartList())
        EXPECT_NE(s.context, static_cast<__ModuleContext*>(init));
}

TEST(ProtocolVersion, NotifyIsAcceptedAndIgnored)
{
    Message m;
    m.ID(MSG_PROTOCOL_VERSION_NTF) << uint32_t(5555);
    // The null first argument must not stop the handler from accepting the message.
    EXPECT_TRUE(ProtocolVersion::onProtocolVersionNtf(nullptr, m));
}

TEST(ProtocolVersion, CatalogueSlotsAreProvided)
{
    ModuleCatalogue catalogue;
    provideProtocolModules(catalogue);
    EXPECT_EQ(catalogue.order(),
              std::vector<std::string>({"Tarvik::ProtocolVersion", "ModuleInit", "Tarvik::RunTimeMonitor"}));
}
