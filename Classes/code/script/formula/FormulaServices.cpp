// The fund exchange answered by the formula space, and the space the services use.
#include "script/formula/FormulaServices.h"

#include "script/formula/FormulaBridge.h"
#include "script/formula/FormulaSpaceAdapter.h"

bool FormulaServices::fundExchange(int a, int b, int c, int value, int d, int& out, int& out2)
{
    return computeFundExchange(a, b, c, value, d, out, out2);
}

Config::FormulaSpace* FormulaServices::formulaSpace()
{
    return FormulaSpaceAdapter::current();
}
