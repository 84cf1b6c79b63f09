#include "core/journal/close_sequence.h"

#include "core/messages/errors.h"

#include <new>
#include <utility>

namespace tormel {

namespace {

class Close {
public:
    Close(CloseSteps &steps, JournalCloseSteps &journal)
        : steps_(steps), journal_(journal), file_(journal.file()), paths_(file_.paths())
    {
    }

    CloseOutcome run(std::vector<KeptAside> unannounced)
    {
        try {
            for (const KeptAside &kept : unannounced)
                inform(keptAsideMessage(kept));
            appendInputOrKeepItAside();
            if (saveMemoryBox())
                writeSettings();
        } catch (...) {
            outcome_.failure = std::current_exception();
        }
        return std::move(outcome_);
    }

private:
    void inform(std::string text) { outcome_.messages.push_back({CloseMessage::Information, std::move(text)}); }
    void report(const char *text) { outcome_.messages.push_back({CloseMessage::Error, text}); }

    // A memory box too full to take the input (or out of memory) must not hold the close up: the input goes to a
    // file of its own beside the memory file, and the close goes on without it.
    void appendInputOrKeepItAside()
    {
        try {
            steps_.appendInput();
            return;
        } catch (const EInvalidOperation &) {
        } catch (const std::bad_alloc &) {
        }
        const std::string kept = file_.saveInputAside(steps_.inputText());
        steps_.clearInput();
        inform(inputKeptMessage(kept));
    }

    // False when the memory box went to the fallback: the settings are then not written.
    bool saveMemoryBox()
    {
        try {
            journal_.saveEverything([this](const KeptAside &kept) { inform(keptAsideMessage(kept)); });
        } catch (const EFCreateError &) {
            report(memoryFileFailureMessage);
            steps_.openTroubleDocument();
            // The change log keeps what the journal lacks, for the next start.
            file_.saveFallback(
                paths_.memoryFallback, [this](const std::string &path) { return journal_.writeMemoryBox(path); },
                [this](std::string kept) { inform(keptFallbackMessage(kept)); });
            journal_.forgetUnsavedChanges();
            return false;
        }
        journal_.forgetUnsavedChanges();
        return true;
    }

    void writeSettings()
    {
        try {
            steps_.writeSettings(paths_.settings);
        } catch (const EIniFileException &) {
            report(settingsFileFailureMessage);
            steps_.writeSettings(paths_.settingsFallback);
            steps_.openTroubleDocument();
        }
    }

    CloseSteps &steps_;
    JournalCloseSteps &journal_;
    MemoryFile &file_;
    const JournalPaths paths_;
    CloseOutcome outcome_;
};

} // namespace

CloseOutcome runClose(CloseSteps &steps, JournalCloseSteps &journal, std::vector<KeptAside> unannounced)
{
    return Close(steps, journal).run(std::move(unannounced));
}

void runCheckpoint(CloseSteps &steps, JournalCloseSteps &journal, const JournalPaths &paths)
{
    journal.saveNow();
    try {
        steps.writeSettings(paths.settings);
    } catch (const EIniFileException &) {
    }
}

} // namespace tormel
