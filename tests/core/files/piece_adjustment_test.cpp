#include "core/files/line_breaks.h"
#include "core/files/text_file.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

using namespace std::string_literals;

// The file read piece by piece, eight bytes at a time where it can, must agree with the
// adjustment of the whole text, and leave a text unchanged exactly when it would.
void expectAgreesWithAdjustment(const std::string &text)
{
    test::ScratchFolder folder;
    const std::string path = folder.path("notes.txt");
    test::putFileBytes(path, text);
    for (const std::size_t pieceSize : {std::size_t(5), std::size_t(8), std::size_t(21), TextFileReader::defaultPieceSize}) {
        TextFileReader reader(path, noSizeLimit, pieceSize);
        std::string joined;
        bool unchanged = true;
        std::size_t firstNul = std::string::npos;
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) {
            // An unchanged piece is the bytes as read, at their place in the file.
            unchanged = unchanged && piece == std::string_view(text).substr(joined.size(), piece.size());
            if (firstNul == std::string::npos && reader.nulInPiece() != std::string_view::npos)
                firstNul = joined.size() + reader.nulInPiece();
            joined += piece;
        }
        EXPECT_EQ(joined, adjustLineBreaks(text)) << "text of " << text.size() << " bytes, pieces of " << pieceSize;
        EXPECT_EQ(firstNul, joined.find('\0')) << "the first NUL of " << text.size() << " bytes";
        EXPECT_EQ(unchanged && joined.size() == text.size(), adjustLineBreaks(text) == text);
    }
}

struct UnchangedCase {
    const char *name;
    std::string text;
};

class PieceAdjustmentTest : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(PieceAdjustmentTest, AgreesWithTheAdjustment)
{
    expectAgreesWithAdjustment(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PieceAdjustmentTest,
    ::testing::Values(
        UnchangedCase{"Empty", ""},
        UnchangedCase{"CrLfOnly", "日本語 text\r\nmore\r\n\r\nend"},
        UnchangedCase{"LfAfterLongLine", "0123456789abcdef0123\nx"},
        UnchangedCase{"CrAtTheEnd", "0123456789abcdef\r"},
        UnchangedCase{"CrCrLf", "0123456\r\r\n89"},
        UnchangedCase{"LfCr", "01234567\n\r89"},
        UnchangedCase{"NulBytes", "\0\0\0\0\0\0\0\0\r\n\0"s},
        UnchangedCase{"ShiftJisBytesBeforeBreaks", "\x82\nabcdefgh\x95\r\n\x82"}),
    [](const auto &info) { return std::string(info.param.name); });

// Every place of a lone CR, a lone LF, a CR LF and a NUL in a text of a few blocks, so that
// each falls at every offset within an eight-byte word and a sixteen-byte block and across
// their boundaries, after a CR LF that a block passes whole.
TEST(PieceAdjustmentPlacesTest, AgreesWithTheAdjustmentAtEveryOffset)
{
    for (const std::string &lineBreak : {"\r"s, "\n"s, "\r\n"s, "\0"s, "\r\r\n"s}) {
        const std::string base = "ab\r\ncdefghijklmnopqrstuvwxyz0123456789";
        for (size_t at = 0; at <= base.size(); ++at) {
            std::string text = base;
            text.insert(at, lineBreak);
            expectAgreesWithAdjustment(text);
        }
    }
}

} // namespace
} // namespace tormel
