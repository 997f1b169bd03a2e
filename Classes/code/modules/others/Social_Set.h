#pragma once
// Friends and other players' details.
#include <string>
#include <vector>

#include "framework/service/Singleton.h"

class Social_Set : public Tarvik::Singleton<Social_Set> {
public:
    void init() { m_pendingNicknameSearches.clear(); }
    void update(float) {}

    void Social_Set_CG_queryFriend_Req();
    void Social_Set_CG_beInviteFriend_Req();
    // After a patch that changed data: forgets the pending nickname searches.
    void Social_Set_onChangingLoginServer() { m_pendingNicknameSearches.clear(); }
    std::string Social_Set_getGuildName() const { return m_guildName; }

private:
    std::vector<std::string> m_pendingNicknameSearches;
    std::string m_guildName;
};
