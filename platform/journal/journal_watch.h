#pragma once
// Tells when the journal on disk may be another version than the last one seen. A sync tool
// renames a new file over the journal (a new file: a watch on the old one goes deaf) and may
// remove it for a moment first, so the folder is watched as well as the file. A burst of
// changes is told once, a moment after the last.
#include <QObject>

#include <chrono>
#include <string>

class QFileSystemWatcher;
class QTimer;

namespace tormel {

class JournalWatch : public QObject {
    Q_OBJECT
public:
    JournalWatch(QObject *parent, std::string journalPath, std::chrono::milliseconds settle);

signals:
    void changed();

private:
    void heard();

    std::string journalPath_;
    QFileSystemWatcher *watcher_;
    QTimer *settle_;
};

} // namespace tormel
