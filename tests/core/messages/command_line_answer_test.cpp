/*
 * Checks how the locale variables choose the message language and which texts answer the command
 * line. One table passes three locale strings to japaneseMessages; another builds an argv and asks
 * commandLineAnswer once for each language. The last test joins the texts of each language into
 * one string and looks there for traces of the other. The language goes into the text functions as
 * a bool, so these tests set no environment variables.
 */
#include "core/messages/command_line_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tormel {
namespace {

// A null pointer stands for a variable that is not set, which differs from one set to an empty
// string. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct LocaleCase {
    const char *name;
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    bool japanese;
};

class JapaneseMessages : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(JapaneseMessages, FollowsTheFirstLocaleVariableThatIsSet)
{
    const LocaleCase &c = GetParam();
    EXPECT_EQ(japaneseMessages(c.lcAll, c.lcMessages, c.lang), c.japanese);
}

// The order is lcAll, lcMessages, lang, and the first one that is neither null nor empty decides
// alone. In AllOverridesLang the "C" in lcAll gives false although lang is Japanese; in
// EmptyCountsAsUnset two empty strings are passed over and lang gives true.
INSTANTIATE_TEST_SUITE_P(
    Cases, JapaneseMessages,
    ::testing::Values(LocaleCase{"LangJapanese", nullptr, nullptr, "ja_JP.UTF-8", true},
                      LocaleCase{"LangEucJp", nullptr, nullptr, "ja_JP.eucJP", true},
                      LocaleCase{"LangC", nullptr, nullptr, "C", false},
                      LocaleCase{"NothingSet", nullptr, nullptr, nullptr, false},
                      LocaleCase{"AllOverridesLang", "C", nullptr, "ja_JP.UTF-8", false},
                      LocaleCase{"MessagesOverrideLang", nullptr, "ja_JP.UTF-8", "en_US.UTF-8", true},
                      LocaleCase{"AllOverridesMessages", "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
                      LocaleCase{"EmptyCountsAsUnset", "", "", "ja_JP.UTF-8", true}),
    [](const auto &info) { return std::string(info.param.name); });

enum class Answer { None, Help, Version };

struct ArgumentsCase {
    const char *name;
    std::vector<const char *> arguments; // after the program's name
    Answer answer;
};

class CommandLineAnswer : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineAnswer, AnswersTheFirstHelpOrVersionBeforeTheEndOfOptions)
{
    const ArgumentsCase &c = GetParam();
    // The program's name comes with a folder so that the help check below can prove the folder
    // stays out of the usage line.
    std::vector<const char *> argv{"/usr/bin/tormel"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());

    for (const bool japanese : {false, true}) {
        const std::optional<std::string> answer =
            commandLineAnswer(static_cast<int>(argv.size()), argv.data(), "1.00", japanese);
        // Comparing the optional itself needs no check first, as an empty one is simply unequal to
        // a text. Only the help case dereferences it, hence the ASSERT there.
        switch (c.answer) {
        case Answer::None:
            EXPECT_EQ(answer, std::nullopt);
            break;
        case Answer::Version:
            EXPECT_EQ(answer, "tormel 1.00\n");
            break;
        case Answer::Help:
            ASSERT_TRUE(answer);
            EXPECT_TRUE(answer->starts_with(japanese ? "使い方: tormel [" : "Usage: tormel [")) << *answer;
            EXPECT_EQ(answer->find("/usr/bin"), std::string::npos);
            break;
        }
    }
}

// "--" ends the options, so a --help after it is a file name. "--add" takes the next argument as
// its text: in TextOfAdd that swallows --help, while in AfterAdd it takes "note" and leaves -v to
// be answered.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineAnswer,
    ::testing::Values(ArgumentsCase{"Nothing", {}, Answer::None},
                      ArgumentsCase{"File", {"notes.txt"}, Answer::None},
                      ArgumentsCase{"Help", {"--help"}, Answer::Help},
                      ArgumentsCase{"ShortHelp", {"-h"}, Answer::Help},
                      ArgumentsCase{"QuestionMark", {"-?"}, Answer::Help},
                      ArgumentsCase{"Version", {"--version"}, Answer::Version},
                      ArgumentsCase{"ShortVersion", {"-v"}, Answer::Version},
                      ArgumentsCase{"AfterAFileAndQtOptions", {"-style", "Fusion", "a.txt", "--help"}, Answer::Help},
                      ArgumentsCase{"FirstOfTwoWins", {"--version", "--help"}, Answer::Version},
                      ArgumentsCase{"FileNamedLikeAnOption", {"--", "--help"}, Answer::None},
                      ArgumentsCase{"LongerOption", {"--helpful"}, Answer::None},
                      ArgumentsCase{"TextOfAdd", {"--add", "--help"}, Answer::None},
                      ArgumentsCase{"AfterAdd", {"--add", "note", "-v"}, Answer::Version}),
    [](const auto &info) { return std::string(info.param.name); });

// One language each: the English texts hold no byte outside ASCII, the Japanese ones none of
// the English words.
TEST(CommandLineTexts, SpeakOneLanguage)
{
    const char *argv[] = {"tormel", "--help"};
    std::string english = *commandLineAnswer(2, argv, "1.00", false) + unknownOptionText("--x", false)
                          + writeFailureText("", false);
    std::string japanese = *commandLineAnswer(2, argv, "1.00", true) + unknownOptionText("--x", true)
                           + writeFailureText("", true);
    // The list is written by hand: a failure added to the enum is checked here only once it is
    // added to the list too.
    for (const AddFailure failure : {AddFailure::NothingToAdd, AddFailure::TooLarge, AddFailure::JournalTooLarge,
                                     AddFailure::NotSaved, AddFailure::CopyNotSaved, AddFailure::CopyClosing,
                                     AddFailure::NoAnswer}) {
        const std::string englishLine = addFailureText(failure, "", false);
        const std::string japaneseLine = addFailureText(failure, "", true);
        // One line each, for a script's log.
        EXPECT_EQ(englishLine.find('\n'), englishLine.size() - 1) << englishLine;
        EXPECT_EQ(japaneseLine.find('\n'), japaneseLine.size() - 1) << japaneseLine;
        english += englishLine;
        japanese += japaneseLine;
    }

    // The byte is unsigned because a plain char may be signed; a byte such as 0xE3 would then be
    // negative and pass as less than 0x80.
    for (const unsigned char byte : english)
        EXPECT_LT(byte, 0x80u);
    for (const char *word : {"Usage", "Options", "show", "Try", "unknown", "note", "journal", "cannot"})
        EXPECT_EQ(japanese.find(word), std::string::npos) << word;
    // The option has to appear as typed in both languages, so the user can see which argument was
    // refused.
    EXPECT_NE(unknownOptionText("--no-such-option", false).find("--no-such-option"), std::string::npos);
    EXPECT_NE(unknownOptionText("--no-such-option", true).find("--no-such-option"), std::string::npos);
}

} // namespace
} // namespace tormel
