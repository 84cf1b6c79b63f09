#include "core/messages/command_line_answer.h"

#include <cstdlib>

namespace tormel {

namespace {

const char *const englishHelp =
    "Usage: tormel [OPTION]... [FILE]\n"
    "Tormel: jot it down the moment it comes to mind. A FILE named is loaded into the input\n"
    "box; further files are ignored.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and end\n"
    "  -v, --version  show the version and end\n"
    "  --             end the options: what follows is a file name\n"
    "\n"
    "Qt's own options (-style, -platform, ...) go to Qt.\n";

const char *const japaneseHelp =
    "使い方: tormel [オプション]... [ファイル]\n"
    "トルメリ: 思いついたらすぐメモ。ファイルを指定すると、入力ボックスに読み込みます\n"
    "(二つ目からは無視します)。\n"
    "\n"
    "オプション:\n"
    "  -h, --help     このヘルプを表示して終了します\n"
    "  -v, --version  バージョンを表示して終了します\n"
    "  --             オプションの終わり (後に続くものはファイル名です)\n"
    "\n"
    "Qt のオプション (-style、-platform など) は Qt が受け取ります。\n";

bool set(const char *value)
{
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool japaneseMessages(const char *lcAll, const char *lcMessages, const char *lang)
{
    for (const char *value : {lcAll, lcMessages, lang}) {
        if (set(value))
            return std::string_view(value).starts_with("ja");
    }
    return false;
}

bool japaneseMessages()
{
    return japaneseMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<std::string> commandLineAnswer(int argc, const char *const *argv, std::string_view version,
                                             bool japanese)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h" || argument == "-?")
            return japanese ? japaneseHelp : englishHelp;
        if (argument == "--version" || argument == "-v")
            return "tormel " + std::string(version) + "\n";
    }
    return std::nullopt;
}

std::string unknownOptionText(std::string_view option, bool japanese)
{
    const std::string name(option);
    if (japanese)
        return "tormel: " + name + " というオプションはありません。\n使い方は tormel --help で表示します。\n";
    return "tormel: unknown option " + name + "\nTry tormel --help for the usage.\n";
}

} // namespace tormel
