// The library's last error text is bounded, and a cut never splits a character.
#include <gtest/gtest.h>

#include <string>

#include "jni/desktop/ErrorText.h"

namespace {

const std::string kMark = "...[cut]";

TEST(ErrorText, FittingTextsStayWhole)
{
    for (const std::string& text : {std::string(), std::string("refused"), std::string(desktop::kErrorTextLimit, 'a')})
        EXPECT_EQ(desktop::boundedErrorText(text), text);
}

TEST(ErrorText, LongTextsAreCutAndMarked)
{
    struct Row {
        std::string text;
        size_t keptHead;  // bytes of the text kept before the mark
    };
    const size_t room = desktop::kErrorTextLimit - kMark.size();
    // "é" is two bytes: one that would straddle the cut is left out whole.
    const std::string straddling = std::string(room - 1, 'a') + "\xC3\xA9" + std::string(100, 'b');
    const Row rows[] = {
        {std::string(desktop::kErrorTextLimit + 1, 'a'), room},
        {std::string(4 << 20, 'x'), room},
        {straddling, room - 1},
    };
    for (const Row& row : rows) {
        const std::string cut = desktop::boundedErrorText(row.text);
        EXPECT_LE(cut.size(), desktop::kErrorTextLimit);
        EXPECT_EQ(cut, row.text.substr(0, row.keptHead) + kMark);
    }
}

}  // namespace
