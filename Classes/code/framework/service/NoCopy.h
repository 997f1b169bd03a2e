#pragma once

namespace Tarvik {

// Base of everything that must exist once: copying a module or a manager would
// leave two owners of the same registrations.
class NoCopy {
protected:
    NoCopy() = default;
    ~NoCopy() = default;

public:
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;
};

} // namespace Tarvik
