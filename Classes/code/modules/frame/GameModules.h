#pragma once
// The game modules' init and update orders, each one explicit list. The root
// world calls initAll from initNetProcess and updateAll after the module runner.
#include <string>
#include <vector>

namespace GameModules {

void initAll();
void updateAll(float dt);

// Names in call order, for checking the lists.
std::vector<std::string> initOrder();
std::vector<std::string> updateOrder();

} // namespace GameModules
