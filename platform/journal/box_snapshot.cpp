#include "platform/journal/box_snapshot.h"

#include "platform/boxes/text_box.h"

#include <new>

namespace tormel {

std::array<std::string_view, 2> bytesAroundGap(const TextBox &box)
{
    // A box that ran out of memory half-way through a change holds no text anybody wrote:
    // the journal on disk stays as it was rather than take it.
    if (box.damaged())
        throw std::bad_alloc();
    auto &editor = const_cast<TextBox &>(box);
    const auto length = static_cast<long>(editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const auto gap = static_cast<long>(editor.SendScintilla(QsciScintilla::SCI_GETGAPPOSITION));
    // A range on one side of the gap is handed out in place; only one that spans it moves the gap.
    const auto range = [&](long from, long to) -> std::string_view {
        if (to <= from)
            return {};
        const auto *data = reinterpret_cast<const char *>(editor.SendScintilla(
            QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
        return {data, static_cast<std::size_t>(to - from)};
    };
    return {range(0, gap), range(gap, length)};
}

void snapshotInto(const TextBox &box, std::string &bytes)
{
    const auto [before, after] = bytesAroundGap(box);
    bytes.clear();
    bytes.reserve(before.size() + after.size());
    bytes.append(before);
    bytes.append(after);
}

} // namespace tormel
