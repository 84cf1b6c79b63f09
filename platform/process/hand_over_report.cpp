#include "platform/process/hand_over_report.h"

#include "core/messages/command_line_answer.h"
#include "core/messages/hand_over_text.h"
#include "platform/desktop/message_box.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tormel {

namespace {

HandOverProblem problemOf(HandOver outcome)
{
    switch (outcome) {
    case HandOver::Closing: return HandOverProblem::Closing;
    case HandOver::Stranger: return HandOverProblem::Stranger;
    case HandOver::NoAbsolutePath: return HandOverProblem::NoAbsolutePath;
    case HandOver::NotReached: return HandOverProblem::Unreachable;
    default: return HandOverProblem::NoAnswer;
    }
}

} // namespace

int reportHandOver(HandOver outcome, const std::string &file)
{
    if (outcome == HandOver::Taken)
        return 0;
    const HandOverProblem problem = problemOf(outcome);
    // The name as the copy would have been given it, where there is one.
    std::error_code error;
    const std::filesystem::path absolute = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, error);
    const std::string named = error ? file : absolute.string();
    std::fputs(handOverText(problem, named, japaneseMessages()).c_str(), stderr);
    std::fflush(stderr);
    // The box speaks the program's language, as every box of it does.
    showMessageBox({handOverText(problem, named, true), MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
    return 1;
}

} // namespace tormel
