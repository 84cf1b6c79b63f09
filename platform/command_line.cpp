#include "platform/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <string_view>
#include <vector>

namespace tormel {

namespace {

// The arguments that are not options, by the parser's own rule, as the original bytes: a
// name that is not valid in the locale's encoding must still reach the file it names.
std::vector<std::string> positionalArguments(int argc, char **argv)
{
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-')
            continue;
        positional.emplace_back(argument);
    }
    return positional;
}

} // namespace

std::optional<std::string> readCommandLine(int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("トルメリ: 思いついたらすぐメモ。ファイルを指定すると、入力ボックスに読み込みます。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ファイル"),
                                 QStringLiteral("入力ボックスに読み込むテキストファイル (二つ目からは無視します)"),
                                 QStringLiteral("[ファイル]"));
    // Prints the help, the version or what is wrong, and ends the process.
    parser.process(QCoreApplication::arguments());

    // An empty argument counts as none, as the quotes of an empty name are skipped.
    for (std::string &argument : positionalArguments(argc, argv)) {
        if (!argument.empty())
            return std::move(argument);
    }
    return std::nullopt;
}

} // namespace tormel
