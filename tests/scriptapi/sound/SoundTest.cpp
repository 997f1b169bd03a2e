/*
 * Drives the sound and music functions from a Lua space against the audio engine, over table rows
 * that name a real file, a missing one or a path out of the folder. Direct calls act at once; the
 * Delay forms queue tasks inside a delay group, which runTasks then plays out. The tests read the
 * result from the engine's effect count, current music and call journal. Engine, user defaults and
 * API host are shared by the whole process, so the fixture resets them around each test.
 */
#include "../ui/UINodeTestSupport.h"

#include "engine/Audio.h"
#include "engine/UserDefault.h"
#include "scriptapi/host/QuiraApiHost.h"

using namespace uicmdtest;

namespace {
class Sound : public UINodeTest {
protected:
    void SetUp() override
    {
        UINodeTest::SetUp();
        // The writable path has to point at the test folder before the defaults are dropped, so
        // that the next use loads them from there.
        engine::FileUtils::getInstance()->setWritablePath(m_dir);
        engine::UserDefault::purgeSharedUserDefault();
        write("music/click.ogg", "x");
        write("music/theme.ogg", "x");
        Config::SoundEffectInfo click{1, ClientString("click"), ClientString("click.ogg")};
        // No none.ogg is written, so the row is found but its file is not.
        Config::SoundEffectInfo gone{2, ClientString("gone"), ClientString("none.ogg")};
        Config::SoundEffectInfo escape{3, ClientString("escape"), ClientString("../secret.ogg")};
        table<SoundEffectInfoReader>("SoundEffectInfo.dat", std::vector<Config::SoundEffectInfo>{click, gone, escape});
        Config::MusicInfo theme{1, ClientString("theme"), ClientString("theme.ogg")};
        Config::MusicInfo up{2, ClientString("up"), ClientString("../../etc/passwd")};
        table<MusicInfoReader>("MusicInfo.dat", std::vector<Config::MusicInfo>{theme, up});
        // Stopping the music adds to the journal, so the journal is cleared last.
        audio()->stopBackgroundMusic(true);
        audio()->stopAllEffects();
        audio()->clearJournal();
        setQuiraApiHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so the global pointer has to go before the fixture
        // does.
        setQuiraApiHost(nullptr);
        engine::UserDefault::purgeSharedUserDefault();
        UINodeTest::TearDown();
    }
    // Starts the queued tasks, then lets their delays pass.
    void runTasks()
    {
        // m_now keeps growing from call to call, so a second runTasks in one test does not hand
        // the queue an earlier time.
        tick(m_now);
        m_now += 10.0f;
        tick(m_now);
    }
    static engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
    std::string music() const { return audio()->currentMusic(); }
    QuiraApiHost host;
};
} // namespace

TEST_F(Sound, EffectsAndMusicPlayByTheirTableNames)
{
    ASSERT_EQ(run(s, "SetIsPlaySound(false)\nPlaySoundEffect('click', false)\nPlaySoundEffect('gone', true)\n"
                     "PlaySoundEffect('escape', false)\nPlaySoundEffect('nothing', false)"),
              "");
    EXPECT_EQ(audio()->activeEffectCount(), 1u) << "the switch is not asked; missing files play nothing";
    ASSERT_EQ(run(s, "PlayMusic('theme', true)"), "");
    EXPECT_NE(music().find("music/theme.ogg"), std::string::npos);
    audio()->clearJournal();
    ASSERT_EQ(run(s, "PlayMusic('unknown', true)\nPlayMusic('up', true)"), "");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "unknown and escaping names leave the music";
    EXPECT_TRUE(audio()->journal().empty());
    // The journal was cleared above and is still empty, so both of its entries come from this
    // call, the stop first.
    ASSERT_EQ(run(s, "PlayMusic('theme', false)"), "");
    ASSERT_EQ(audio()->journal().size(), 2u);
    EXPECT_EQ(audio()->journal().front(), "stopBackgroundMusic") << "a known name restarts it";
    ASSERT_EQ(run(s, "StopPlayMusic()\nStopAllPlaySoundEffect()"), "");
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->activeEffectCount(), 0u);
}

TEST_F(Sound, DelayedFormsAskTheirSwitchAtTheCall)
{
    // The switch is still on here, so click is queued; the next group turns it off before the same
    // call, which then queues nothing. Hence one effect after runTasks, not two.
    ASSERT_EQ(inGroup(s, "PlaySoundEffectDelay(100, 'click', false)\nPlaySoundEffectDelay(100, '', false)"), "");
    ASSERT_EQ(inGroup(s, "SetIsPlaySound(false)\nPlaySoundEffectDelay(100, 'click', false)\n"
                         "PlayMusicDelay(200, '', false)"),
              "");
    runTasks();
    EXPECT_EQ(audio()->activeEffectCount(), 1u);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << "an empty music name finds no record";
    // A task already queued plays though the switch went off after it.
    ASSERT_EQ(inGroup(s, "PlayMusicDelay(100, 'theme', true)\nSetIsPlayMusic(false, '', false)"), "");
    runTasks();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    ASSERT_EQ(inGroup(s, "StopPlayMusicDelay(100)\nStopAllPlaySoundEffectDelay(100)"), "");
    runTasks();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->activeEffectCount(), 0u);
}

TEST_F(Sound, SwitchesAreStoredAndSurviveARestart)
{
    ASSERT_EQ(run(s, "PlayMusic('theme', true)\nSetIsPlayMusic(false, 'theme', true)\nSetIsPlaySound(true)"), "");
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(eval(s, "tostring(GetIsPlayMusic())"), "false");
    EXPECT_EQ(eval(s, "tostring(GetIsPlaySound())"), "true");
    EXPECT_EQ(audio()->activeEffectCount(), 0u) << "turning sounds on starts nothing";
    engine::UserDefault::purgeSharedUserDefault(); // what the next process reads
    // Each default is the opposite of the stored value, so a key that was not saved would fail the
    // check.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("PlayMusic", true));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("PlaySound", false));
    ASSERT_EQ(run(s, "SetIsPlayMusic(true, 'theme', true)"), "");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}
