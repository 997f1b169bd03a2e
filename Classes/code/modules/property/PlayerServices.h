#pragma once
#include "script/formula/FormulaServices.h"

// The tables' player checks, answered by the property module.
class PlayerServices : public FormulaServices {
public:
    std::vector<Config::DemandItem> Property_Set_checkFailedDemands(const std::vector<Config::DemandItem>& demands) override;
    std::vector<Config::ConsumeItem> Property_Set_checkFailedConsumes(const std::vector<Config::ConsumeItem>& costs) override;
    int Property_Set_getRoleFund(int fund) override;
};
