/*
 * Checks reading and writing single values in an INI file, byte for byte. Reading looks for a key
 * in a section and gives the caller's default when there is none; writing changes the one line
 * needed and leaves the rest of the file as it was, even lines that make no sense. The tables give
 * a file's bytes and the value or the bytes expected after the call. The last tests hold
 * writeProfileStrings, which takes several keys at once, to the results of writeProfileString.
 */
#include "core/settings/profile_file.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tormel {
namespace {

using namespace std::string_literals;
using test::fileBytes;
using test::putFileBytes;

class ProfileFile : public ::testing::Test {
protected:
    // Must stay declared before path: members are initialised in the order of their declaration,
    // and path is made from this folder. The file itself is not created here, as some tests need
    // it to be absent.
    test::ScratchFolder folder;
    const std::string path = folder.path("settings.ini");
};

struct ReadCase {
    const char *name;
    std::string file;
    std::string expected; // "DEFAULT" when the key is not found
};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from Test
// and a second Test base would make its members ambiguous.
class ProfileRead : public ProfileFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueOfFont1Name)
{
    const ReadCase &c = GetParam();
    putFileBytes(path, c.file);
    EXPECT_EQ(readProfileString(path, "Font1", "Name", "DEFAULT"), c.expected);
}

// Blanks around names and values are dropped, and one matching pair of quotes is removed, which is
// how a value keeps its outer blanks. Only the first section of the name is searched: in
// LaterDuplicateSectionNotSearched the key stands in the second one and the default comes back. A
// line such as "[unclosed" is no section and does not end the one before it. Bytes above 0x7F come
// back as they are, valid UTF-8 or not.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ProfileRead,
    ::testing::Values(
        ReadCase{"CrLf", "[Font1]\r\nName=Mono\r\nSize=9\r\n", "Mono"},
        ReadCase{"Lf", "[Font1]\nName=Mono\nSize=9\n", "Mono"},
        ReadCase{"NoLineEndAtTheEnd", "[Font1]\r\nName=Mono", "Mono"},
        ReadCase{"MixedLineEnds", "[MainWindow]\nTop=1\r\n[Font1]\nName=Mono\r\n", "Mono"},
        ReadCase{"LetterCaseOfSectionAndKey", "[FONT1]\r\nname=Mono\r\n", "Mono"},
        ReadCase{"BlanksAroundEverything", "  [ Font1 ]  \r\n \t Name \t=  Noto Sans Mono \t\r\n",
                 "Noto Sans Mono"},
        ReadCase{"DoubleQuotesKeepInnerBlanks", "[Font1]\r\nName=\"  Mono \"\r\n", "  Mono "},
        ReadCase{"SingleQuotes", "[Font1]\r\nName='Mono'\r\n", "Mono"},
        ReadCase{"QuotesThatDoNotMatchStay", "[Font1]\r\nName=\"Mono'\r\n", "\"Mono'"},
        ReadCase{"LoneQuoteStays", "[Font1]\r\nName=\"\r\n", "\""},
        ReadCase{"EmptyValue", "[Font1]\r\nName=\r\nSize=9\r\n", ""},
        ReadCase{"EqualsSignInValue", "[Font1]\r\nName=a=b\r\n", "a=b"},
        ReadCase{"EightBitBytes", "[Font1]\r\nName=\xef\xbc\xad\xef\xbc\xb3 \x83\x53\r\n",
                 "\xef\xbc\xad\xef\xbc\xb3 \x83\x53"},
        ReadCase{"CommentLinesIgnored", "[Font1]\r\n;Name=Commented\r\n  ; Name=Also\r\nName=Mono\r\n", "Mono"},
        ReadCase{"OnlyACommentedKey", "[Font1]\r\n;Name=Commented\r\n", "DEFAULT"},
        ReadCase{"GarbageLinesSkipped", "garbage\r\n[Font1]\r\n\x01\xff\x80 junk\r\n[unclosed\r\nName=Mono\r\n",
                 "Mono"},
        ReadCase{"FirstOfDuplicateKeys", "[Font1]\r\nName=First\r\nName=Second\r\n", "First"},
        ReadCase{"FirstOfDuplicateSections", "[Font1]\r\nName=First\r\n[Font1]\r\nName=Second\r\n", "First"},
        ReadCase{"LaterDuplicateSectionNotSearched", "[Font1]\r\nSize=9\r\n[Font1]\r\nName=Second\r\n",
                 "DEFAULT"},
        ReadCase{"KeyOfAnotherSection", "[Font2]\r\nName=Mono\r\n[Font1]\r\nSize=9\r\n", "DEFAULT"},
        ReadCase{"KeyBeforeAnySection", "Name=Mono\r\n[Font1]\r\n", "DEFAULT"},
        ReadCase{"SectionNameIsNotAPrefix", "[Font10]\r\nName=Mono\r\n", "DEFAULT"},
        ReadCase{"KeyNameIsNotAPrefix", "[Font1]\r\nNames=Mono\r\n", "DEFAULT"},
        ReadCase{"EmptyFile", "", "DEFAULT"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileFile, MissingOrUnreadableFileGivesTheDefault)
{
    EXPECT_EQ(readProfileString(path, "Font1", "Name", "FixedSys"), "FixedSys");
    // A path that exists but cannot be read as a file is treated like a missing one.
    EXPECT_EQ(readProfileString(folder.root(), "Font1", "Name", "FixedSys"), "FixedSys"); // a folder
}

TEST_F(ProfileFile, ValueIsCutTo2047Bytes)
{
    const std::string longValue(3000, 'n');
    putFileBytes(path, "[Font1]\r\nName=" + longValue + "\r\n");
    // The empty default keeps the two outcomes apart: a key that was not found would give no bytes
    // at all, not 2047 of them.
    EXPECT_EQ(readProfileString(path, "Font1", "Name", ""), longValue.substr(0, 2047));
}

struct WriteCase {
    const char *name;
    std::optional<std::string> before; // none: no file yet
    std::string section, key, value;
    std::string after;
};

class ProfileWrite : public ProfileFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatTheKeyNeedsAndReadsBack)
{
    const WriteCase &c = GetParam();
    // No file and an empty file are different starting points, so the optional is tested and not
    // the length of its text.
    if (c.before)
        putFileBytes(path, *c.before);
    ASSERT_TRUE(writeProfileString(path, c.section, c.key, c.value));
    // Comparing the whole file shows that nothing else changed; the read after it shows that the
    // new line is understood by the reader too.
    EXPECT_EQ(fileBytes(path), c.after);
    EXPECT_EQ(readProfileString(path, c.section, c.key, "DEFAULT"), c.value);
}

// A replaced line keeps everything up to its equals sign and its own line end, so "  TOP = 5  "
// becomes "  TOP =1". A new key goes before the blank lines that close its section, and a new
// section gets one blank line before it unless the file already ends with one. Added lines use LF
// in a file written with LF. The suffix s on the binary case is needed because its text starts
// with a NUL, where a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"CreatesTheFile", std::nullopt, "MainWindow", "Top", "0", "[MainWindow]\r\nTop=0\r\n"},
        WriteCase{"FillsAnEmptyFile", "", "MainWindow", "Top", "0", "[MainWindow]\r\nTop=0\r\n"},
        WriteCase{"ReplacesAValue", "[MainWindow]\r\nTop=5\r\nLeft=7\r\n", "MainWindow", "Top", "-5000",
                  "[MainWindow]\r\nTop=-5000\r\nLeft=7\r\n"},
        WriteCase{"ReplacedLineKeepsItsKeyBlanksAndLineEnd", "[mainwindow]\n  TOP = 5  \r\nLeft=7", "MainWindow",
                  "Top", "1", "[mainwindow]\n  TOP =1\r\nLeft=7"},
        WriteCase{"ReplacesAQuotedValue", "[Font1]\r\nName=\"Old Face\"\r\n", "Font1", "Name", "New",
                  "[Font1]\r\nName=New\r\n"},
        WriteCase{"ReplacesOnlyTheFirstOfDuplicates",
                  "[Font1]\r\nName=a\r\nName=b\r\n[Font1]\r\nName=c\r\n", "Font1", "Name", "x",
                  "[Font1]\r\nName=x\r\nName=b\r\n[Font1]\r\nName=c\r\n"},
        WriteCase{"AddsAKeyBeforeTheSectionsTrailingBlankLines",
                  "[MainWindow]\r\nTop=0\r\n\r\n  \r\n[Font1]\r\nName=a\r\n", "MainWindow", "Left", "3",
                  "[MainWindow]\r\nTop=0\r\nLeft=3\r\n\r\n  \r\n[Font1]\r\nName=a\r\n"},
        WriteCase{"AddsAKeyToAnEmptySection", "[InputBox]\r\n[Font1]\r\n", "InputBox", "Height", "61",
                  "[InputBox]\r\nHeight=61\r\n[Font1]\r\n"},
        WriteCase{"AddsAKeyAfterALastLineWithoutLineEnd", "[MainWindow]\r\nTop=0", "MainWindow", "Left", "3",
                  "[MainWindow]\r\nTop=0\r\nLeft=3\r\n"},
        WriteCase{"AddsASectionAfterABlankLine", "[MainWindow]\r\nTop=0\r\n", "Font1", "Size", "14",
                  "[MainWindow]\r\nTop=0\r\n\r\n[Font1]\r\nSize=14\r\n"},
        WriteCase{"AddsASectionAfterTheFilesOwnBlankLine", "[MainWindow]\r\nTop=0\r\n\r\n", "Font1", "Size", "14",
                  "[MainWindow]\r\nTop=0\r\n\r\n[Font1]\r\nSize=14\r\n"},
        WriteCase{"EndsALastLineWithoutLineEndFirst", "[MainWindow]\r\nTop=0", "Font1", "Size", "14",
                  "[MainWindow]\r\nTop=0\r\n\r\n[Font1]\r\nSize=14\r\n"},
        WriteCase{"NewLinesFollowAnLfFile", "[MainWindow]\nTop=0\n", "MainWindow", "Left", "3",
                  "[MainWindow]\nTop=0\nLeft=3\n"},
        WriteCase{"NewSectionFollowsAnLfFile", "[MainWindow]\nTop=0", "Font2", "Style", "17",
                  "[MainWindow]\nTop=0\n\n[Font2]\nStyle=17\n"},
        WriteCase{"KeepsGarbageCommentsAndBinaryBytes",
                  "\x00\xff junk\r\n[Font1]\r\n;Name=old comment\r\nnot a key\r\n\x83\x53\x83\x56\r\n"
                  "Name=a\r\n[Other]\r\nName=b\r\n"s,
                  "Font1", "Name", "\xef\xbc\xad\xef\xbc\xb3",
                  "\x00\xff junk\r\n[Font1]\r\n;Name=old comment\r\nnot a key\r\n\x83\x53\x83\x56\r\n"
                  "Name=\xef\xbc\xad\xef\xbc\xb3\r\n[Other]\r\nName=b\r\n"s},
        WriteCase{"WritesAnEmptyValue", "[Font1]\r\nName=Mono\r\n", "Font1", "Name", "", "[Font1]\r\nName=\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileFile, RefusesALineBreakThatWouldNotReadBack)
{
    putFileBytes(path, "[Font1]\r\nName=Mono\r\n");
    // Written as it is, the value would end at "two" and leave "lines" as a line of its own. The
    // key is held to the same rule, and a refusal must leave the file untouched.
    EXPECT_FALSE(writeProfileString(path, "Font1", "Name", "two\r\nlines"));
    EXPECT_FALSE(writeProfileString(path, "Font1", "Na\nme", "x"));
    EXPECT_EQ(fileBytes(path), "[Font1]\r\nName=Mono\r\n");
}

TEST_F(ProfileFile, WriteFailsWhenTheFileCannotBeReadOrCreated)
{
    EXPECT_FALSE(writeProfileString(folder.root(), "Font1", "Name", "x")); // a folder
    // The writer creates a missing file but not a missing folder, and the check below makes sure
    // that none was left behind.
    EXPECT_FALSE(writeProfileString(folder.path("missing/settings.ini"), "Font1", "Name", "x"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("missing")));
}

// Several keys in one replacement end as the same keys written one at a time, in order.
TEST_F(ProfileFile, SeveralKeysAtOnceEndAsTheSameKeysOneAtATime)
{
    const std::string start = "; mine\n[Font1]\nName=Mono\n\n[Other]\nKeep=1\n";
    // The fourth entry names the same key as the second in other letter case, so it has to replace
    // the line just added instead of adding another. The two MainWindow entries need a section
    // that does not exist at the start: the first creates it and the second must find it there.
    const std::vector<ProfileString> settings{
        {"Font1", "Name", "Noto"}, {"Font1", "Size", "12"}, {"MainWindow", "Top", "5"},
        {"font1", "size", " 13 "}, {"MainWindow", "Left", "-7"}};
    // The file written key by key serves as the expected result, so the rules for placing lines
    // are not spelled out a second time here.
    const std::string oneAtATime = folder.path("one.ini");
    putFileBytes(oneAtATime, start);
    for (const ProfileString &setting : settings)
        ASSERT_TRUE(writeProfileString(oneAtATime, setting.section, setting.key, setting.value));
    putFileBytes(path, start);

    EXPECT_TRUE(writeProfileStrings(path, settings));

    EXPECT_EQ(fileBytes(path), fileBytes(oneAtATime));
}

TEST_F(ProfileFile, SeveralKeysAtOnceWriteNoneWhenOneWouldNotReadBack)
{
    putFileBytes(path, "[Font1]\r\nName=Mono\r\n");
    // The first entry could be written on its own. It must not be, because the line break in the
    // second one refuses the whole list, and the file keeps its old bytes.
    const std::vector<ProfileString> settings{{"Font1", "Name", "Noto"}, {"Font2", "Name", "two\r\nlines"}};
    EXPECT_FALSE(writeProfileStrings(path, settings));
    EXPECT_EQ(fileBytes(path), "[Font1]\r\nName=Mono\r\n");
}

} // namespace
} // namespace tormel
