#pragma once
// Where an installed-for-everyone program keeps one user's own files (the journal, the draft,
// whatever is kept aside): a folder of that user's data folder that only they can enter. The program's folder belongs to the system then, not to the user.
#include "core/messages/errors.h"

#include <optional>
#include <string>

namespace tormel {

// "<XDG_DATA_HOME>/tormel" when XDG_DATA_HOME is an absolute path, else
// "<home>/.local/share/tormel"; nothing when the home is not an absolute path either.
std::optional<std::string> userDataFolder(const char *xdgDataHome, const char *home);

// A data folder that another user could fill: one that is not the user's (or a link to it
// that someone else made), or that sits in a folder where others could swap it.
class EUnsafeFolder : public EFCreateError {
    using EFCreateError::EFCreateError;
};

// Makes the folder on its first use: it and its missing parents are created for their owner
// alone (mode 700), and an empty journal of the given name goes in, so that the first start
// opens on an empty memory box as an installed copy does. A folder that is there is left as
// it is, whatever it holds, but for one that others may write in: it is made the user's alone
// (mode 700). Throws EFCreateError naming the folder that could not be made, EUnsafeFolder
// for one the program must not use.
void prepareUserDataFolder(const std::string &folder, const std::string &journalName);

// Makes the folder of the user's settings file, and its missing parents, for its owner alone
// when it is missing. One that cannot be made is left to the settings' write at the close,
// which reports it and falls back.
void prepareUserSettingsFolder(const std::string &folder) noexcept;

} // namespace tormel
