/*
 * Exercises reading and writing the window settings against real files in a scratch folder. Most
 * tests write a WindowSettings value or raw bytes, then compare either the file's exact bytes or
 * what reads back. Keys are written one after another in a fixed order, so a failed write can
 * leave the earlier keys new and the later ones old, and the failure tests check exactly where
 * that boundary falls. Tests that need lost privileges or a file size limit do the write in a
 * child process and learn the result from its exit status.
 */
#include "core/settings/window_settings.h"

#include "core/messages/errors.h"
#include "core/settings/profile_file.h"
#include "tests/core/environment_variable.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tormel {

// The PrintTo overloads stand in the settings types' own namespace because GoogleTest finds them
// by argument-dependent lookup. The style goes through int so that a byte prints as a number and
// not as a character.
static void PrintTo(const FontSpec &font, std::ostream *out)
{
    *out << "{\"" << font.Name << "\", " << font.Size << ", " << int{font.Style} << ", "
         << (font.Color.windowText ? std::string("clWindowText") : std::to_string(font.Color.rgb)) << "}";
}

static void PrintTo(const WindowSettings &s, std::ostream *out)
{
    *out << "{" << s.Top << ", " << s.Left << ", " << s.Width << ", " << s.Height << ", " << s.InputBoxHeight << ", ";
    PrintTo(s.Font1, out);
    *out << ", ";
    PrintTo(s.Font2, out);
    *out << "}";
}

namespace {

using test::fileBytes;
using test::putFileBytes;

// The style is a parameter because the caller of ReadWindowSettings supplies it: it becomes the
// style of both fonts when the file holds none.
WindowSettings defaults(std::uint8_t style)
{
    return {0, 0, 300, 287, 61, {"FixedSys", 14, style, clWindowText}, {"FixedSys", 14, style, clWindowText},
            SearchRules{true, true, false, false}, false};
}

// Differs from the defaults in every value.
WindowSettings custom()
{
    return {-5000, 10, 640, 480, 10, {"\xef\xbc\xad\xef\xbc\xb3 Gothic", 9, 17, clWindowText},
            {"", -14, 0, clWindowText}, SearchRules{false, false, true, true}, true};
}

// The complete text expected in the exception, path included. Both failure checks compare the
// whole message, not just a part of it.
std::string failureMessage(const std::string &path)
{
    return path + " に書き込めません";
}

class WindowSettingsFile : public ::testing::Test {
protected:
    test::ScratchFolder folder;
    const std::string path = folder.path("tormel.ini");
};

TEST_F(WindowSettingsFile, MissingUnreadableOrForeignFileGivesTheDefaults)
{
    // Three ways to have no usable keys: path was never created, folder.root() is a directory, and
    // foreign.ini has a Top key, but in another section, plus a line that is no key at all.
    putFileBytes(folder.path("foreign.ini"), "[Other]\r\nTop=5\r\ngarbage\r\n");
    for (const std::string &file : {path, folder.root(), folder.path("foreign.ini")}) {
        EXPECT_EQ(ReadWindowSettings(file, 0), defaults(0)) << file;
        EXPECT_EQ(ReadWindowSettings(file, fsBold | fsItalic), defaults(fsBold | fsItalic)) << file;
    }
}

TEST_F(WindowSettingsFile, WritesAllKeysInTheirOrderAndReadsThemBack)
{
    WriteWindowSettings(path, custom());
    EXPECT_EQ(fileBytes(path), "[MainWindow]\r\nTop=-5000\r\nLeft=10\r\nWidth=640\r\nHeight=480\r\n\r\n"
                               "[InputBox]\r\nHeight=10\r\n\r\n"
                               "[Font1]\r\nName=\xef\xbc\xad\xef\xbc\xb3 Gothic\r\nSize=9\r\nStyle=17\r\n\r\n"
                               "[Font2]\r\nName=\r\nSize=-14\r\nStyle=0\r\n\r\n"
                               "[Options]\r\nIgnoreCase=0\r\nIgnoreWidth=0\r\nKanaAlike=1\r\nRomaji=1\r\nWordWrap=1\r\n");
    EXPECT_EQ(ReadWindowSettings(path, 0), custom());
}

TEST_F(WindowSettingsFile, DefaultsWrittenAtAFirstCloseReadBackAsTheDefaults)
{
    // The first read finds no file and yields style 0, which is then stored as Style=0. The second
    // read passes fsBold, yet still gets 0, since a stored style wins over the caller's default.
    WriteWindowSettings(path, ReadWindowSettings(path, 0));
    EXPECT_EQ(ReadWindowSettings(path, fsBold), defaults(0));
}

TEST_F(WindowSettingsFile, RewritingKeepsTheUsersOtherLines)
{
    putFileBytes(path, "; my settings\r\n[Font1]\r\nSize=20\r\n[Extra]\r\nKeep=me\r\n");
    WriteWindowSettings(path, custom());
    // A key that exists is replaced where it stands, so Size stays ahead of Name. Missing keys go
    // to the end of their section, before [Extra], and missing sections follow at the end of the
    // file, each after a blank line.
    EXPECT_EQ(fileBytes(path), "; my settings\r\n[Font1]\r\nSize=9\r\nName=\xef\xbc\xad\xef\xbc\xb3 Gothic\r\n"
                               "Style=17\r\n[Extra]\r\nKeep=me\r\n\r\n"
                               "[MainWindow]\r\nTop=-5000\r\nLeft=10\r\nWidth=640\r\nHeight=480\r\n\r\n"
                               "[InputBox]\r\nHeight=10\r\n\r\n"
                               "[Font2]\r\nName=\r\nSize=-14\r\nStyle=0\r\n\r\n"
                               "[Options]\r\nIgnoreCase=0\r\nIgnoreWidth=0\r\nKanaAlike=1\r\nRomaji=1\r\nWordWrap=1\r\n");
    EXPECT_EQ(ReadWindowSettings(path, 0), custom());
}

struct ValueCase {
    const char *name;
    std::string file;
    std::string section, key;
    std::string writtenBack;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from WindowSettingsFile.
class SettingsValue : public WindowSettingsFile, public ::testing::WithParamInterface<ValueCase> {};

// Reads a file holding one key and writes the result to a new file: what the key reads as
// shows in what is written back.
TEST_P(SettingsValue, ReadsAndIsWrittenBackAs)
{
    const ValueCase &c = GetParam();
    putFileBytes(path, c.file);
    const std::string copy = folder.path("copy.ini");
    WriteWindowSettings(copy, ReadWindowSettings(path, 0));
    // The fallback "(missing)" tells a key that was not written from one written with an empty
    // value, which EmptyNameStaysEmpty relies on.
    EXPECT_EQ(readProfileString(copy, c.section, c.key, "(missing)"), c.writtenBack);
}

// Numbers wrap to the width of their field: $FFFFFFFF reads as -1 in 32 bits, while a style keeps
// its low 8 bits, so 256 gives 0 and -1 gives 255. Text that is not wholly a number, such as 12px,
// gives the default. Toggles are normalised on writing, so 2 comes back as 1. Odd sizes and
// heights are kept as they are, not clamped.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsValue,
    ::testing::Values(
        ValueCase{"TopFarOutOfSight", "[MainWindow]\r\nTop=-5000\r\n", "MainWindow", "Top", "-5000"},
        ValueCase{"LeftInHex", "[MainWindow]\r\nLeft=0x20\r\n", "MainWindow", "Left", "32"},
        ValueCase{"WidthNotANumber", "[MainWindow]\r\nWidth=12px\r\n", "MainWindow", "Width", "300"},
        ValueCase{"HeightAllBits", "[MainWindow]\r\nHeight=$FFFFFFFF\r\n", "MainWindow", "Height", "-1"},
        ValueCase{"InputBoxBelowItsMinimum", "[InputBox]\r\nHeight=10\r\n", "InputBox", "Height", "10"},
        ValueCase{"InputBoxHeightIsNotTheWindows", "[MainWindow]\r\nHeight=400\r\n", "InputBox", "Height", "61"},
        ValueCase{"SizeZero", "[Font1]\r\nSize=0\r\n", "Font1", "Size", "0"},
        ValueCase{"SizeNegative", "[Font2]\r\nSize=-14\r\n", "Font2", "Size", "-14"},
        ValueCase{"StyleBoldItalic", "[Font1]\r\nStyle=3\r\n", "Font1", "Style", "3"},
        ValueCase{"StyleHighBitsKept", "[Font1]\r\nStyle=17\r\n", "Font1", "Style", "17"},
        ValueCase{"Style256IsPlain", "[Font2]\r\nStyle=256\r\n", "Font2", "Style", "0"},
        ValueCase{"StyleMinusOneIsAllBits", "[Font2]\r\nStyle=-1\r\n", "Font2", "Style", "255"},
        ValueCase{"StyleNotANumber", "[Font1]\r\nStyle=bold\r\n", "Font1", "Style", "0"},
        ValueCase{"EmptyNameStaysEmpty", "[Font1]\r\nName=\r\n", "Font1", "Name", ""},
        ValueCase{"MissingNameIsFixedSys", "[Font2]\r\nSize=9\r\n", "Font2", "Name", "FixedSys"},
        ValueCase{"FortyByteNameKeptWhole", "[Font2]\r\nName=" + std::string(40, 'F') + "\r\n", "Font2", "Name",
                  std::string(40, 'F')},
        ValueCase{"QuotedName", "[Font1]\r\nName=\"Noto Sans Mono\"\r\n", "Font1", "Name", "Noto Sans Mono"},
        ValueCase{"ToggleOn", "[Options]\r\nWordWrap=1\r\n", "Options", "WordWrap", "1"},
        ValueCase{"ToggleAnyNonZeroIsOn", "[Options]\r\nKanaAlike=2\r\n", "Options", "KanaAlike", "1"},
        ValueCase{"ToggleOff", "[Options]\r\nIgnoreCase=0\r\n", "Options", "IgnoreCase", "0"},
        ValueCase{"ToggleNotANumberIsItsDefault", "[Options]\r\nIgnoreWidth=yes\r\n", "Options", "IgnoreWidth", "1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowSettingsFile, BareFallbackNameGoesToTheConfigurationFolder)
{
    // Must be set before the write and stay in scope for the read, as both calls get a bare file
    // name and have to resolve it to the same folder. The test does not create the config folder
    // itself, so the write has to.
    const test::EnvironmentVariable configHome("XDG_CONFIG_HOME", folder.path("config"));
    WriteWindowSettings("tormel.ini", custom());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path("config/tormel.ini")));
    EXPECT_EQ(ReadWindowSettings("tormel.ini", 0), custom());
}

// How a write went, told by a child process through its exit status.
enum Outcome { raisedWithMessage = 0, notRaised, wrongMessage, otherFailure, unreadable, cannotDropPrivileges };

// Turns the result into a number because an exception or a failed expectation inside the child
// process would not reach the parent's test report.
Outcome writeOutcome(const std::string &path, const WindowSettings &settings)
{
    try {
        WriteWindowSettings(path, settings);
        return notRaised;
    } catch (const EIniFileException &e) {
        return e.what() == failureMessage(path) ? raisedWithMessage : wrongMessage;
    } catch (...) {
        return otherFailure;
    }
}

// Runs body in a child process, as the unprivileged user when asked (root ignores
// permission bits), and returns its exit status.
int exitStatusInChild(bool unprivileged, const std::function<int()> &body)
{
    // Empties the stdio buffers first; otherwise the child would inherit a copy of pending output,
    // which could then appear twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The order matters: groups and group id must change while the process is still root,
        // because after setuid it may no longer do so. The child leaves through _exit, so exit
        // handlers run only in the parent.
        if (unprivileged && ::geteuid() == 0) {
            const uid_t user = test::unprivilegedUid();
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(cannotDropPrivileges);
        }
        ::_exit(body());
    }
    int status = 0;
    // A signal can interrupt the wait, in which case it is simply repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that was killed by a signal gives -1, which equals no Outcome, so the caller's
    // comparison fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReadOnlyCase {
    const char *name;
    std::optional<mode_t> fileMode; // none: no settings file
    mode_t folderMode;
};

class ReadOnlySettings : public WindowSettingsFile, public ::testing::WithParamInterface<ReadOnlyCase> {};

// The user owns the folder and the file, so only their permission bits stand in the way.
TEST_P(ReadOnlySettings, ReadWorksWriteRaisesAtTheFirstKeyAndChangesNothing)
{
    // Setup order matters. The file is written while the folder still allows it, then its mode is
    // set, and the folder is locked last. The snapshot comes after that, so it holds the final
    // modes and contents.
    const ReadOnlyCase &c = GetParam();
    const std::string settingsFolder = folder.path("settings");
    const std::string file = settingsFolder + "/tormel.ini";
    std::filesystem::create_directory(settingsFolder);
    test::handToUnprivilegedUser(settingsFolder);
    WindowSettings stored = defaults(0);
    if (c.fileMode) {
        WriteWindowSettings(file, custom());
        test::handToUnprivilegedUser(file);
        ::chmod(file.c_str(), *c.fileMode);
        stored = custom();
    }
    ::chmod(settingsFolder.c_str(), c.folderMode);
    const auto before = folder.snapshot();

    WindowSettings changed = stored;
    changed.Top += 1; // the first key already differs
    // Reading happens in the child too, so it is tested with the same restricted rights as the
    // write. Both returns are int because a lambda with a deduced return type needs them to agree.
    const int status = exitStatusInChild(true, [&] {
        if (ReadWindowSettings(file, 0) != stored)
            return int{unreadable};
        return int{writeOutcome(file, changed)};
    });

    if (status == cannotDropPrivileges)
        GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(status, raisedWithMessage);
    EXPECT_EQ(folder.snapshot(), before);
}

// Either missing permission is enough to refuse the write. With 0444 in a 0755 folder the file
// could be replaced but not written in place; with 0644 in a 0555 folder it is the other way
// round. Both must raise and leave no trace.
INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlySettings,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFileInWritableFolder", 0444, 0755},
                                           ReadOnlyCase{"WritableFileInReadOnlyFolder", 0644, 0555},
                                           ReadOnlyCase{"NoFileInReadOnlyFolder", std::nullopt, 0555}),
                         [](const auto &info) { return std::string(info.param.name); });

// The expected file after a write that failed at the first Font1 or Font2 key.
WindowSettings windowKeysFrom(const WindowSettings &written, const WindowSettings &old, bool font1Written)
{
    // Font2, the search rules and the word wrap flag stay old in both uses, since they come after
    // the point of failure.
    WindowSettings result = old;
    result.Top = written.Top;
    result.Left = written.Left;
    result.Width = written.Width;
    result.Height = written.Height;
    result.InputBoxHeight = written.InputBoxHeight;
    if (font1Written)
        result.Font1 = written.Font1;
    return result;
}

TEST_F(WindowSettingsFile, FileSizeLimitStopsTheWriteAtALaterKeyAndKeepsTheEarlierOnes)
{
    const WindowSettings old = defaults(0);
    WriteWindowSettings(path, old);
    WindowSettings changed = custom();
    changed.Font1.Name = std::string(1000, 'N'); // the file outgrows the limit at Font1 Name

    const int status = exitStatusInChild(false, [&] {
        // By default SIGXFSZ ends the process. Ignored, it makes the oversized write fail with an
        // error that the code can report. Signal setting and limit stay in the child, so the test
        // program itself keeps running without them.
        std::signal(SIGXFSZ, SIG_IGN);
        // The default file and the keys before Font1 fit into 512 bytes; the 1000-byte name
        // cannot.
        const rlimit limit{512, 512};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return int{otherFailure};
        return int{writeOutcome(path, changed)};
    });

    EXPECT_EQ(status, raisedWithMessage);
    EXPECT_EQ(ReadWindowSettings(path, 0), windowKeysFrom(changed, old, false));
}

TEST_F(WindowSettingsFile, NameWithALineBreakIsRefusedAfterTheKeysBeforeIt)
{
    const WindowSettings old = defaults(0);
    WriteWindowSettings(path, old);
    WindowSettings changed = custom();
    changed.Font2.Name = "Noto\nMono";

    try {
        WriteWindowSettings(path, changed);
        FAIL() << "no EIniFileException";
    } catch (const EIniFileException &e) {
        EXPECT_STREQ(e.what(), failureMessage(path).c_str());
    }
    // Font1 is expected to be new as a whole here, because the refused value is Font2's name, the
    // next key after Font1's style.
    EXPECT_EQ(ReadWindowSettings(path, 0), windowKeysFrom(changed, old, true));
}

} // namespace
} // namespace tormel
