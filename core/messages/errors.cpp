/*
 * Words the file and box errors. fileErrorText() sets the reason from systemReason() in the middle
 * of a sentence, which is why that reason must not end in a full stop or a line break.
 */
#include "core/messages/errors.h"

#include "core/files/absolute_path.h"

#include <cstring>

namespace tormel {

std::string fileErrorText(FileFailure failure, const std::string &path, int errorNumber)
{
    return "ファイル \"" + absolutePath(path) + "\". " + systemReason(errorNumber)
           + (failure == FileFailure::Open ? " は開けません" : " を作成できません");
}

std::string systemReason(int errorNumber)
{
    if (errorNumber == notRegularFile)
        return "通常のファイルではありません";
    char buffer[512];
    // GNU strerror_r may return a static string instead of filling the buffer.
    std::string reason = ::strerror_r(errorNumber, buffer, sizeof buffer);
    while (!reason.empty()) {
        // Unsigned, because the bytes of a Japanese reason lie above 0x7F; as negative values they
        // would pass for blanks and be stripped.
        const auto last = static_cast<unsigned char>(reason.back());
        if (last > ' ' && last != '.')
            break;
        reason.pop_back();
    }
    return reason;
}

EInvalidOperation boxLimitError()
{
    return EInvalidOperation("文字列の大きさがメモの制限を越えました");
}

} // namespace tormel
