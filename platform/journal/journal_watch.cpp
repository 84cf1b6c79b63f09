#include "platform/journal/journal_watch.h"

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
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    watcher_->addPath(slash > 0 ? file.left(slash) : QStringLiteral("/"));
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
