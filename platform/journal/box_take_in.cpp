#include "platform/journal/box_take_in.h"

#include "core/journal/shared_ends.h"
#include "platform/boxes/text_box.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <new>

namespace tormel {

namespace {

struct Stretch {
    long begin;    // where the versions start to differ
    long oldEnd;   // where the old version's differing part ends
    long newEnd;   // where the new version's differing part ends
};

Stretch differingStretch(std::string_view old, std::string_view version)
{
    const std::size_t suffix = commonSuffixSize(old, version);
    const std::size_t prefix = commonPrefixSize(old, version, std::min(old.size(), version.size()) - suffix);
    return {long(prefix), long(old.size() - suffix), long(version.size() - suffix)};
}

// Where a position of the old text is in the new one: before the change it stays, after it
// it moves with the text, inside it it goes to the change's start.
long follow(long position, const Stretch &stretch)
{
    if (position <= stretch.begin)
        return position;
    if (position >= stretch.oldEnd)
        return position + (stretch.newEnd - stretch.oldEnd);
    return stretch.begin;
}

} // namespace

void takeInVersion(TextBox &box, std::string_view version)
{
    const Stretch stretch = differingStretch(box.bytesView(), version);
    if (stretch.begin == stretch.oldEnd && stretch.begin == stretch.newEnd)
        return; // the same text
    const long topLine = box.SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE,
                                           box.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE));
    const long top = follow(box.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, topLine), stretch);
    const long caret = follow(box.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), stretch);
    const long anchor = follow(box.SendScintilla(QsciScintilla::SCI_GETANCHOR), stretch);
    box.replaceBytes(stretch.begin, stretch.oldEnd, version.substr(std::size_t(stretch.begin),
                                                                   std::size_t(stretch.newEnd - stretch.begin)));
    box.SendScintilla(QsciScintilla::SCI_SETSEL, anchor, caret);
    const long line = box.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, top);
    box.SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, box.SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, line));
}

} // namespace tormel
