// The login notice thread hands its result to the login module, whose update
// raises the notice event on the main thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "modules/login/Login_Set.h"
#include "shell/LoginConfigSource.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/WorldLinks.h"

namespace {

class NoLinks : public WorldLinks {};

// Runs in a child process: the wiring installs process-wide seams.
[[noreturn]] void deliverFromWorker(bool ok)
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    Login_Set* login = Login_Set::getInstance();
    login->setIsApplyLiginNotic(false);
    login->setIsLiginNotic(!ok);
    std::thread worker([ok] { loginConfigSource().setNoticeResult(ok); });
    worker.join();
    std::_Exit(login->getIsApplyLiginNotic() && login->getIsLiginNotic() == ok ? 0 : 1);
}

}  // namespace

TEST(NoticeResult, WorkerSetsTheResultAndTheReadyFlag)
{
    EXPECT_EXIT(deliverFromWorker(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(deliverFromWorker(false), ::testing::ExitedWithCode(0), "");
}
