#include "platform/process/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tormel {
namespace {

struct OptionCase {
    const char *name;
    std::vector<const char *> arguments;
    std::optional<std::string> unknown;
};

class UnknownOptionBeforeQt : public ::testing::TestWithParam<OptionCase> {};

// Told before Qt starts, which would end the process without a display: a wrong option is
// reported, Qt's own and their values go to Qt, --add's text and what follows "--" are no options.
TEST_P(UnknownOptionBeforeQt, IsTheFirstOptionNeitherOursNorQts)
{
    const OptionCase &c = GetParam();
    std::vector<const char *> argv{"tormel"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(unknownOptionBeforeQt(int(argv.size()), argv.data()), c.unknown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownOptionBeforeQt,
    ::testing::Values(OptionCase{"Nothing", {}, std::nullopt},
                      OptionCase{"AFile", {"notes.txt"}, std::nullopt},
                      OptionCase{"Wrong", {"--bogus"}, "--bogus"},
                      OptionCase{"WrongShort", {"-x", "--bogus"}, "-x"},
                      OptionCase{"QtsWithValue", {"-style", "--bogus-style-name", "-platform", "xcb"}, std::nullopt},
                      OptionCase{"QtsWithEquals", {"--style=Fusion", "-qmljsdebugger=port:1234"}, std::nullopt},
                      OptionCase{"QtsFlag", {"-reverse", "--bogus"}, "--bogus"},
                      OptionCase{"TextOfAdd", {"--add", "-x"}, std::nullopt},
                      OptionCase{"AfterTheEnd", {"--", "--bogus"}, std::nullopt},
                      OptionCase{"LookalikeWithEquals", {"--bogus=1"}, "--bogus=1"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
