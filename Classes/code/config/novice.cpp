// The tutorial chain's walk back to the sequence before one.
#include "config/novice.h"

int32_t NoviceInfoReader::getprevious(int32_t index) const
{
    const NoviceInfoReader* registered = Tarvik::Module<NoviceInfoReader>::m_instance;
    if (!registered) return -1;
    for (const auto& sequence : registered->records())
        if (int32_t(sequence.next) == index) return int32_t(sequence.id);
    return -1;
}
