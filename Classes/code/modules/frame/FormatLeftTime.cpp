// Building a countdown text from the client's unit texts.
#include "modules/frame/FormatLeftTime.h"

#include <vector>

#include "config/texts.h"
#include "framework/service/Module.h"

namespace {
std::string clientText(const char* name, int value)
{
    ClientShowInfoReader* reader = Tarvik::Module<ClientShowInfoReader>::m_instance;
    if (reader == nullptr)
        return std::string();
    return reader->getClientShowStr(name, {std::to_string(value)});
}
} // namespace

std::string formatLeftTime(int seconds, int units, const char* separator)
{
    std::string out;
    if (seconds <= 0)
        return out;
    const int values[4] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const char* names[4] = {"format_day", "format_hour", "format_minute", "format_second"};
    for (int i = 0; i < 4 && units != 0; ++i) {
        if (values[i] <= 0)
            continue;
        out += clientText(names[i], values[i]);
        // Every unit carries its own separator, the last one too.
        if (separator != nullptr)
            out += separator;
        --units;
    }
    return out;
}
