/*
 * Verifies that formatted exception texts are cut to a fixed buffer and stay readable through the
 * base class.
 */
#include <gtest/gtest.h>

#include "framework/stream/BufferStream.h"

using namespace Tarvik;

TEST(Exceptions, FormattedTextsAreCutAtTheBufferSize)
{
    std::string big(9000, 'w');
    OutOfBoundException e("%s!", big.c_str());
    // One byte is reserved for the NUL, and the exclamation mark after the 9000 letters is cut off
    // too.
    EXPECT_EQ(std::string(e.what()), std::string(EXCEPTION_TEXT_SIZE - 1, 'w'));
    UnhandledMessageException u("unhandled msg ID:%d size:%d", 3, 4);
    EXPECT_STREQ(u.what(), "unhandled msg ID:3 size:4");
    const Exception& base = u;
    EXPECT_STREQ(base.what(), "unhandled msg ID:3 size:4");

    BufferStream s;
    try {
        s.onException("%s", big.c_str());
        FAIL() << "no exception";
    } catch (const OutOfBoundException& thrown) {
        EXPECT_EQ(strlen(thrown.what()), size_t(EXCEPTION_TEXT_SIZE - 1));
    }
}
