#pragma once
// What belongs to this machine alone (the input box's draft and the journal's change log;
// the merge's ancestor and the copies kept aside) lives outside the journal's folder,
// which a sync tool may share with other machines: in the freedesktop state folder,
// "${XDG_STATE_HOME:-~/.local/state}/tormel/". A copy installed for everyone has one journal
// per user and uses that folder itself; a copy installed for one user keeps its journal beside
// the program, so two such copies on one machine each get a subfolder named for their journal.
#include <optional>
#include <string>

namespace tormel {

// The folder's files, each named once here.
struct StateFiles {
    std::string folder;
    std::string log;      // the change log (see change_log.h): the draft is its input record
    std::string ancestor; // the last journal this machine read, for a three-way merge
    std::string kept;     // a folder for what is kept aside
    std::string written;  // the journal this machine wrote last
    std::string owner;    // the path of the journal that ancestor and written are copies of
};

// Nothing when neither XDG_STATE_HOME nor the home folder is an absolute path. `journalPath`
// names the per-user install's subfolder: its folder's last name, then a short hash of the
// whole path ("tormel-1a2b3c4d5e6f7081"), so that the name says whose it is and two journals
// never share one.
std::optional<std::string> stateFolder(const char *xdgStateHome, const char *home, bool installedForEveryone,
                                       const std::string &journalPath);
StateFiles stateFilesIn(const std::string &folder);

// Makes the folder and its missing parents for their owner alone (mode 700); one that is
// there is made private when it is ours and open to others. Throws EFCreateError.
void prepareStateFolder(const std::string &folder);

} // namespace tormel
