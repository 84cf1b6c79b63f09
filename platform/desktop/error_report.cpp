#include "platform/desktop/error_report.h"

#include "core/messages/error_report_text.h"
#include "platform/desktop/message_box.h"

namespace tormel {

void showErrorReport(const std::string &message)
{
    showMessageBox({errorReportText(message), MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok});
}

} // namespace tormel
