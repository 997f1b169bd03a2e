#pragma once
#include "config/ConfigHost.h"

// The tables' view of the formula space (controller id 13): "evaluate__value"
// over one chunk of statements, the space looked up at each call.
class FormulaSpaceAdapter : public Config::FormulaSpace {
public:
    // Null when no formula space exists now.
    static FormulaSpaceAdapter* current();

    int evaluateNumber(const std::string& chunk, double& out) override;
    int evaluateSimple(const std::string& chunk, Value& out) override;
};
