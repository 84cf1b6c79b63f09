#pragma once
// The program's own message boxes: captioned with the product title, modal to every window
// of the program. Tests answer them through the seam instead of a person.
#include <functional>
#include <string>

namespace tormel {

enum class MessageIcon { Information, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxRequest {
    std::string text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

MessageAnswer showMessageBox(const MessageBoxRequest &request);

// When set, answers every message box in place of the dialog.
void setMessageBoxSeam(std::function<MessageAnswer(const MessageBoxRequest &)> seam);

} // namespace tormel
