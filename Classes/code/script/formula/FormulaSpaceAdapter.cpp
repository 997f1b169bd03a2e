// Evaluating a rule's statements in the current formula space, one number back.
#include "script/formula/FormulaSpaceAdapter.h"

#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"

namespace {

const int FORMULA_SPACE = 13;
const char* const EVALUATE = "evaluate__value";
// What runFunction answers after a Lua error; used when the space went away
// between the lookup and the call.
const int SCRIPT_ERROR = 2;

QuiraSpace* space() { return CLuaController::GetQuiraSpace_ByQST(FORMULA_SPACE); }

} // namespace

FormulaSpaceAdapter* FormulaSpaceAdapter::current()
{
    static FormulaSpaceAdapter adapter;
    return space() ? &adapter : nullptr;
}

int FormulaSpaceAdapter::evaluateNumber(const std::string& chunk, double& out)
{
    QuiraSpace* s = space();
    if (!s) return SCRIPT_ERROR;
    QuiraVariant arg = QuiraVariant::string(chunk.c_str());
    return s->runFunction(EVALUATE, 1, &arg, &out);
}

int FormulaSpaceAdapter::evaluateSimple(const std::string& chunk, Value& out)
{
    QuiraSpace* s = space();
    if (!s) return SCRIPT_ERROR;
    QuiraVariant arg = QuiraVariant::string(chunk.c_str());
    QuiraVariant result;
    int code = s->runFunction(EVALUATE, 1, &arg, result);
    if (code != 0) return code;
    out = Value();
    if (result.type == QuiraVariant::TNUMBER) {
        out.type = Value::NUMBER;
        out.number = result.value.d;
    } else if (result.type == QuiraVariant::TSTRING) {
        out.type = Value::TEXT;
        out.text = result.value.s ? result.value.s : ""; // valid until the next script call: copied now
    }
    return 0;
}
