#include "core/journal/close_sequence.h"

#include "core/messages/errors.h"

#include <new>
#include <utility>

namespace tormel {

namespace {

class Close {
public:
    Close(CloseSteps &steps, MemoryFile &journal) : steps_(steps), journal_(journal), paths_(journal.paths()) {}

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
        const std::string kept = journal_.saveInputAside(steps_.inputText());
        steps_.clearInput();
        inform(inputKeptMessage(kept));
    }

    // False when the memory box went to the fallback: the settings are then not written.
    bool saveMemoryBox()
    {
        try {
            journal_.save(
                paths_.memory, [this](const std::string &path) { return steps_.writeMemoryBox(path); },
                [this](const KeptAside &kept) { inform(keptAsideMessage(kept)); });
        } catch (const EFCreateError &) {
            report(memoryFileFailureMessage);
            steps_.openTroubleDocument();
            journal_.saveFallback(
                paths_.memoryFallback, [this](const std::string &path) { return steps_.writeMemoryBox(path); },
                [this](std::string kept) { inform(keptFallbackMessage(kept)); });
            finishDraft();
            return false;
        }
        finishDraft();
        return true;
    }

    // The input now lives in the memory file or its fallback: no draft, nothing more to save.
    void finishDraft()
    {
        steps_.forgetUnsavedChanges();
        try {
            removeDraftFile(paths_.draft);
        } catch (const EFCreateError &) {
            // Left behind, it only brings its text back into the input box at the next start.
        }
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
    MemoryFile &journal_;
    const JournalPaths paths_;
    CloseOutcome outcome_;
};

} // namespace

CloseOutcome runClose(CloseSteps &steps, MemoryFile &journal, std::vector<KeptAside> unannounced)
{
    return Close(steps, journal).run(std::move(unannounced));
}

void runCheckpoint(CloseSteps &steps, const JournalPaths &paths)
{
    steps.saveJournalNow();
    try {
        steps.writeSettings(paths.settings);
    } catch (const EIniFileException &) {
    }
}

} // namespace tormel
