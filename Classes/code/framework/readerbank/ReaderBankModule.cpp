// The module that makes the reader bank at start-up; apart from the bank so that a bank
// built for a test registers nothing with the process-wide runner.
#include "framework/readerbank/ReaderBankModule.h"

#include "framework/readerbank/ReaderBank.h"
#include "framework/service/ModuleCatalogue.h"

int ReaderBankModule::initial()
{
    ReaderBank::getInstance();
    return 0;
}

void provideReaderBankModule(Tarvik::ModuleCatalogue& catalogue)
{
    catalogue.provide(Tarvik::ModuleSlot::ReaderBank, "ReaderBank",
                      [] { Tarvik::Module<ReaderBankModule>::create(); });
}
