// The audio engine's recorded state: music and effects are played into bookkeeping
// that callers read back, since no sound device is opened.
#include "engine/Audio.h"

namespace engine {
namespace {
// Keeps the state of one music track and a table of running effects in a single shared engine, and
// opens no sound device. Calls that change playback or volume also add a line to the journal, so a
// caller can check both the resulting state and the order of requests. Music state is a pair of
// flags, playing and paused, while an effect exists from playEffect until it is stopped.
AudioEngine* g_audio = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!g_audio) g_audio = new AudioEngine();
    return g_audio;
}

// Pointers from an earlier getInstance dangle after this. The next getInstance builds a new engine
// with an empty journal, full volumes and effect ids starting at 1 again.
void AudioEngine::end() {
    delete g_audio;
    g_audio = nullptr;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) { note("preloadBackgroundMusic " + file); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    m_music = file;
    m_musicPlaying = true;
    // Clears a pause left by the previous track, otherwise the new one would report as not
    // playing.
    m_musicPaused = false;
    m_musicLoop = loop;
    note("playBackgroundMusic " + file + (loop ? " loop" : ""));
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData) m_music.clear();
    note("stopBackgroundMusic");
}

void AudioEngine::pauseBackgroundMusic() {
    // Pausing with no music playing leaves the flag unset; the call is still journaled.
    if (m_musicPlaying) m_musicPaused = true;
    note("pauseBackgroundMusic");
}

void AudioEngine::resumeBackgroundMusic() {
    m_musicPaused = false;
    note("resumeBackgroundMusic");
}

void AudioEngine::rewindBackgroundMusic() { note("rewindBackgroundMusic"); }

void AudioEngine::setBackgroundMusicVolume(float v) {
    m_musicVolume = clamp01(v);
    note("setBackgroundMusicVolume");
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    // Incrementing first makes the first id 1. Stopping effects does not rewind the counter, so
    // after ids 1 and 2 are stopped the next is 3.
    unsigned id = ++m_nextEffect;
    // A one-shot effect has no length here; it stays listed until stopped.
    m_effects[id] = false;
    note("playEffect " + file + (loop ? " loop" : ""));
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    auto it = m_effects.find(id);
    // An unknown or stopped id changes nothing, and find avoids creating an entry for it as
    // operator[] would.
    if (it != m_effects.end()) it->second = true;
    note("pauseEffect " + std::to_string(id));
}

void AudioEngine::resumeEffect(unsigned id) {
    auto it = m_effects.find(id);
    if (it != m_effects.end()) it->second = false;
    note("resumeEffect " + std::to_string(id));
}

void AudioEngine::stopEffect(unsigned id) {
    m_effects.erase(id);
    note("stopEffect " + std::to_string(id));
}

void AudioEngine::pauseAllEffects() {
    for (auto& e : m_effects) e.second = true;
    note("pauseAllEffects");
}

void AudioEngine::resumeAllEffects() {
    for (auto& e : m_effects) e.second = false;
    note("resumeAllEffects");
}

void AudioEngine::stopAllEffects() {
    m_effects.clear();
    note("stopAllEffects");
}

void AudioEngine::preloadEffect(const std::string& file) { note("preloadEffect " + file); }
void AudioEngine::unloadEffect(const std::string& file) { note("unloadEffect " + file); }

void AudioEngine::setEffectsVolume(float v) {
    m_effectsVolume = clamp01(v);
    note("setEffectsVolume");
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    auto it = m_effects.find(id);
    return it != m_effects.end() && it->second;
}

}  // namespace engine
