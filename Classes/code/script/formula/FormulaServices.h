#pragma once
#include "config/ConfigHost.h"

// The tables' services that the formula space answers. Layers above derive
// from it to answer the rest.
class FormulaServices : public Config::Services {
public:
    bool fundExchange(int a, int b, int c, int value, int d, int& out, int& out2) override;
    Config::FormulaSpace* formulaSpace() override;
};
