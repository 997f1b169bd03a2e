#pragma once
// The game modules' init and update orders, each one explicit list. The root
// world calls initAll from initNetProcess and updateAll after the module runner.
#include <functional>
#include <string>
#include <vector>

namespace GameModules {

// Called right after the named timers' reset (KDTimer_Set::Init), ninth in
// the init list (tests observe the step through it).
void setNamedTimersInit(std::function<void()> init);

void initAll();
void updateAll(float dt);

// Names in call order, for checking the lists.
std::vector<std::string> initOrder();
std::vector<std::string> updateOrder();

} // namespace GameModules
