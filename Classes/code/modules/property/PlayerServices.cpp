// The tables' player checks answered by the property module.
#include "modules/property/PlayerServices.h"

#include "modules/property/Property_Set.h"

// Answers the tables' player checks by passing each call unchanged to the Property_Set singleton.
// The class keeps no state of its own, so an answer reflects the property store at the moment of
// the call.
std::vector<Config::DemandItem> PlayerServices::Property_Set_checkFailedDemands(const std::vector<Config::DemandItem>& demands)
{
    return Property_Set::getInstance()->Property_Set_checkFailedDemands(demands);
}

std::vector<Config::ConsumeItem> PlayerServices::Property_Set_checkFailedConsumes(const std::vector<Config::ConsumeItem>& costs)
{
    return Property_Set::getInstance()->Property_Set_checkFailedConsumes(costs);
}

int PlayerServices::Property_Set_getRoleFund(int fund)
{
    return Property_Set::getInstance()->Property_Set_getRoleFund(fund);
}
