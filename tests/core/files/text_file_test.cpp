/*
 * Exercises saving, whole-file loading and piecewise loading of text against real files in a
 * scratch folder. The parameterised suites lay down a row's bytes and compare what comes back,
 * with piecesJoined draining a TextFileReader where only the joined text matters. Failures are
 * judged by the exact message, and those that need another user or another working directory go
 * through outcomeInChild. Loading turns lone CR and lone LF into CR LF, so expected texts differ
 * from the bytes on disk wherever a row holds such a break.
 */
#include "core/files/text_file.h"

#include "core/files/line_breaks.h"

#include "tests/core/file_test_support.h"

#include "core/messages/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {
namespace {

using namespace std::string_literals;
using test::ScratchFolder;

// A text file as a box takes it: the reader's pieces, joined.
std::string piecesJoined(const std::string &path, std::uint64_t limit = noSizeLimit)
{
    TextFileReader reader(path, limit);
    std::string text;
    // An empty piece means the end of the text, so a reader that gave one midway would cut the
    // result short here. Each view is appended before next() is called again, so no earlier piece
    // has to stay valid.
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
        text += piece;
    return text;
}

// Gives 400 rounds of 256 values, 102,400 bytes. CR and LF become 'x', since loading would rewrite
// a lone one and the text could no longer match itself.
std::string everyByteValue()
{
    std::string bytes;
    for (int round = 0; round < 400; ++round)
        for (int value = 0; value < 256; ++value)
            bytes += static_cast<char>(value == '\r' || value == '\n' ? 'x' : value);
    return bytes;
}

// The same bytes are saved and expected back, so a row may hold no lone CR or LF. The name becomes
// part of the test's name, which GoogleTest wants unique and made of letters and digits.
struct RoundTripCase {
    const char *name;
    std::string bytes;
};

class TextRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Texts whose line breaks are all CR LF come back byte for byte, also over a longer file.
TEST_P(TextRoundTripTest, SavedTextLoadsBackUnchanged)
{
    ScratchFolder folder;
    const std::string path = folder.path("memo.tmt");
    // The old file is longer than the largest row (300,000 bytes against 102,400), so a save that
    // overwrote without shortening would leave a tail of 'o' and fail.
    test::putFileBytes(path, std::string(300000, 'o'));

    saveTextFile(path, GetParam().bytes);

    // The raw bytes are checked first, which tells a fault in saving from one in either way of
    // loading.
    EXPECT_EQ(test::fileBytes(path), GetParam().bytes);
    EXPECT_EQ(readWholeFile(path), GetParam().bytes);
    EXPECT_EQ(piecesJoined(path), GetParam().bytes);
}

// The s suffix on NulBytesKept keeps all 15 bytes; built from the plain literal, the string would
// stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextRoundTripTest,
    ::testing::Values(RoundTripCase{"Empty", ""},
                      RoundTripCase{"EndsWithLineBreak", "[2004/05/17]\r\nnote\r\n\r\n"},
                      RoundTripCase{"NoLineBreakAtEnd", "one\r\ntwo"},
                      RoundTripCase{"InvalidUtf8", "\xff\xfe\x80\xc3(\xed\xa0\x80\r\n"},
                      RoundTripCase{"ShiftJis", "\x83\x81\x83\x82\r\n\x95\x5c"},
                      RoundTripCase{"NulBytesKept", "before\0after\r\n\0"s},
                      RoundTripCase{"LargerThanOneRead", everyByteValue()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LoadTextFileTest, MakesLineBreaksCrLfAndLeavesTheFileAlone)
{
    ScratchFolder folder;
    const std::string path = folder.path("notes.txt");
    // A lone LF, a lone CR, and a byte above 0x7f right before a LF: the 6 bytes on disk load as
    // 9, each break growing by one and 0x82 staying as it is.
    test::putFileBytes(path, "a\nb\r\x82\n");

    EXPECT_EQ(piecesJoined(path), "a\r\nb\r\n\x82\r\n");
    EXPECT_EQ(test::fileBytes(path), "a\nb\r\x82\n");
}

struct PieceCase {
    const char *name;
    std::string bytes;
};

class TextFileReaderTest : public ::testing::TestWithParam<PieceCase> {};

// Whatever falls on the edge of a piece (a CR before its LF, a NUL), the pieces joined are the whole file's text and the first NUL is found where
// the whole text has it.
TEST_P(TextFileReaderTest, PiecesMakeTheWholeText)
{
    const PieceCase &c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.path("notes.txt");
    test::putFileBytes(path, c.bytes);
    // The expected text comes from converting all the bytes at once, so the test holds piecewise
    // conversion to the same result as conversion in one go.
    const std::string whole = adjustLineBreaks(c.bytes);

    // Size 1 puts an edge after every byte, the sizes up to 16 shift the edges through the rows,
    // and 1 << 20 is larger than any row.
    for (const std::size_t pieceSize : {1, 2, 3, 4, 5, 7, 8, 9, 16, 1 << 20}) {
        TextFileReader reader(path, noSizeLimit, pieceSize);
        std::string joined;
        std::size_t firstNul = std::string::npos;
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) {
            // nulInPiece counts from the start of the piece, so the length joined so far is added,
            // and that must happen before the piece is appended. In NulsAnywhere the lone CR grows
            // to CR LF, which moves the first NUL from index 3 on disk to 4 in the text.
            if (firstNul == std::string::npos && reader.nulInPiece() != std::string_view::npos)
                firstNul = joined.size() + reader.nulInPiece();
            joined += piece;
        }
        EXPECT_EQ(joined, whole) << "pieces of " << pieceSize;
        EXPECT_EQ(firstNul, whole.find('\0')) << "pieces of " << pieceSize;
        // The size is that of the file, not of the text: BreaksOnly is 8 bytes on disk, while its
        // six breaks make 12 bytes of text.
        EXPECT_EQ(reader.fileSize(), c.bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFileReaderTest,
    ::testing::Values(PieceCase{"CrLfThroughout", "[2004/05/17 10:00:00]\r\nnote\r\n\r\nmore text here\r\n"},
                      PieceCase{"LoneCrAndLf", "a\rb\nc\r\r\nd\n\re\r"},
                      PieceCase{"BreaksOnly", "\r\r\n\n\r\n\r\r"},
                      PieceCase{"NulsAnywhere", "ab\r\0\ncd\0\0\r\nlonger line\nx\0"s},
                      PieceCase{"NulAtTheStart", "\0abc\r\n"s},
                      PieceCase{"ShiftJisBytesBeforeBreaksAndNul", "\x82\n\x82\rx\r\n\x82\0y\x83\x81\r\n\x82"s},
                      PieceCase{"CutUtf8BeforeBreaks", "\xe3\x81\r\x82\n"}),
    [](const auto &info) { return std::string(info.param.name); });

struct OpenFailureCase {
    const char *name;
    // Puts something at a path in the folder and returns that path. It is a plain function
    // pointer, so the lambdas in the table can capture nothing.
    std::string (*layOut)(ScratchFolder &);
    bool unprivileged;
    const char *reason;
};

class OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailureTest, ReportsTheFullPathAndTheReason)
{
    const OpenFailureCase &c = GetParam();
    ScratchFolder folder;
    const std::string path = c.layOut(folder);

    const auto outcome =
        test::outcomeInChild([&] { readWholeFile(path); }, c.unprivileged);
    // Permission bits do not stop root, so the NoAccess row means something only as another user;
    // an empty outcome says that the switch was not possible.
    if (!outcome)
        GTEST_SKIP() << "running as root and cannot become an unprivileged user";

    // The whole message is compared, exception type included, so a change of wording or of the
    // path's form fails every row.
    EXPECT_EQ(*outcome, "EFOpenError: ファイル \"" + path + "\". " + c.reason + " は開けません");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"Missing", [](ScratchFolder &f) { return f.path("memo.tmt"); }, false,
                        "No such file or directory"},
        OpenFailureCase{"Folder",
                        [](ScratchFolder &f) {
                            std::filesystem::create_directory(f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        false, "Is a directory"},
        OpenFailureCase{"NoAccess",
                        [](ScratchFolder &f) {
                            // The file is written before its mode becomes 0000, since after that a
                            // test not run by root could not open it for writing.
                            test::putFileBytes(f.path("memo.tmt"), "secret");
                            test::handToUnprivilegedUser(f.path("memo.tmt"));
                            ::chmod(f.path("memo.tmt").c_str(), 0000);
                            return f.path("memo.tmt");
                        },
                        true, "Permission denied"},
        // None of these may hold the program: each is refused at once, nothing read.
        OpenFailureCase{"Fifo",
                        [](ScratchFolder &f) {
                            ::mkfifo(f.path("memo.tmt").c_str(), 0600);
                            // A plain blocking open of a FIFO for reading waits until some process
                            // opens it for writing, and here none does.
                            return f.path("memo.tmt");
                        },
                        false, "通常のファイルではありません"},
        OpenFailureCase{"LinkToFifo",
                        [](ScratchFolder &f) {
                            ::mkfifo(f.path("pipe").c_str(), 0600);
                            // The link itself is no FIFO, so the check has to look at what the
                            // link leads to.
                            std::filesystem::create_symlink(f.path("pipe"), f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        false, "通常のファイルではありません"},
        OpenFailureCase{"Device", [](ScratchFolder &) { return std::string("/dev/zero"); }, false,
                        "通常のファイルではありません"},
        OpenFailureCase{"Socket",
                        [](ScratchFolder &f) {
                            // On Linux, open() itself fails on a socket, so this row expects the
                            // system's reason and not the program's own text about files that are
                            // not regular.
                            test::bindSocketAt(f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        false, "No such device or address"}),
    [](const auto &info) { return std::string(info.param.name); });

// The limit is inclusive: 4096 bytes load under a limit of 4096, and 4097 are refused.
struct SizeLimitCase {
    const char *name;
    std::uint64_t fileSize;
    std::uint64_t limit;
    bool refused;
};

class SizeLimitTest : public ::testing::TestWithParam<SizeLimitCase> {};

// A file over the limit is refused by its size: a sparse file of many gigabytes would take
// all memory were it read first.
TEST_P(SizeLimitTest, RefusesAFileOverTheLimitUnread)
{
    const SizeLimitCase &c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.path("big.txt");
    test::putFileBytes(path, "");
    // Growing an empty file writes no data, so the hundred-gigabyte row needs hardly any disk
    // space where the file system keeps sparse files.
    std::filesystem::resize_file(path, c.fileSize);

    if (c.refused) {
        try {
            piecesJoined(path, c.limit);
            FAIL() << "loaded a file over the limit";
        } catch (const EInvalidOperation &e) {
            EXPECT_STREQ(e.what(), "文字列の大きさがメモの制限を越えました");
        }
    } else {
        // The grown file reads as NULs, so this also shows that the reader goes on past a NUL
        // instead of ending there.
        EXPECT_EQ(piecesJoined(path, c.limit), std::string(c.fileSize, '\0'));
    }
}

// The casts come before the shifts because 100 << 30 does not fit in a 32-bit int. The sparse row
// is 107,374,182,400 bytes against a limit of 1,073,741,824.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeLimitTest,
    ::testing::Values(SizeLimitCase{"AtTheLimit", 4096, 4096, false},
                      SizeLimitCase{"OneByteOver", 4097, 4096, true},
                      SizeLimitCase{"SparseHundredGigabytes", std::uint64_t(100) << 30, std::uint64_t(1) << 30, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OpenFailureMessageTest, NamesARelativeFileByItsFullPath)
{
    ScratchFolder folder;
    // The working directory belongs to the whole process, so it is changed in the child, and the
    // tests that run later keep theirs.
    const auto outcome = test::outcomeInChild(
        [&] {
            if (::chdir(folder.root().c_str()) != 0)
                throw std::runtime_error("cannot enter the scratch folder");
            piecesJoined("./notes.txt");
        },
        false);
    // The message names the file under the folder's root with the "./" gone, so the path is made
    // absolute and tidied before it is reported.
    EXPECT_EQ(*outcome, "EFOpenError: ファイル \"" + folder.path("notes.txt")
                            + "\". No such file or directory は開けません");
}

struct NulCase {
    const char *name;
    std::string text;
    std::string expected;
};

class TextBeforeFirstNulTest : public ::testing::TestWithParam<NulCase> {};

TEST_P(TextBeforeFirstNulTest, EndsAtTheFirstNul)
{
    EXPECT_EQ(textBeforeFirstNul(GetParam().text), GetParam().expected);
}

// An empty result has two sources here, an empty text and a NUL at index 0. NulInside holds two
// NULs to show that the first one decides.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextBeforeFirstNulTest,
    ::testing::Values(NulCase{"Empty", "", ""}, NulCase{"NoNul", "a\r\nb", "a\r\nb"},
                      NulCase{"NulInside", "ab\0cd\0e"s, "ab"},
                      NulCase{"NulFirst", "\0abc"s, ""}, NulCase{"NulLast", "abc\0"s, "abc"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
