#include "platform/journal/journal_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace tormel {

JournalWatch::JournalWatch(QObject *parent, std::string journalPath, std::chrono::milliseconds settle)
    : QObject(parent), journalPath_(std::move(journalPath)), watcher_(new QFileSystemWatcher(this)),
      settle_(new QTimer(this))
{
    settle_->setSingleShot(true);
    settle_->setInterval(settle);
    const QString file = QString::fromStdString(journalPath_);
    watcher_->addPath(QFileInfo(file).absolutePath());
    // A journal that is a link to a file in a sync tool's own folder changes there.
    const QString target = QFileInfo(file).canonicalFilePath();
    if (!target.isEmpty() && target != file)
        watcher_->addPath(QFileInfo(target).absolutePath());
    watcher_->addPath(file);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { heard(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { heard(); });
    connect(settle_, &QTimer::timeout, this, &JournalWatch::changed);
}

void JournalWatch::heard()
{
    // A file renamed over the journal is a new one: the watch follows the name, not the file.
    const QString file = QString::fromStdString(journalPath_);
    if (!watcher_->files().contains(file))
        watcher_->addPath(file);
    settle_->start();
}

} // namespace tormel
