/*
 * Checks how fitToScreens places a wanted window rectangle (left, top, width, height) on a set of
 * screens. One table drives the test: a row points at one of three screen layouts and holds the
 * rectangle passed in and the one expected back. A rectangle that some screen shows keeps its
 * position, one that no screen shows moves to the first screen's corner, and a huge size is cut to
 * the box around the screens. Without screens nothing changes.
 */
#include "core/settings/window_bounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tormel {
namespace {

constexpr std::int64_t huge = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();

const std::vector<Bounds> noScreens;
const std::vector<Bounds> oneScreen{{0, 0, 1024, 768}};
// A wide screen at the left, a smaller one beside it whose top is lower.
const std::vector<Bounds> twoScreens{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};

struct BoundsCase {
    const char *name;
    const std::vector<Bounds> *screens;
    Bounds wanted;
    Bounds fitted;
};

class FitToScreensTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(FitToScreensTest, FitsTheBoundsToTheScreens)
{
    EXPECT_EQ(fitToScreens(GetParam().wanted, *GetParam().screens), GetParam().fitted);
}

// The box around twoScreens is 1920 + 1280 = 3200 wide and max(1080, 200 + 1024) = 1224 high.
// Right edges are exclusive: x = 1024 already lies beside a screen 1024 wide.
INSTANTIATE_TEST_SUITE_P(
    Bounds, FitToScreensTest,
    ::testing::Values(
        BoundsCase{"OnScreenUnchanged", &oneScreen, {10, 20, 300, 287}, {10, 20, 300, 287}},
        BoundsCase{"PartlyOffScreenUnchanged", &oneScreen, {-100, 700, 300, 287}, {-100, 700, 300, 287}},
        BoundsCase{"HugeSizeCutToTheDesktop", &oneScreen, {0, 0, huge, huge}, {0, 0, 1024, 768}},
        BoundsCase{"HugeSizeAcrossBothScreens", &twoScreens, {0, 0, huge, huge}, {0, 0, 3200, 1224}},
        BoundsCase{"FarAwayMovesToTheFirstScreen", &oneScreen, {huge, huge, 300, 287}, {0, 0, 300, 287}},
        BoundsCase{"FarNegativeMovesToTheFirstScreen", &oneScreen, {lowest, lowest, 300, 287}, {0, 0, 300, 287}},
        BoundsCase{"JustBesideTheScreenMoves", &oneScreen, {1024, 0, 300, 287}, {0, 0, 300, 287}},
        BoundsCase{"OnTheSecondScreenUnchanged", &twoScreens, {2000, 900, 300, 287}, {2000, 900, 300, 287}},
        // Inside the desktop's box, yet above the second screen: no screen shows it.
        BoundsCase{"InTheGapBetweenScreensMoves", &twoScreens, {2000, 0, 300, 150}, {0, 0, 300, 150}},
        BoundsCase{"NoScreensUnchanged", &noScreens, {5, 5, huge, huge}, {5, 5, huge, huge}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
