#pragma once
// A battle replayed into real script spaces: the module seams, with the real script
// sink behind the recorder, and the canned battle's model tables.
#include "modules/battle/Competition_Set.h"
#include "modules/frame/ScriptEventSink.h"
#include "modules/support/CannedBattle.h"
#include "script/task/DelayTaskGroupManage.h"

struct ReplaySeams : modtest::RecordingFixture {
    ScriptEventSink scripts;
    modtest::CannedBattleTables tables;

    ReplaySeams()
    {
        sink.forward = &scripts;
        CompetitionTables::install(&tables);
    }
    ~ReplaySeams()
    {
        CompetitionTables::install(nullptr);
        sink.forward = nullptr;
        DelayTaskGroupManage::getInstance()->setCurCompetitionAccelerate(100);
    }

    // 50 ms frames until the playback stops or pauses; the frames it took.
    static int playOut(int limit = 400)
    {
        Competition_Set* battle = Competition_Set::getInstance();
        int frames = 0;
        while (battle->isPlaying() && !battle->isPaused() && frames < limit) {
            battle->update(0.05f);
            ++frames;
        }
        return frames;
    }
};
