#include "platform/box_snapshot.h"

#include "platform/text_box.h"

namespace tormel {

void snapshotInto(const TextBox &box, std::string &bytes)
{
    auto &editor = const_cast<TextBox &>(box);
    const auto length = static_cast<long>(editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const auto gap = static_cast<long>(editor.SendScintilla(QsciScintilla::SCI_GETGAPPOSITION));
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(length));
    // A range on one side of the gap is handed out in place; only one that spans it moves the gap.
    const auto copy = [&](long from, long to) {
        if (to <= from)
            return;
        const auto *data = reinterpret_cast<const char *>(editor.SendScintilla(
            QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
        bytes.append(data, static_cast<std::size_t>(to - from));
    };
    copy(0, gap);
    copy(gap, length);
}

} // namespace tormel
