// Sound effects and background music by their table names, and the root world's music
// and sound switches, which are kept in the user defaults "PlayMusic" and "PlaySound".
#include <string>

#include "config/presentation.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/service/Module.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/host/QuiraApiHost.h"
#include "ui/UIFactories.h"

namespace {
engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

// "music/" + the record's file, as a full path; "" when the name is unknown or the
// file would leave the resource folders.
template <class Reader> std::string musicPath(const std::string& name)
{
    // The template serves both sound effects and music: a Reader needs a Module instance,
    // getItemFromName, and records with a file field.
    Reader* r = Tarvik::Module<Reader>::m_instance;
    auto rec = r != nullptr ? r->getItemFromName(name.c_str()) : nullptr;
    if (!rec)
        return std::string();
    // The folder prefix is added before the name check, so the check sees the whole relative name.
    // A file field of "a.mp3" is tested and looked up as "music/a.mp3".
    std::string file = "music/" + rec->file.str();
    if (!isSafeResourceName(file.c_str()))
        return std::string();
    return engine::FileUtils::getInstance()->fullPathForFilename(file);
}
} // namespace

void playSoundEffectNow(const std::string& name, bool loop)
{
    std::string path = musicPath<SoundEffectInfoReader>(name);
    // An effect is played only when its path was resolved and the file exists; otherwise the call
    // does nothing. The sound switch is not consulted here, so callers that must respect it test
    // it themselves.
    if (!path.empty() && engine::FileUtils::getInstance()->isFileExist(path))
        audio()->playEffect(path, loop);
}

void playMusicNow(const std::string& name, bool loop)
{
    std::string path = musicPath<MusicInfoReader>(name);
    if (path.empty())
        return; // an unknown name leaves the current music playing
    // The old music stops only after the new name has been resolved. Asking for the piece that is
    // already playing also stops it and starts it again.
    audio()->stopBackgroundMusic(true);
    audio()->playBackgroundMusic(path, loop);
}

// ---- at once

void r_PlaySoundEffect(lua_State*, const char* const& name, const bool& loop) { playSoundEffectNow(name, loop); }
// The call converts name to a std::string, so it must not be null. An empty name is simply looked
// up like any other.
QUIRA_API(PlaySoundEffect)

void r_PlayMusic(lua_State*, const char* const& name, const bool& loop) { playMusicNow(name, loop); }
QUIRA_API(PlayMusic)

void r_StopPlayMusic(lua_State*) { audio()->stopBackgroundMusic(false); }
QUIRA_API(StopPlayMusic)

void r_StopAllPlaySoundEffect(lua_State*) { audio()->stopAllEffects(); }
QUIRA_API(StopAllPlaySoundEffect)

void r_SetIsPlaySound(lua_State*, const bool& on)
{
    // The host holds the value that GetIsPlaySound and the delayed calls read, and the user
    // default stores it under its key. Both must be written together or they would disagree.
    quiraApiHost().setPlaySound(on);
    engine::UserDefault::getInstance()->setBoolForKey("PlaySound", on);
    // Switching off silences effects already running; switching on starts nothing by itself.
    if (!on)
        audio()->stopAllEffects();
}
QUIRA_API(SetIsPlaySound)

void r_SetIsPlayMusic(lua_State*, const bool& on, const char* const& name, const bool& loop)
{
    quiraApiHost().setPlayMusic(on);
    engine::UserDefault::getInstance()->setBoolForKey("PlayMusic", on);
    // The name and loop arguments matter only when switching on. When switching off they are
    // ignored and the current music stops.
    if (on)
        playMusicNow(name, loop);
    else
        audio()->stopBackgroundMusic(true);
}
QUIRA_API(SetIsPlayMusic)

bool r_GetIsPlaySound(lua_State*) { return quiraApiHost().getPlaySound(); }
QUIRA_API(GetIsPlaySound)

bool r_GetIsPlayMusic(lua_State*) { return quiraApiHost().getPlayMusic(); }
QUIRA_API(GetIsPlayMusic)

// ---- deferred: the switch is tested at the call, not when the task runs

void op_PlaySoundEffectDelay(const std::string& name, const bool& loop) { playSoundEffectNow(name, loop); }
void op_PlayMusicDelay(const std::string& name, const bool& loop) { playMusicNow(name, loop); }
void op_StopPlayMusicDelay() { audio()->stopBackgroundMusic(false); }
void op_StopAllPlaySoundEffectDelay() { audio()->stopAllEffects(); }

using PlaySoundEffectDelayTask = quira::CommandTask<&op_PlaySoundEffectDelay>;
using PlayMusicDelayTask = quira::CommandTask<&op_PlayMusicDelay>;
// The macro adds DelayTask to the given name, so the class is called StopPlayMusicDelayDelayTask;
// the aliases below give it the shorter name. It also supplies the l_ binding the table needs, as
// there is no QUIRA_API line for these two calls.
QUIRA_DEFERRED(StopPlayMusicDelay)
QUIRA_DEFERRED(StopAllPlaySoundEffectDelay)
using StopPlayMusicDelayTask = StopPlayMusicDelayDelayTask;
using StopAllPlaySoundEffectDelayTask = StopAllPlaySoundEffectDelayDelayTask;


void r_PlaySoundEffectDelay(lua_State*, const int& delay, const char* const& name, const bool& loop)
{
    // An empty name is dropped before a task is created. Reading the first character requires name
    // to be non-null.
    if (!quiraApiHost().getPlaySound() || *name == '\0')
        return;
    // The cast to float comes before the division, so fractions of a unit survive. The name is
    // copied into a std::string because the task runs later, when the script's own text may be
    // gone.
    DelayTaskGroupManage::getInstance()->queueTask(
        new PlaySoundEffectDelayTask((float)delay / KDTIME_PRECISION, std::make_tuple(std::string(name), loop)));
}
QUIRA_API(PlaySoundEffectDelay)

void r_PlayMusicDelay(lua_State*, const int& delay, const char* const& name, const bool& loop)
{
    // Only the switch is tested here; an empty name is still queued and gets looked up when the
    // task runs.
    if (!quiraApiHost().getPlayMusic())
        return;
    DelayTaskGroupManage::getInstance()->queueTask(
        new PlayMusicDelayTask((float)delay / KDTIME_PRECISION, std::make_tuple(std::string(name), loop)));
}
QUIRA_API(PlayMusicDelay)

namespace {
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kSound[] = {
    E(PlaySoundEffect),      E(PlayMusic),      E(StopPlayMusic),      E(StopAllPlaySoundEffect),
    E(SetIsPlaySound),       E(SetIsPlayMusic), E(GetIsPlaySound),     E(GetIsPlayMusic),
    E(PlaySoundEffectDelay), E(PlayMusicDelay), E(StopPlayMusicDelay), E(StopAllPlaySoundEffectDelay),
};
#undef E
} // namespace

const QuiraApiTable& soundApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("sound", kSound);
    return table;
}
