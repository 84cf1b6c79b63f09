/*
 * Splits the journal's name at its last dot and tests what a candidate has between the two parts.
 */
#include "core/journal/conflict_copies.h"

namespace tormel {

bool isConflictCopyOf(std::string_view candidate, std::string_view journalName)
{
    const std::size_t dot = journalName.rfind('.');
    // "tormel.tmt" gives "tormel" and ".tmt"; a leading dot starts no extension.
    const std::string_view stem = dot == std::string_view::npos || dot == 0 ? journalName : journalName.substr(0, dot);
    const std::string_view extension = stem.size() == journalName.size() ? std::string_view{} : journalName.substr(dot);
    // Being longer than the journal's name keeps stem and extension from overlapping in the
    // candidate.
    if (candidate.size() <= journalName.size() || !candidate.starts_with(stem) || !candidate.ends_with(extension))
        return false;
    const std::string_view middle = candidate.substr(stem.size(), candidate.size() - stem.size() - extension.size());
    if (middle.starts_with(".sync-conflict-"))
        return middle.size() > std::string_view(".sync-conflict-").size();
    return middle.starts_with(" (") && middle.ends_with(")") && middle.find("conflicted copy") != std::string_view::npos;
}

} // namespace tormel
