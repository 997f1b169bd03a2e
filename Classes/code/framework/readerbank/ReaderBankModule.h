#pragma once
#include "framework/service/Module.h"

namespace Tarvik {
class ModuleCatalogue;
}

// The reader bank's place among the framework modules: made in its catalogue slot at
// start-up, its one hook only makes sure the bank exists. It takes no part in the
// per-frame pass, which stays NetMessage, Clock, QuiraService, Signal, Selector.
class ReaderBankModule : public Tarvik::Module<ReaderBankModule> {
public:
    int initial();
};

// Puts the reader bank module into its slot, after every other framework module.
void provideReaderBankModule(Tarvik::ModuleCatalogue& catalogue);
