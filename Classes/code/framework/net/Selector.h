#pragma once
// The module that polls every joined socket once per frame with a zero time-out
// and marks the ready ones. Its run hook is the last of the framework's in each
// pass, so sessions act on the readiness seen in the previous pass.
#include <poll.h>

#include <map>
#include <vector>

#include "framework/net/FdSet.h"
#include "framework/net/Selectable.h"
#include "framework/service/Module.h"



namespace Tarvik {

class Selector : public Module<Selector> {
public:
    Selector();
    ~Selector() override;

    // The process-wide selector, or null when the module does not exist.
    static Selector* instance();

    bool insert(Selectable* s);
    void remove(Selectable* s);
    int run();
    int stop();

    size_t size() const { return m_joined.size(); }
    bool contains(const Selectable* s) const;

private:
    std::map<int, Selectable*> m_joined;   // ordered by socket
    FdSet m_all;                           // every joined socket
    std::vector<Selectable*> m_bySocket;   // socket number -> joined object
    std::vector<struct pollfd> m_poll;     // scratch list of one pass
};

} // namespace Tarvik
