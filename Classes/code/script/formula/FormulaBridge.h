#pragma once
#include <cstdint>
#include <vector>

#include "config/formula.h"

// Game rules written in Lua, answered by the formula space (controller id 13). Each
// bridge sets its outputs to its failure values first, so a missing space or a failed
// call leaves them there.

bool computeScoreContend(uint32_t methodType, int value, int fundA, int fundB, uint32_t a, uint32_t b, bool flag,
                         int assessment, int& outA, int& outB);
bool computeFundExchange(int rule, int count, int amount, int firstDefault, int secondDefault, int& outA, int& outB);
bool computeTimeAccelerate(uint32_t kind, int timeLeft, int defaultValue, int& outA, int& outB);
// The value a speed-up request carries for a line with that much time left:
// the formula's second result, 100000 when it cannot run.
int timeAccelerateRuleValue(int timeLeft);
bool computeWeightLockRatio(uint32_t ratio, int value, const std::vector<int>& listA, const std::vector<int>& listB,
                            int& out);
int convertValueFromRule(const Config::ValueConvertFunction& rule, int value);
int computeAtrributeFromRule(const Config::UnitAttributeFunction& rule, int level);
bool computeTunshi_qiangdu(int input, int& out);
bool computeGet_yangchengtexing(int a, int b, int& out);
bool computeGet_shuxingbianhuan(int a, int b, int& out);
bool computeGet_Skillbound(int input, int& out);
bool computeGet_capsule_rank(int a, int& out);
bool computeGet_waiguan_id(int base, int generation, int middle, int low, int& out);
