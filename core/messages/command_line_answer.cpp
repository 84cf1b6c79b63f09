/*
 * Chooses the texts that the command line prints, in Japanese or English. The functions only
 * return strings, so writing them out is left to the caller, and the language comes in as a flag
 * that japaneseMessages() can work out from the environment. commandLineAnswer() scans the
 * arguments without changing them and yields nothing when neither help nor version is asked for,
 * which lets the start go on.
 */
#include "core/messages/command_line_answer.h"

#include <cstdlib>

namespace tormel {

namespace {

const char *const englishHelp =
    "Usage: tormel [OPTION]... [FILE]\n"
    "  or:  tormel --add TEXT | -\n"
    "Tormel: jot it down the moment it comes to mind. A FILE named is loaded into the input\n"
    "box; further files are ignored.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and end\n"
    "  -v, --version  show the version and end\n"
    "  --add TEXT     file TEXT as a new dated note on top of the journal and end, without\n"
    "                 the window (a running copy shows it at once); \"-\" reads the text\n"
    "                 from standard input\n"
    "  --             end the options: what follows is a file name\n"
    "\n"
    "Qt's own options (-style, -platform, ...) go to Qt.\n";

const char *const japaneseHelp =
    "使い方: tormel [オプション]... [ファイル]\n"
    "   または: tormel --add テキスト | -\n"
    "トルメリ: 思いついたらすぐメモ。ファイルを指定すると、入力ボックスに読み込みます\n"
    "(二つ目からは無視します)。\n"
    "\n"
    "オプション:\n"
    "  -h, --help     このヘルプを表示して終了します\n"
    "  -v, --version  バージョンを表示して終了します\n"
    "  --add テキスト テキストを日時付きの新しいメモとして記憶ファイルの先頭に加えて終了します\n"
    "                 (ウィンドウは開きません。起動中のトルメリがあれば、その記憶ボックスに\n"
    "                 すぐ表示されます)。「-」を指定すると標準入力から読み込みます\n"
    "  --             オプションの終わり (後に続くものはファイル名です)\n"
    "\n"
    "Qt のオプション (-style、-platform など) は Qt が受け取ります。\n";

bool set(const char *value)
{
    // A variable set to nothing counts as unset: with an empty LC_ALL, LC_MESSAGES is looked at
    // next.
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool japaneseMessages(const char *lcAll, const char *lcMessages, const char *lang)
{
    for (const char *value : {lcAll, lcMessages, lang}) {
        // The first value that is set decides, Japanese or not. With LC_ALL unset, LC_MESSAGES
        // "en_US.UTF-8" and LANG "ja_JP.UTF-8", the answer is false and LANG is not looked at.
        if (set(value))
            return std::string_view(value).starts_with("ja");
    }
    return false;
}

bool japaneseMessages()
{
    // getenv() yields null for a variable that is not there, which set() accepts.
    return japaneseMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<std::string> commandLineAnswer(int argc, const char *const *argv, std::string_view version,
                                             bool japanese)
{
    // Starts at 1 because argv[0] is the program's own name. File names are passed over, so
    // "tormel notes.txt -h" still shows the help.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Whatever follows is a file name: "tormel -- -h" means a file called "-h" and gets no
        // help text.
        if (argument == "--")
            break;
        // What follows --add is its text, whatever it looks like.
        if (argument == "--add") {
            // Together with the loop's own step this passes over two arguments, so "--add --help"
            // is a note reading "--help". When --add comes last, i goes beyond argc and the loop
            // ends without reading further.
            ++i;
            continue;
        }
        if (argument == "--help" || argument == "-h" || argument == "-?")
            return japanese ? japaneseHelp : englishHelp;
        if (argument == "--version" || argument == "-v")
            return "tormel " + std::string(version) + "\n";
    }
    return std::nullopt;
}

std::string unknownOptionText(std::string_view option, bool japanese)
{
    // Copied because + cannot join a string literal and a string_view.
    const std::string name(option);
    if (japanese)
        return "tormel: " + name + " というオプションはありません。\n使い方は tormel --help で表示します。\n";
    return "tormel: unknown option " + name + "\nTry tormel --help for the usage.\n";
}

std::string addFailureText(AddFailure failure, std::string_view detail, bool japanese)
{
    const std::string reason(detail);
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // value that has no text yet.
    switch (failure) {
    case AddFailure::NothingToAdd:
        return japanese ? "tormel: 加えるテキストがありません (tormel --add テキスト、または tormel --add - で標準入力)。\n"
                        : "tormel: nothing to add (tormel --add TEXT, or tormel --add - for standard input)\n";
    case AddFailure::TooLarge:
        return japanese ? "tormel: 文字列の大きさがメモの制限を越えました。メモは加えていません。\n"
                        : "tormel: the text is larger than a box takes; nothing was added\n";
    case AddFailure::JournalTooLarge:
        return japanese ? "tormel: 記憶ファイルが大きすぎて、メモを加えられません。何も変えていません。\n"
                        : "tormel: the journal would grow larger than the memory box takes; nothing was changed\n";
    case AddFailure::NotSaved:
        return japanese ? "tormel: メモを加えられませんでした: " + reason + "\n"
                        : "tormel: the note was not added: " + reason + "\n";
    // The note is already in the running copy's memory box here, so the text must not say that it
    // was refused, as the cases above do.
    case AddFailure::CopyNotSaved:
        return japanese ? "tormel: 起動中のトルメリがメモを記憶ボックスに入れましたが、記憶ファイルに保存できませんでした"
                          " (タイトルに [未保存] と表示されます)。\n"
                        : "tormel: the running copy took the note into its memory box but could not save the journal"
                          " (its caption says so)\n";
    case AddFailure::CopyClosing:
        return japanese ? "tormel: 起動中のトルメリが終了処理中のため、メモを加えていません。\n"
                        : "tormel: the running copy is closing; the note was not added\n";
    // The outcome is unknown in this case. The text sends the user to the memory box, since adding
    // the note again at once could file it twice.
    case AddFailure::NoAnswer:
        return japanese ? "tormel: 起動中のトルメリが応答しないか、記憶ファイルが使用中のため、メモを加えられたかどうか"
                          "分かりません。記憶ボックスを確かめてください。\n"
                        : "tormel: the running copy did not answer in time, or the journal stayed busy; whether the"
                          " note was added is unknown: look at the memory box\n";
    }
    // Reached only by a value outside the enumeration, as each case returns.
    return {};
}

std::string writeFailureText(std::string_view reason, bool japanese)
{
    const std::string text(reason);
    return japanese ? "tormel: 標準出力に書き込めません: " + text + "\n" : "tormel: cannot write to standard output: " + text + "\n";
}

} // namespace tormel
