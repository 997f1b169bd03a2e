#pragma once
// Background music and sound effects with no sound device: every call is
// recorded and the state (playing, paused, volumes) is kept so callers and
// tests can read it back.
#include <map>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void end();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return m_musicPlaying && !m_musicPaused; }
    const std::string& currentMusic() const { return m_music; }
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float v);

    // Answers an effect id (1, 2, ...).
    unsigned playEffect(const std::string& file, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float v);
    // Effects not stopped (paused ones included).
    size_t activeEffectCount() const { return m_effects.size(); }
    bool isEffectPaused(unsigned id) const;

    // Every call, e.g. "playBackgroundMusic bgm.mp3 loop", "pauseAllEffects".
    const std::vector<std::string>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

private:
    AudioEngine() = default;
    void note(const std::string& s) { m_journal.push_back(s); }
    static float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

    std::string m_music;
    bool m_musicPlaying = false, m_musicPaused = false, m_musicLoop = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
    unsigned m_nextEffect = 0;
    std::map<unsigned, bool> m_effects;  // id -> paused
    std::vector<std::string> m_journal;
};

}  // namespace engine
