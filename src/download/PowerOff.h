#pragma once
// Switching the instrument off ("RO,W"), for the Power Off button and the
// automatic mode alike. Whichever instrument answers would be switched off:
// only the one meant is, its identity read from the instrument just before
// the command, after every question and pause. Every instrument is asked
// first whether it is clearing its memory ("XC,C"): switched off in the
// middle of a clear, it could be left half erased, and a clear may run that
// this program never saw begin or end (sent before a restart or a crash, or
// by another program). One whose clear this program could not see end
// (ClearsInDoubt) is named so when it is left on.
#include "download/LinkOperations.h"
#include "model/InstrumentIdentity.h"

#include <functional>
#include <optional>

class ClearsInDoubt;
class DownloadPageView;

class PowerOff {
public:
    // The instrument to switch off.
    struct Meant {
        // The one whose identity was read; none: none was.
        std::optional<InstrumentIdentity> identity;
        // With no identity: the one that answers now (the button on a
        // connection whose instrument no page shows yet).
        bool whoeverAnswers = false;
    };
    // How a power off went.
    struct End {
        bool sent = false;     // "RO,W" left, and the window was reset
        bool answered = false; // the instrument answered it: it went off
        // The identity read just before "RO,W"; none when none was read.
        std::optional<InstrumentIdentity> instrument;
    };

    // `readAnew` reads the information of an instrument that answers in
    // place of the one meant, so that the pages show what is there.
    PowerOff(LinkOperations& link, DownloadPageView& view, ClearsInDoubt& inDoubt, std::function<void()> readAnew);

    // Switches off the instrument meant. Nothing is sent after a stop, to
    // another instrument than the one meant, to one never identified unless
    // whoever answers is meant, or to one that does not answer "finished" to
    // the check whether it is clearing, asked just before: the log box says
    // why. Once sent, the window goes back to its state after
    // start-up.
    End SwitchOff(const Meant& meant);
    // After a power off the instrument answered, the log box says that it
    // was switched off, which one, and how the next one is connected: its
    // silence from then on is the program's doing, not a fault to look for.
    void TellSwitchedOff(const End& end);

private:
    // The identity read now is the one meant (told otherwise).
    bool isMeant(const Meant& meant, const std::optional<InstrumentIdentity>& now);
    // The instrument answered `check` that it is not clearing (told
    // otherwise); a clear of it left in doubt is then over.
    bool notClearing(const InstrumentIdentity& instrument, LinkOperations::ClearCheck check);
    void tell(const QString& line);

    LinkOperations& link_;
    DownloadPageView& view_;
    ClearsInDoubt& inDoubt_;
    std::function<void()> readAnew_;
};
