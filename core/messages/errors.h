#pragma once
// The failures the notes-and-files rules raise. Each carries its complete user-facing
// message (UTF-8, the system code page here); the window layer only shows it.
#include <stdexcept>
#include <string>

namespace tormel {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened for reading.
class EFOpenError : public Exception { using Exception::Exception; };
// A file could not be created or replaced.
class EFCreateError : public Exception { using Exception::Exception; };
// A write stored fewer bytes than asked (disk full, file size limit).
class EWriteError : public Exception { using Exception::Exception; };
// A box cannot take a text (larger than its capacity).
class EInvalidOperation : public Exception { using Exception::Exception; };
// A settings value could not be written.
class EIniFileException : public Exception { using Exception::Exception; };

enum class FileFailure { Open, Create };

// The message of a file that cannot be opened or created, as every file operation words it:
// the file's full path and the system's reason.
std::string fileErrorText(FileFailure failure, const std::string &path, int errorNumber);

// An error number of our own, beside errno's: the file is no regular file (a FIFO, a device,
// a socket), so it is neither read nor replaced.
constexpr int notRegularFile = -1;

// The operating system's text for an error number (notRegularFile included), with blanks,
// control characters and ASCII full stops removed from its end, as the file messages quote it.
std::string systemReason(int errorNumber);

// A box cannot take a text this large.
EInvalidOperation boxLimitError();

} // namespace tormel
