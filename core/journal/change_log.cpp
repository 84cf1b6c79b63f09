/*
 * Builds the log's records as byte strings and replays a log against the journal's present
 * version; reading and writing the files is left to the caller. Each record function fills a
 * payload that starts with its kind and has it framed with length and checksum. Replay checks the
 * frame and reads the fields back in the same order, so the two sides must change together. Edits
 * only make sense in sequence, because each position counts in the text that the edits before it
 * left.
 */
#include "core/journal/change_log.h"

#include <array>
#include <cstring>

namespace tormel {

namespace {

// Replay compares this byte for byte: a log whose header holds another text is reported as NoLog,
// and none of its edits are read.
constexpr std::string_view magic = "tormel change log 1";

// These values are the first byte of each payload in the log, so changing one makes existing logs
// unreadable.
enum Kind : char { Header = 'H', Batch = 'B', Commit = 'C' };

std::array<std::uint32_t, 256> crcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The common reflected CRC-32, inverted at the start and at the end: "123456789" gives 0xCBF43926.
// The table is built once, at the first call.
std::uint32_t crc32(std::string_view bytes)
{
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const unsigned char byte : bytes)
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

void put(std::string &out, std::uint64_t value, int bytes = 8)
{
    // Shifting puts the low byte first whatever the machine's own order: 258 in four bytes is 02
    // 01 00 00.
    for (int n = 0; n < bytes; ++n)
        out += static_cast<char>((value >> (8 * n)) & 0xFF);
}

void putBytes(std::string &out, std::string_view bytes)
{
    put(out, bytes.size());
    out += bytes;
}

void putIdentity(std::string &out, const std::optional<FileIdentity> &identity)
{
    // An absent identity still takes its full 41 bytes, the mark and five zero numbers, so the
    // reader needs no second layout. The regularFile flag is not written.
    out += identity ? '1' : '0';
    const FileIdentity id = identity.value_or(FileIdentity{});
    put(out, id.device);
    put(out, id.inode);
    put(out, static_cast<std::uint64_t>(id.size));
    put(out, static_cast<std::uint64_t>(id.modifiedSeconds));
    put(out, static_cast<std::uint64_t>(id.modifiedNanoseconds));
}

std::string framed(const std::string &payload)
{
    std::string record;
    record.reserve(payload.size() + 8);
    put(record, payload.size(), 4);
    put(record, crc32(payload), 4);
    record += payload;
    return record;
}

// Reads a payload; any read past its end makes it bad, and a bad payload is no record.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // Once false this stays false, and later reads yield zero, an empty view or NUL. A caller can
    // therefore read a row of fields and check once at the end.
    bool good() const { return good_; }
    // Bytes left over make a record as bad as missing ones do.
    bool atEnd() const { return good_ && at_ == bytes_.size(); }

    std::uint64_t number(int bytes = 8)
    {
        if (!take(static_cast<std::size_t>(bytes)))
            return 0;
        std::uint64_t value = 0;
        // take has already moved at_ past the field, which is why the index counts back from it.
        for (int n = 0; n < bytes; ++n)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ - bytes + n])) << (8 * n);
        return value;
    }

    std::string_view bytes()
    {
        const std::uint64_t length = number();
        // at_ never exceeds the size, so the subtraction cannot wrap; adding a damaged, huge
        // length to at_ could.
        if (!good_ || length > bytes_.size() - at_) {
            good_ = false;
            return {};
        }
        at_ += length;
        // The view points into the log's own bytes, so replay copies whatever it keeps into
        // strings.
        return bytes_.substr(at_ - length, length);
    }

    char byte()
    {
        return take(1) ? bytes_[at_ - 1] : '\0';
    }

    std::optional<FileIdentity> identity()
    {
        const bool present = byte() == '1';
        FileIdentity id;
        // The numbers are read even when the mark says there is no identity, which leaves at_ at
        // the field that follows.
        id.device = number();
        id.inode = number();
        id.size = static_cast<std::int64_t>(number());
        id.modifiedSeconds = static_cast<std::int64_t>(number());
        id.modifiedNanoseconds = static_cast<std::int64_t>(number());
        if (!present)
            return std::nullopt;
        return id;
    }

private:
    bool take(std::size_t count)
    {
        if (!good_ || count > bytes_.size() - at_) {
            good_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool good_ = true;
};

// The same version: a rewrite's identity is taken from the file before it took the
// journal's place, where its "regular file" mark is known; the rest must match.
bool sameVersion(const std::optional<FileIdentity> &a, const std::optional<FileIdentity> &b)
{
    // Two absent identities match: a log started when there was no journal still fits while there
    // is none.
    if (!a || !b)
        return !a && !b;
    return a->device == b->device && a->inode == b->inode && a->size == b->size
           && a->modifiedSeconds == b->modifiedSeconds && a->modifiedNanoseconds == b->modifiedNanoseconds;
}

} // namespace

std::string logHeader(const std::string &journalPath, const std::optional<FileIdentity> &base)
{
    std::string payload(1, Header);
    putBytes(payload, magic);
    putBytes(payload, journalPath);
    putIdentity(payload, base);
    return framed(payload);
}

std::string logBatch(const LogBatch &batch)
{
    std::string payload(1, Batch);
    put(payload, batch.edits.size());
    for (const MemoryEdit &edit : batch.edits) {
        put(payload, edit.position);
        put(payload, edit.removed);
        putBytes(payload, edit.inserted);
    }
    // The mark tells an emptied input box ('1' and a length of zero) from one that did not change
    // ('0').
    payload += batch.input ? '1' : '0';
    if (batch.input)
        putBytes(payload, *batch.input);
    return framed(payload);
}

std::string logCommit(const std::optional<FileIdentity> &written)
{
    std::string payload(1, Commit);
    putIdentity(payload, written);
    return framed(payload);
}

LogReplay replayLog(std::string_view log, const std::string &journalPath, const std::optional<FileIdentity> &journal)
{
    LogReplay replay;
    bool matched = false;
    bool headerSeen = false;
    std::vector<MemoryEdit> since; // the edits after the last version the journal matched
    std::size_t at = 0;
    while (at < log.size()) {
        if (log.size() - at < 8) {
            replay.torn = true;
            break;
        }
        Reader frame(log.substr(at, 8));
        const std::uint64_t length = frame.number(4);
        const auto checksum = static_cast<std::uint32_t>(frame.number(4));
        // The length is checked first, so the checksum only runs over bytes that are there.
        if (length > log.size() - at - 8 || crc32(log.substr(at + 8, length)) != checksum) {
            replay.torn = true;
            break;
        }
        Reader payload(log.substr(at + 8, length));
        const char kind = payload.byte();
        if (!headerSeen) {
            if (kind != Header || payload.bytes() != magic) {
                replay.torn = true;
                break;
            }
            const std::string_view path = payload.bytes();
            const std::optional<FileIdentity> base = payload.identity();
            if (!payload.atEnd()) {
                replay.torn = true;
                break;
            }
            headerSeen = true;
            if (path != journalPath) {
                replay.verdict = LogReplay::OtherJournal;
                // Only the header counts as whole here; the records after it are not looked at.
                replay.wholeLength = at + 8 + length;
                return replay;
            }
            matched = sameVersion(base, journal);
        } else if (kind == Batch) {
            // The batch is gathered aside and handed on only when its whole payload has proved
            // good, so a bad one leaves neither edits nor input behind.
            LogBatch batch;
            const std::uint64_t count = payload.number();
            // The count comes from the log; testing good() ends the loop at the first field that
            // runs out.
            for (std::uint64_t n = 0; payload.good() && n < count; ++n) {
                MemoryEdit edit;
                edit.position = payload.number();
                edit.removed = payload.number();
                edit.inserted = payload.bytes();
                batch.edits.push_back(std::move(edit));
            }
            if (payload.byte() == '1')
                batch.input = payload.bytes();
            if (!payload.atEnd()) {
                replay.torn = true;
                break;
            }
            for (MemoryEdit &edit : batch.edits)
                since.push_back(std::move(edit));
            if (batch.input)
                replay.input = std::move(batch.input);
        } else if (kind == Commit) {
            const std::optional<FileIdentity> written = payload.identity();
            if (!payload.atEnd()) {
                replay.torn = true;
                break;
            }
            // The commit goes in before the new version takes the journal's place: a crash
            // between the two leaves the old version, which the edits still fit.
            if (sameVersion(written, journal)) {
                // Take a log of base A, batch 1, commit B, batch 2. With the journal at B, batch 1
                // is dropped here and only batch 2 is left to apply. At A the header matched and
                // this commit does not, so both batches remain. At C nothing matches, and both end
                // up unplaced.
                matched = true;
                since.clear();
            }
        } else {
            replay.torn = true;
            break;
        }
        at += 8 + length;
        // Moved on only after a record was accepted, so every break above leaves it at the end of
        // the last good one.
        replay.wholeLength = at;
    }
    if (!headerSeen) {
        replay.verdict = LogReplay::NoLog;
        replay.input.reset();
        return replay;
    }
    replay.verdict = matched ? LogReplay::Current : LogReplay::Stale;
    (matched ? replay.edits : replay.unplaced) = std::move(since);
    return replay;
}

bool applyEdits(std::string &text, const std::vector<MemoryEdit> &edits)
{
    for (const MemoryEdit &edit : edits) {
        // The first test keeps the subtraction in the second from wrapping.
        if (edit.position > text.size() || edit.removed > text.size() - edit.position)
            return false;
        text.replace(edit.position, edit.removed, edit.inserted);
    }
    return true;
}

void addEdit(std::vector<MemoryEdit> &edits, MemoryEdit edit)
{
    if (!edits.empty()) {
        MemoryEdit &last = edits.back();
        // Typing on: an insert right after what the last edit inserted.
        if (edit.removed == 0 && edit.position == last.position + last.inserted.size()) {
            // After "ab" inserted at 5, "c" at 7 makes it "abc" at 5. What the last edit removed
            // stays as it was, so typing after a deletion joins it as a replacement.
            last.inserted += edit.inserted;
            return;
        }
        // A delete of the last edit's own inserted tail (Backspace after typing).
        if (edit.inserted.empty() && edit.position >= last.position
            && edit.position + edit.removed == last.position + last.inserted.size()
            && edit.removed <= last.inserted.size()) {
            // With "abc" inserted at 5, removing one byte at 7 reaches the same end, 8, and leaves
            // "ab". Removing all three leaves an edit that inserts nothing.
            last.inserted.resize(last.inserted.size() - edit.removed);
            return;
        }
    }
    edits.push_back(std::move(edit));
}

} // namespace tormel

namespace tormel {

std::string unplacedEditsMessage(const std::string &keptPath)
{
    return "記憶ファイルが前回の終了後に変更されていたため、保存されていなかった変更を次のファイルに残しました。\r\n"
           + keptPath;
}

// Pure deletions add nothing. Each insertion is made to end in CR LF so that separate ones do not
// run together: "ab" and "c\r\n" give "ab\r\nc\r\n".
std::string unplacedText(const std::vector<MemoryEdit> &edits)
{
    std::string text;
    for (const MemoryEdit &edit : edits) {
        if (edit.inserted.empty())
            continue;
        text += edit.inserted;
        if (!text.ends_with("\r\n"))
            text += "\r\n";
    }
    return text;
}

} // namespace tormel
