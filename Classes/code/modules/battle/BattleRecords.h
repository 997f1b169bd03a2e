#pragma once
// A record of a battle table by a signed id: none for a negative id or a
// reader that was never created.
#include <cstdint>

#include "framework/service/Module.h"

template <class R> typename R::Pointer battleRecord(int id)
{
    R* reader = Tarvik::Module<R>::m_instance;
    if (!reader || id < 0) return nullptr;
    return reader->getItem(uint32_t(id));
}
