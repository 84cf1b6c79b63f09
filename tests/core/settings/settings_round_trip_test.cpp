// What the start reads from any settings file, the close must be able to write back, and
// it must read back the same: otherwise every close fails, fallback included, and the
// window cannot be closed. Rows include inputs found by fuzz/profile_file_fuzz.cpp.
#include "core/settings/profile_file.h"
#include "core/settings/window_settings.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tormel {
namespace {

using namespace std::string_literals;
using test::fileBytes;
using test::putFileBytes;

struct SettingsFileCase {
    const char *name;
    std::string file;
    std::string font1Name; // as read at start
};

void PrintTo(const SettingsFileCase &c, std::ostream *out)
{
    *out << c.name;
}

class SettingsRoundTrip : public ::testing::TestWithParam<SettingsFileCase> {
protected:
    test::ScratchFolder folder;
    const std::string path = folder.path("tormel.ini");
};

TEST_P(SettingsRoundTrip, WhatIsReadIsWrittenBackAndReadsTheSame)
{
    const SettingsFileCase &c = GetParam();
    putFileBytes(path, c.file);
    const WindowSettings read = ReadWindowSettings(path, 0);
    EXPECT_EQ(read.Font1.Name, c.font1Name);

    ASSERT_NO_THROW(WriteWindowSettings(path, read));
    EXPECT_EQ(ReadWindowSettings(path, 0), read);
    const std::string written = fileBytes(path);
    WriteWindowSettings(path, read);
    EXPECT_EQ(fileBytes(path), written) << "writing the same values again changed the file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRoundTrip,
    ::testing::Values(
        // fuzz/profile_file_fuzz.cpp: a CR inside the Name line made the value unwritable.
        SettingsFileCase{"FuzzFoundCrInsideAValue",
                         "[MainWindow]\r\nTop=0\r\nLedt=0\r\nWidth=300\r\nHeigh4=28A=300\r\nHeight=287\r\n\r\n"
                         "[InputBox]\r\nHeight=61\r\n\r\n[Font1]\r\nName=Fion\rddddddddddd\nSizeo\\x[M=0aWnii4\r\n"
                         "\xff\xff\xff\xff\xff" "e=0\rn"s,
                         "Fion"},
        SettingsFileCase{"LoneCrAtTheEndOfTheFile", "[Font1]\r\nName=Mono\r", "Mono"},
        SettingsFileCase{"OldMacLineEnds", "[Font1]\rName=Mono\rSize=9\r", "FixedSys"},
        SettingsFileCase{"QuotedNameWithBlanks", "[Font1]\nName=\"  Mono \"\n", "  Mono "},
        SettingsFileCase{"QuotedQuotes", "[Font1]\r\nName=\"'x'\"\r\n", "'x'"},
        SettingsFileCase{"NulAndHighBytes", "[Font1]\r\nName=a\0b\xff\r\n"s, "a\0b\xff"s}),
    [](const auto &info) { return std::string(info.param.name); });

class ProfileValueRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    test::ScratchFolder folder;
    const std::string path = folder.path("tormel.ini");
};

TEST_P(ProfileValueRoundTrip, AValueWithoutLineBreaksReadsBackAsWritten)
{
    putFileBytes(path, "[Font1]\r\nName=Old\r\nSize=9\r\n");
    ASSERT_TRUE(writeProfileString(path, "Font1", "Name", GetParam()));
    EXPECT_EQ(readProfileString(path, "Font1", "Name", "missing"), GetParam());
    EXPECT_EQ(readProfileString(path, "Font1", "Size", "missing"), "9");
}

// "  quoted  " is the value of fuzz/corpus/profile_file/lf_quotes_duplicates, which the
// fuzzer reported first: it came back without its blanks.
INSTANTIATE_TEST_SUITE_P(Values, ProfileValueRoundTrip,
                         ::testing::Values("  quoted  ", " ", "a\t", "\"Mono\"", "'x'", "\"\"", "\"a'",
                                           "\"", "plain", ""));

} // namespace
} // namespace tormel
