#include "platform/desktop/error_report.h"

#include "core/messages/error_report_text.h"
#include "platform/desktop/message_box.h"

#include <cstdio>
#include <new>

namespace tormel {

// The report of memory that ran out may find no memory for its box either: it goes to
// standard error then, rather than end the program.
void showErrorReport(const std::string &message)
{
    const std::string text = errorReportText(message);
    try {
        showMessageBox({text, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "tormel: %s\n", text.c_str());
    }
}

} // namespace tormel
