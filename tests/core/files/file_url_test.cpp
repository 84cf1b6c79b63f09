/*
 * Checks the turning of file URLs into local paths as raw bytes, and the choice of one URL from a
 * list of lines. Both table-driven tests pass memo-pc as this machine's name and compare an
 * optional path, where nullopt means that no local file is named. The list cases rest on the same
 * decoding but add the rules for line ends, comments and blank lines.
 */
#include "core/files/file_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tormel {
namespace {

struct UrlCase {
    const char *name;
    std::string url;
    // The path's raw bytes, which need not be valid UTF-8.
    std::optional<std::string> path;
};

class FileUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrlTest, GivesTheLocalPathByteForByte)
{
    EXPECT_EQ(localPathFromFileUrl(GetParam().url, "memo-pc"), GetParam().path);
}

// An escape needs two hex digits: %83e gives the bytes 0x83 and 'e', while %4 at the end stays as
// text. The fragment is cut at # before decoding, so a%23b keeps its # as part of the name. %00 is
// refused because a path handed to the system ends at the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Urls, FileUrlTest,
    ::testing::Values(
        UrlCase{"Plain", "file:///home/u/notes.txt", "/home/u/notes.txt"},
        // テキスト表.txt in Shift_JIS: bytes that are no UTF-8, and a trail byte 0x5C ("\").
        UrlCase{"ShiftJisName", "file:///tmp/%83e%83L%83X%83g%95%5C.txt", "/tmp/\x83\x65\x83L\x83X\x83g\x95\x5c.txt"},
        UrlCase{"Utf8Name", "file:///tmp/%E6%97%A5%E6%9C%AC.txt", "/tmp/\xe6\x97\xa5\xe6\x9c\xac.txt"},
        UrlCase{"StrayBytes", "file:///tmp/%FF%80%C0%AF", "/tmp/\xff\x80\xc0\xaf"},
        UrlCase{"LowerCaseHex", "file:///a%2fb%20c%ff", "/a/b c\xff"},
        UrlCase{"Localhost", "file://localhost/tmp/a.txt", "/tmp/a.txt"},
        UrlCase{"LocalhostAnyCase", "FILE://LocalHost/tmp/a.txt", "/tmp/a.txt"},
        UrlCase{"ThisMachine", "file://memo-pc/tmp/a.txt", "/tmp/a.txt"},
        UrlCase{"ThisMachineAnyCase", "file://MEMO-PC/tmp/a.txt", "/tmp/a.txt"},
        UrlCase{"OtherMachine", "file://server/share/a.txt", std::nullopt},
        UrlCase{"HostThatStartsLikeThisOne", "file://memo-pc2/tmp/a.txt", std::nullopt},
        UrlCase{"SingleSlash", "file:/tmp/a.txt", "/tmp/a.txt"},
        UrlCase{"LoosePercentKept", "file:///tmp/100%.txt", "/tmp/100%.txt"},
        UrlCase{"HalfEscapeKept", "file:///tmp/a%4", "/tmp/a%4"},
        UrlCase{"EscapeAtTheEnd", "file:///tmp/a%41", "/tmp/aA"},
        UrlCase{"FragmentIsNoName", "file:///tmp/a.txt#top", "/tmp/a.txt"},
        UrlCase{"EncodedHashIsName", "file:///tmp/a%23b%3F.txt", "/tmp/a#b?.txt"},
        UrlCase{"NulRefused", "file:///tmp/a%00b", std::nullopt},
        UrlCase{"HostOnly", "file://localhost", std::nullopt},
        UrlCase{"OtherScheme", "https://example.org/a.txt", std::nullopt},
        UrlCase{"Relative", "file:a.txt", std::nullopt},
        UrlCase{"Empty", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct ListCase {
    const char *name;
    std::string list;
    std::optional<std::string> path;
};

class UriListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(UriListTest, GivesTheFirstUrlsPath)
{
    EXPECT_EQ(firstLocalPathOfUriList(GetParam().list, "memo-pc"), GetParam().path);
}

// In CrLf the first line ends before \r\n and its %83%65 becomes 0x83 0x65; the second URL does
// not affect the result. A list without a line end still gives its line.
INSTANTIATE_TEST_SUITE_P(
    Lists, UriListTest,
    ::testing::Values(
        ListCase{"CrLf", "file:///tmp/%83%65.txt\r\nfile:///tmp/b.txt\r\n", "/tmp/\x83\x65.txt"},
        ListCase{"LfOnly", "file:///tmp/a.txt\nfile:///tmp/b.txt\n", "/tmp/a.txt"},
        ListCase{"NoLineEnd", "file:///tmp/a.txt", "/tmp/a.txt"},
        ListCase{"CommentsAndBlankLinesSkipped", "# from a file manager\r\n\r\nfile:///tmp/a.txt\r\n", "/tmp/a.txt"},
        // Only the first file of a drop counts: a first that is no local file loads nothing.
        ListCase{"FirstOnAnotherMachine", "file://server/a.txt\r\nfile:///tmp/b.txt\r\n", std::nullopt},
        ListCase{"Empty", "", std::nullopt},
        ListCase{"OnlyComments", "# nothing\r\n", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
