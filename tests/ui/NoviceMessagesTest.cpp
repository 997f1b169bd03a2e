/*
 * Sends tutorial step messages through the UI manager and checks that the script in each UI space
 * receives them, under the expected group names.
 */
#include "UITestSupport.h"

#include "ui/UISpaces.h"

using namespace uitest;

namespace {
const char* kNoviceScript = R"(
function main()
  f_Conditions = function() return true end
  f_Actions = function() note("finish") end
  TriggerRegisterEvNoviceStepFinishEvent("f", "f_e", 12)
  b_Conditions = function() return true end
  b_Actions = function() note("begin") end
  TriggerRegisterEvNoviceStepBeginEvent("b", "b_e", 12)
end
)";
} // namespace

TEST_F(UITest, TutorialStepMessagesReachEveryUISpaceInTheirGroups)
{
    QuiraSpaceBank::getInstance()->initMaxSpaces(26);
    std::vector<QuiraSpace*> spaces;
    for (int id : g_UISpaceIds)
        spaces.push_back(uiSpace(kNoviceScript, id));
    ui->sendNoviceStepFinish(12);
    EXPECT_EQ(lastGroup(), "EvNoviceStepFinishMsg");
    ui->sendNoviceStepBegin(12);
    EXPECT_EQ(lastGroup(), "EvNoviceStepBeginMsg");
    ui->sendNoviceStepBegin(13); // another step: the filter holds it back
    for (QuiraSpace* s : spaces) {
        ASSERT_NE(s, nullptr);
        // The order is that of the sends. Had step 13 passed the filter for 12, a second "begin"
        // would follow.
        EXPECT_EQ(seen(s), "finish,begin");
    }
    // A sender has to close the group it opened.
    EXPECT_FALSE(DelayTaskGroupManage::getInstance()->isGroupOpen());
}
