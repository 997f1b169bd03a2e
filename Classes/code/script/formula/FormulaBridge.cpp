// The game-rule calls into the formula space: scores, fund exchange, time acceleration,
// lock ratios, attributes and the other rule values, each with its failure value.
#include "script/formula/FormulaBridge.h"

#include "framework/log/Log.h"
#include "script/args/QuiraInputStack.h"
#include "script/controller/CLuaController.h"
#include "script/formula/QuiraValues.h"
#include "framework/util/WideMath.h"

namespace {

// The controller id of the ComputeValue.lua row in CLuaController::spaceTable, and the id under
// which reloadAllSpaces runs the rule files.
const int FORMULA_SPACE = 13;

// Looked up on each call and not kept, so a reloaded space is picked up. Null until the space is
// loaded, which each caller answers with its own failure value.
QuiraSpace* formulaSpace() { return CLuaController::GetQuiraSpace_ByQST(FORMULA_SPACE); }

// Inputs go to Lua as signed 32-bit numbers, the unsigned ones included.
QuiraVariant num(int v) { return QuiraVariant::number(v); }
// Values above 2147483647 reach the script as negative numbers: 4294967295 arrives as -1.
QuiraVariant num(uint32_t v) { return QuiraVariant::number(static_cast<int32_t>(v)); }

// One numeric result, truncated toward zero.
bool singleNumber(const char* function, const QuiraVariant* args, int argc, int& out)
{
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return false;
    double result = 0;
    // Zero means success. On failure out is not written, so the callers of this helper keep what
    // they had in it.
    if (space->runFunction(function, argc, args, &result) != 0)
        return false;
    out = quiraNumberToInt(result);
    return true;
}

} // namespace

// Zeroes both outputs first, then lets the script's results fill them through DoubleKeyResult.
// False means no formula space, a failed call or a result count other than 2, so test the answer
// before using the outputs.
bool computeScoreContend(uint32_t methodType, int value, int fundA, int fundB, uint32_t a, uint32_t b, bool flag,
                         int assessment, int& outA, int& outB)
{
    outA = 0;
    outB = 0;
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return false;
    // The order here is the parameter order of the Lua function; the count passed below must match
    // the array.
    QuiraVariant args[8] = {num(methodType), num(value), num(fundA), num(fundB),
                            num(a),          num(b),     QuiraVariant::boolean(flag), num(assessment)};
    DoubleKeyResult result(outA, outB);
    if (space->runFunction("__ranking_scramble_execute", 8, args, result) != 0)
        return false;
    if (result.count() != 2) {
        Tarvik::Log::instance().logerror_f("%s:Result Count Is Not 2: %d", __PRETTY_FUNCTION__, result.count());
        return false;
    }
    return true;
}

// The outputs start at 0 and secondDefault and keep these values when there is no formula space.
// The defaults also go to the script as arguments. Unlike computeScoreContend, the number of
// results is not checked.
bool computeFundExchange(int rule, int count, int amount, int firstDefault, int secondDefault, int& outA, int& outB)
{
    outA = 0;
    outB = secondDefault;
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return false;
    QuiraVariant args[5] = {num(rule), num(count), num(amount), num(firstDefault), num(secondDefault)};
    DoubleKeyResult result(outA, outB);
    return space->runFunction("__fund_exchange_execute", 5, args, result) == 0;
}

// Works like computeFundExchange, with 0 and defaultValue as the starting outputs.
bool computeTimeAccelerate(uint32_t kind, int timeLeft, int defaultValue, int& outA, int& outB)
{
    outA = 0;
    outB = defaultValue;
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return false;
    QuiraVariant args[3] = {num(kind), num(timeLeft), num(defaultValue)};
    DoubleKeyResult result(outA, outB);
    return space->runFunction("__time_accelerate_execute", 3, args, result) == 0;
}

int timeAccelerateRuleValue(int timeLeft)
{
    // Serves twice: as the default handed to the script and as the answer when the call fails, so
    // a caller cannot tell these two cases apart.
    const int noFormula = 100000;
    int first = 0, second = noFormula;
    if (!computeTimeAccelerate(1, timeLeft, noFormula, first, second)) return noFormula;
    return second;
}

bool computeWeightLockRatio(uint32_t ratio, int value, const std::vector<int>& listA, const std::vector<int>& listB,
                            int& out)
{
    out = 0;
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return false;
    // The argument list is built from the addresses of these wrappers, so they must stay in scope
    // until runFunction has returned.
    QuiraSingleValues<unsigned int, 1> r(ratio);
    QuiraSingleValues<int, 1> v(value);
    QuiraSingleValues<std::vector<int>, 1> a(listA), b(listB);
    QuiraComplexValues in({&r, &v, &a, &b});
    QuiraVariant result;
    // A result that is not a number counts as a failure, and out stays 0.
    if (space->runFunction("__weight_lock_ratio_execute", in, result) != 0 || result.type != QuiraVariant::TNUMBER)
        return false;
    out = quiraNumberToInt(result.value.d);
    return true;
}

// An id of -1 means no conversion. That case, a missing space and a failed call all give the value
// back unchanged.
int convertValueFromRule(const Config::ValueConvertFunction& rule, int value)
{
    if (rule.id == -1)
        return value;
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return value;
    const short id = rule.id;
    QuiraSingleValues<short, 1> idValue(id);
    QuiraSingleValues<int, 1> v(value);
    ConvertValueParamValue params(rule.params);
    QuiraComplexValues in({&idValue, &v, &params});
    double result = 0;
    if (space->runFunction("__valueconvert_functions_execute", in, &result) != 0) {
        Tarvik::Log::instance().logerror_f("%s: runFunction() failed, FunctionID[%d]", __PRETTY_FUNCTION__, rule.id);
        return value;
    }
    return quiraNumberToInt(result);
}

// The same steps as convertValueFromRule, but each failure and the id -1 give 0 instead of the
// input.
int computeAtrributeFromRule(const Config::UnitAttributeFunction& rule, int level)
{
    if (rule.id == -1)
        return 0;
    QuiraSpace* space = formulaSpace();
    if (space == nullptr)
        return 0;
    const short id = rule.id;
    QuiraSingleValues<short, 1> idValue(id);
    QuiraSingleValues<int, 1> v(level);
    GrowthParamQuiraValue params(rule.params);
    QuiraComplexValues in({&idValue, &v, &params});
    double result = 0;
    if (space->runFunction("__attribute_functions_execute", in, &result) != 0) {
        Tarvik::Log::instance().logerror_f("%s: runFunction() failed, FunctionID[%d]", __PRETTY_FUNCTION__, rule.id);
        return 0;
    }
    return quiraNumberToInt(result);
}

// This and the next three calls answer false and leave out untouched on failure, so the caller
// should set it beforehand.
bool computeTunshi_qiangdu(int input, int& out)
{
    QuiraVariant args[1] = {num(input)};
    return singleNumber("get_tunshi_qiangdu", args, 1, out);
}

bool computeGet_yangchengtexing(int a, int b, int& out)
{
    QuiraVariant args[2] = {num(a), num(b)};
    return singleNumber("get_yangchengtexing", args, 2, out);
}

bool computeGet_shuxingbianhuan(int a, int b, int& out)
{
    QuiraVariant args[2] = {num(a), num(b)};
    return singleNumber("get_shuxingbianhuan", args, 2, out);
}

bool computeGet_Skillbound(int input, int& out)
{
    QuiraVariant args[1] = {num(input)};
    return singleNumber("get_Skillbound", args, 1, out);
}

bool computeGet_capsule_rank(int a, int& out)
{
    // Worked out without the script: 1 gives 6, 6 gives 1, and anything above 6 gives 6. The
    // 64-bit subtraction keeps a very low negative input from overflowing an int.
    out = a > 6 ? 6 : Tarvik::low32(7 - int64_t(a));
    return true;
}

bool computeGet_waiguan_id(int base, int generation, int middle, int low, int& out)
{
    (void)middle;
    (void)low;
    // Base 12 and generation 3 give 12003; a generation of 1000 or more would run into the base's
    // digits. Widening comes before the multiplication, as a base of 3000000 already exceeds 32
    // bits.
    out = Tarvik::low32(int64_t(base) * 1000 + generation);
    return true;
}
