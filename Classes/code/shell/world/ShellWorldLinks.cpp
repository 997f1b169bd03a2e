// The root world's links to the installer, patch downloader, gateway session, script
// controller, module runner and tables.
#include "shell/world/ShellWorldLinks.h"

#include <chrono>
#include <thread>

#include "config/presentation.h"
#include "config/reader/ReaderManager.h"
#include "config/texts.h"
#include "engine/Audio.h"
#include "framework/net/NetMessage.h"
#include "framework/service/Service.h"
#include "framework/time/Clock.h"
#include "script/controller/CLuaController.h"
#include "script/task/DelayTaskGroupManage.h"
#include "script/trigger/QuiraTrigger.h"

namespace {
// These helpers look the singletons up on every call, so the links hold no pointer to the managers
// or the module runner.
LaunchInitialManager& installer() { return LaunchInitialManager::getGlobalManager(); }
PatchAsynManager& patcher() { return PatchAsynManager::getGlobalManager(); }
Tarvik::Service& service() { return *Tarvik::Singleton<Tarvik::Service>::getInstance(); }
}  // namespace

// A null upper becomes the built-in m_none, so m_upper is never null and the forwarding methods in
// the header call through it unchecked.
ShellWorldLinks::ShellWorldLinks(WorldLinks* upper) : m_upper(upper ? upper : &m_none)
{
    // The argument counts microseconds: 1500 waits at least 1.5 ms and blocks the calling thread
    // meanwhile.
    m_sleep = [](int64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); };
}

// Passing null goes back to the defaults, where for example loginConnectRequest answers false. The
// object is only pointed at, not owned, so it must outlive its use here or be replaced first.
void ShellWorldLinks::setUpper(WorldLinks* upper) { m_upper = upper ? upper : &m_none; }

bool ShellWorldLinks::installPrepareStorage() { return installer().initialSystemStorage(); }
bool ShellWorldLinks::installStart() { return installer().startAsynInitial(); }
bool ShellWorldLinks::installIsInstalled() { return installer().isInitialed(); }
bool ShellWorldLinks::installIsInstalling() { return installer().isInitialing(); }
bool ShellWorldLinks::installIsNeeded() { return installer().isNeedInitial(); }
// The manager writes into the caller's structure, and nothing is kept here between two progress
// queries.
void ShellWorldLinks::installProgress(LaunchInitialManager::ProgressDetail& out) { installer().stroageCurrentProgess(out); }
double ShellWorldLinks::installFilesRatio() { return installer().filesWrittenRatio(); }
int ShellWorldLinks::installLastError() { return installer().getLastError(); }
bool ShellWorldLinks::installApply() { return installer().applyInitial(); }

uint32_t ShellWorldLinks::patchSerial() { return patcher().getLastPatchSerial(); }
bool ShellWorldLinks::patchIsPatching() { return patcher().isPatching(); }
int64_t ShellWorldLinks::patchStartMs() { return patcher().getLastStartTime(); }
// Patch progress has its own ProgressDetail type, separate from the installer's, so the two
// structures can't be swapped.
void ShellWorldLinks::patchProgress(PatchAsynManager::ProgressDetail& out) { patcher().stroageCurrentProgess(out); }
double ShellWorldLinks::patchFilesRatio() { return patcher().filesWrittenRatio(); }
bool ShellWorldLinks::patchIsChanged() { return patcher().isPatchChanged(); }
bool ShellWorldLinks::patchReleaseChanged() { return patcher().isSystemReleaseChanged(); }
void ShellWorldLinks::patchApply() { patcher().applyPatch(); }
int ShellWorldLinks::patchLastError() { return patcher().getLastError(); }
void ShellWorldLinks::patchSetVersionCode(const std::string& version) { patcher().setStringForVersionCode(version); }
// installFilesRatio and patchFilesRatio read from two different managers, so one reset has to
// reach both. Otherwise one ratio would start over while the other kept its old count.
void ShellWorldLinks::resetWrittenCounters()
{
    patcher().resetFilesWritten();
    installer().resetFilesWritten();
}

// Does nothing when no session object can be had. The caller gets no result, so it can't tell that
// case from a started attempt.
void ShellWorldLinks::netTryConnectNew(uint16_t serverId)
{
    if (NetMessage* net = NetMessage::create()) net->tryConnectNew(serverId);
}
void ShellWorldLinks::netStopConnect()
{
    if (NetMessage* net = NetMessage::create()) net->stopConnect();
}
// A missing session counts as not prepared and gives false, unlike the base class default, which
// answers true. The null test comes first so that the call is not made on a null pointer.
bool ShellWorldLinks::netTryPrepareForConnect()
{
    NetMessage* net = NetMessage::create();
    return net && net->tryPrepareForConnect();
}

void ShellWorldLinks::scriptInitialize() { CLuaController::Initialize(); }
void ShellWorldLinks::scriptReloadAll() { CLuaController::reloadAllSpaces(); }
// The message lives on this stack frame and is passed by address, so whoever receives it must not
// keep the pointer after the call.
void ShellWorldLinks::scriptSpaceEvent(int space, uint16_t type)
{
    QuiraMessage message(type);
    CLuaController::ActiveSpaceMessage(space, &message);
}
// Takes the running total, not the time since the last frame as kdTimerTick, moduleUpdates and
// uiUpdate do.
void ShellWorldLinks::delayTasksUpdate(float totalTime) { DelayTaskGroupManage::getInstance()->update(totalTime); }

void ShellWorldLinks::serviceStart() { service().start(); }
void ShellWorldLinks::serviceRunOnce() { service().runOnce(); }
void ShellWorldLinks::serviceStop() { service().stop(); }

void ShellWorldLinks::readersReload() { ReaderManager::instance().reload(); }

// clientShowStr does its lookups in the second of these two readers.
void ShellWorldLinks::loadTextTables()
{
    StringTableInfoReader::create()->extendedInitial(true);
    ClientShowInfoReader::create()->extendedInitial(true);
}

// Copies each table record into a plain structure with its own string, in the reader's order. The
// caller's list therefore doesn't depend on the table records, even across a readersReload.
std::vector<RootLayerRecord> ShellWorldLinks::rootLayerRecords()
{
    std::vector<RootLayerRecord> out;
    DefaultLayerInfoReader* reader = DefaultLayerInfoReader::create();
    for (const auto& record : reader->records())
        out.push_back(RootLayerRecord{record.id, record.name.str(), record.kind});
    return out;
}

std::string ShellWorldLinks::clientShowStr(const std::string& name, const std::vector<std::string>& args)
{
    return ClientShowInfoReader::create()->getClientShowStr(name.c_str(), args);
}

// Goes through the same lookup as clientShowStr with an empty argument list, so it suits items
// whose text has nothing to fill in.
std::string ShellWorldLinks::clientShowStringText(const std::string& name) { return clientShowStr(name, {}); }

void ShellWorldLinks::soundEnd() { engine::AudioEngine::end(); }
// Read from the time source: the clock module's frame time does not advance while
// the launch holds the module runner back.
int64_t ShellWorldLinks::nowMs() { return Tarvik::Clock::sourceMS(); }
// An empty sleeper makes this return at once. The test is needed because calling an empty
// std::function throws std::bad_function_call.
void ShellWorldLinks::sleepMicros(int64_t micros)
{
    if (m_sleep) m_sleep(micros);
}
