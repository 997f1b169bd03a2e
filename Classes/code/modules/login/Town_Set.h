/*
 * Keeps the last join result and howff record from the server so other code can read them later.
 * Each arriving record replaces the one before it, while the howff-loaded answer is not stored: it
 * goes to Login_Set as the success of entering the game.
 */
#pragma once
// The town steps of entering the game: join the town, load the howff.
#include "framework/service/Singleton.h"
#include "modules/login/LoginProto.h"

class Town_Set : public Tarvik::Singleton<Town_Set> {
public:
    void init() {}

    void Town_Set_CG_joinTown();
    void Town_Set_CZ_howffLoaded_Req();

    void Town_Set_GC_JoinTownResult_Ntf(const Proto::P_GC_JoinTownResult_Ntf& ntf);
    void Town_Set_ZC_HowffEntered_Ntf(const Proto::P_ZC_HowffEntered_Ntf& ntf);
    void Town_Set_ZC_HowffLoaded_Ack(const Proto::P_ZC_HowffLoaded_Ack& ack);

    const Proto::P_GC_JoinTownResult_Ntf& getJoinTownResult() const { return m_joinTown; }
    const Proto::P_ZC_HowffEntered_Ntf& getHowffEntered() const { return m_howffEntered; }

private:
    Proto::P_GC_JoinTownResult_Ntf m_joinTown;
    Proto::P_ZC_HowffEntered_Ntf m_howffEntered;
};
