// Bounding the library's last error text.
#include "jni/desktop/ErrorText.h"

namespace desktop {

std::string boundedErrorText(const std::string& text)
{
    if (text.size() <= kErrorTextLimit) return text;
    static const std::string mark = "...[cut]";
    size_t keep = kErrorTextLimit - mark.size();
    // Never end inside a multi-byte character: back up over continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return text.substr(0, keep) + mark;
}

}  // namespace desktop
