#include "platform/journal/box_files.h"

#include "core/files/text_file.h"
#include "platform/journal/box_snapshot.h"
#include "platform/boxes/text_box.h"

#include <cstdint>

namespace tormel {

// The file goes into the box as it is read, piece by piece. While the pieces match what the
// box holds, the box is not touched: a file that holds the box's text leaves it as it was.
BoxLoad loadFileIntoBox(TextBox &box, const std::string &path)
{
    // The size is checked before anything is read: a file far over the limit could
    // otherwise exhaust memory on its way to being refused.
    TextFileReader reader(path, static_cast<std::uint64_t>(box.capacity()));
    const std::string_view old = box.bytesView();
    std::size_t same = 0;
    std::string_view piece = reader.next();
    for (; !piece.empty() && old.substr(same, piece.size()) == piece; piece = reader.next())
        same += piece.size();
    if (piece.empty() && same == old.size())
        return {};

    // What the box takes ends at the text's first NUL.
    BoxLoad load;
    const std::size_t nulInKept = old.substr(0, same).find('\0');
    if (nulInKept != std::string_view::npos) {
        same = nulInKept;
        piece = {};
        load.cutAtNul = true;
    }
    TextBox::Replacement replacement(box, static_cast<qsizetype>(same), static_cast<qsizetype>(reader.fileSize()));
    for (; !piece.empty(); piece = reader.next()) {
        if (reader.nulInPiece() != std::string_view::npos) {
            replacement.append(piece.substr(0, reader.nulInPiece()));
            load.cutAtNul = true;
            break;
        }
        replacement.append(piece);
    }
    replacement.commit();
    return load;
}

// Written from where the bytes lie, on both sides of the box's gap: no move of the text first.
std::optional<FileIdentity> saveBoxToFile(const TextBox &box, const std::string &path)
{
    const auto pieces = bytesAroundGap(box);
    return saveTextFile(path, pieces);
}

} // namespace tormel
