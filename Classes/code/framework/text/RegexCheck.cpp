// The pattern checks of StringCheck, on the standard library's ECMAScript
// (Perl-style) regular expressions.
//
// GCC 12 reports a false "may be used uninitialized" inside std::regex's own
// std::function members when building with the sanitizers; this file holds
// nothing but the regex code, so the warning is silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>

#include "framework/text/StringHelper.h"
#include "framework/text/Utf8Sequence.h"

namespace {

using Utf8Sequence::isContinuation;
using Utf8Sequence::validAt;

// False when the pattern does not compile: such a pattern finds nothing.
bool compilePattern(const std::string& pattern, std::regex& re)
{
    try {
        re.assign(pattern);
    } catch (const std::regex_error&) {
        return false;
    }
    return true;
}

} // namespace

bool StringCheck::hasForbiddenContentRegExp(const std::string& text, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns) {
        if (pattern.empty())
            break;
        std::regex re;
        if (!compilePattern(pattern, re))
            continue;
        std::smatch m;
        if (std::regex_search(text, m, re) && m.length(0) > 0)
            return true;
    }
    return false;
}

void StringCheck::replaceForbiddenContentRegExp(const std::string& text, std::string& result,
                                                const std::vector<std::string>& patterns)
{
    std::string work = text;
    // Invalid sequences become one hyphen each, replaced back to front so the
    // offsets found stay valid.
    std::vector<std::pair<size_t, size_t>> invalid;
    for (size_t i = 0; i < work.size();) {
        int n = utf8LeadLength(static_cast<unsigned char>(work[i]));
        size_t valid = validAt(work, i);
        if (valid) {
            i += valid;
            continue;
        }
        size_t len = n <= 0 ? 1 : size_t(n);
        if (i + len > work.size())
            len = work.size() - i;
        invalid.emplace_back(i, len);
        i += len;
    }
    for (auto it = invalid.rbegin(); it != invalid.rend(); ++it)
        work.replace(it->first, it->second, "-");

    for (const std::string& pattern : patterns) {
        if (pattern.empty())
            break;
        std::regex re;
        if (!compilePattern(pattern, re))
            continue;
        size_t from = 0;
        std::smatch m;
        while (from <= work.size()) {
            std::string::const_iterator begin = work.cbegin() + std::ptrdiff_t(from);
            if (!std::regex_search(begin, work.cend(), m, re) || m.length(0) == 0)
                break;
            size_t at = from + size_t(m.position(0));
            size_t len = size_t(m.length(0));
            size_t chars = 0;
            for (size_t k = at; k < at + len; ++k)
                if (!isContinuation(static_cast<unsigned char>(work[k])))
                    ++chars;
            work.replace(at, len, std::string(chars, '-'));
            from = at + chars;
        }
    }
    result = work;
}
