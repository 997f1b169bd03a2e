/*
 * Checks that Settings loads key=value lines from a file over the values it already holds, and
 * falls back to defaults.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/service/Settings.h"

namespace {

TEST(SettingsTest, LoadsKeyValueLinesOverExistingValues)
{
    Tarvik::Settings s;
    s.set("kept", "1");
    s.set("port", "80");
    char path[] = "/tmp/kelm-settings-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    {
        std::ofstream out(path);
        // Comments, blank lines, lines without "=" and lines with an empty key are skipped, while
        // "empty=" stores an empty value.
        out << "# deployment\n\n  logDir = /var/log/kelm  \nport=8443\nnot a setting\n =novalue\nempty=\n";
    }
    ASSERT_TRUE(s.loadFile(path));
    std::remove(path);
    EXPECT_EQ(s.get("logDir"), "/var/log/kelm");
    EXPECT_EQ(s.getInt("port", 0), 8443);
    EXPECT_EQ(s.get("kept"), "1");
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.get("empty", "x"), "");
    EXPECT_FALSE(s.has("not a setting"));
    EXPECT_EQ(s.get("missing", "fallback"), "fallback");
    s.set("bad", "12x");
    // Trailing characters make the whole number invalid, so the default comes back rather than 12.
    EXPECT_EQ(s.getInt("bad", -1), -1);
    EXPECT_FALSE(s.loadFile("/nonexistent/kelm.settings"));
    EXPECT_EQ(s.get("logDir"), "/var/log/kelm");
}

} // namespace
