#pragma once
// The shape of most gateway handlers: read the whole record, then hand it to
// the module, so a short payload throws before the module is called.
#include "framework/net/Message.h"
#include "framework/net/Session.h"

namespace ModuleHandlers {

template <class M, class R, void (M::*Method)(const R&)>
bool onRecord(Tarvik::Session*, Tarvik::Message& message)
{
    R record;
    message >> record;
    (M::getInstance()->*Method)(record);
    return true;
}

} // namespace ModuleHandlers
