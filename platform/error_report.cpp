/*
 * Wraps the message in the report text and shows it as an error box with OK alone.
 */
#include "platform/error_report.h"

#include "core/error_report_text.h"
#include "platform/message_box.h"

namespace tormel {

void showErrorReport(const std::string &message)
{
    showMessageBox({errorReportText(message), MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
}

} // namespace tormel
