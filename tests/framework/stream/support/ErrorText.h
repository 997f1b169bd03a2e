#pragma once
// Reads the text of the bound error a stream operation throws.
#include <functional>
#include <string>

#include "framework/stream/Exceptions.h"

namespace streamtest {

// Runs f and returns the text of the OutOfBoundException it throws ("" if none).
inline std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Tarvik::OutOfBoundException& e) {
        return e.what();
    }
    return "";
}

} // namespace streamtest
