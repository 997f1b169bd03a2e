#pragma once
// What the economy functions share: a text result kept for the script caller.
#include <string>
#include <utility>

namespace economy {

// Keeps a text result in the calling function's own holder until its next call.
inline const char* keep(std::string& holder, std::string value)
{
    holder = std::move(value);
    return holder.c_str();
}

} // namespace economy
