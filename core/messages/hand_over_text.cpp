/*
 * Builds the report of a start that could not reach the running copy: the reason in one language
 * and, when a file was named, that it was not handed over and should be opened again. Both reason
 * functions cover the same problems, so a new one needs a text in each.
 */
#include "core/messages/hand_over_text.h"

namespace tormel {

namespace {

std::string japaneseReason(HandOverProblem problem)
{
    switch (problem) {
    case HandOverProblem::NoAnswer: return "起動中のトルメリが応答しません。";
    case HandOverProblem::Closing: return "起動中のトルメリは終了するところでした。";
    case HandOverProblem::Stranger: return "トルメリへの連絡先を別のユーザーのプログラムが使っています。";
    case HandOverProblem::Unreachable:
        return "このメモファイルを使うトルメリが起動していますが、ここから連絡できません (別のネットワーク名前空間など)。";
    case HandOverProblem::NoAbsolutePath: return "現在のフォルダーが削除されているため、ファイルの場所が分かりません。";
    }
    // Reached only by a value outside the enumeration; the report then holds no reason.
    return {};
}

std::string englishReason(HandOverProblem problem)
{
    switch (problem) {
    case HandOverProblem::NoAnswer: return "the running copy of tormel does not answer.";
    case HandOverProblem::Closing: return "the running copy of tormel was closing.";
    case HandOverProblem::Stranger: return "the name tormel is reached by is held by another user's program.";
    case HandOverProblem::Unreachable:
        return "a copy of tormel runs on this memory file but cannot be reached from here (another network namespace?).";
    case HandOverProblem::NoAbsolutePath: return "the current folder was deleted, so the file cannot be found.";
    }
    return {};
}

} // namespace

std::string handOverText(HandOverProblem problem, const std::string &file, bool japanese)
{
    if (japanese)
        return "tormel: " + japaneseReason(problem)
               + (file.empty() ? "\n" : "\nファイルは渡せませんでした: " + file + "\nトルメリが応答してから、もう一度開いてください。\n");
    // The parentheses are needed because + binds tighter than ?:. An empty file ends the report
    // after the reason; with one named, two more lines follow.
    return "tormel: " + englishReason(problem)
           + (file.empty() ? "\n" : "\nThe file was not handed over: " + file + "\nOpen it again once tormel answers.\n");
}

} // namespace tormel
