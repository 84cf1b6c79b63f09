/*
 * Reads the first local file out of a drag and drop's raw URI list, and accepts the drag or drop
 * when it has something to offer.
 */
#include "platform/desktop/dropped_files.h"

#include "core/files/file_url.h"

#include <QByteArray>
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>

namespace tormel {

std::optional<std::string> firstDroppedFile(const QMimeData &drop)
{
    const QByteArray list = drop.data(QStringLiteral("text/uri-list"));
    // The view points into list, which must therefore live until the call returns. The host name
    // goes along because a file URL may name a host.
    return firstLocalPathOfUriList(std::string_view(list.constData(), std::size_t(list.size())),
                                   QSysInfo::machineHostName().toStdString());
}

void acceptFileDrag(QDragEnterEvent &drag)
{
    if (drag.mimeData()->hasUrls())
        drag.acceptProposedAction();
}

std::optional<std::string> takeDroppedFile(QDropEvent &drop)
{
    std::optional<std::string> first = firstDroppedFile(*drop.mimeData());
    if (first)
        drop.acceptProposedAction();
    return first;
}

} // namespace tormel
