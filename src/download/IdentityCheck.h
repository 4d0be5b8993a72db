#pragma once
// The check before every step that erases the instrument's memory, writes to
// the instrument or files logs under its identity: the instrument's identity
// is read from the instrument just before the step (after any question the
// operator answered), and the step goes on only when it is the identity the
// model on the pages was read with, in the link's present connection.
//
// An operator may move the cable to another instrument while the converter
// stays plugged in: no line changes and the link notices nothing, so neither
// the connection nor the quiet of the line says which instrument answers.
// Only the instrument's own answer does.
#include "link/ReplyRefusal.h"
#include "model/InstrumentIdentity.h"

#include <QString>

#include <functional>
#include <optional>

class DownloadReport;
class LinkOperations;
class clsInstrument;

namespace IdentityCheck {

// The step the check stands before; it names what was not done.
enum class Step {
    Clear,       // the memory's clear ("XC,W")
    Upload,      // the settings upload's first write
    Calibration, // zero or span
    Copy,        // the memory copy of a logger data download
    Store,       // storing what that copy read
    PowerOff,    // the power off ("RO,W"), on the button and in the automatic mode
};

enum class Verdict {
    Same,          // the instrument the model was read from, in this connection
    Silent,        // no identity read: which instrument answers is not known
    OtherSerial,   // another serial number
    OtherIdentity, // the same serial number, another ROM number, user, station or manufacture number
    NotRead,       // the same identity, but the model was not read in this connection
};

// The identity read from the instrument now, held against the model: Same
// only when it is the one the model was read with, in `connection`.
Verdict Compare(const clsInstrument& model, quint64 connection, const std::optional<InstrumentIdentity>& now);

// Reads the identity from the instrument; nothing of `link`'s bound model
// changes. None when the instrument did not give all of it.
std::optional<InstrumentIdentity> ReadNow(LinkOperations& link);

// Reads and compares. On any verdict but Same the step is refused: the log
// box (and the serial log) say what was not done and which instrument is
// connected now, `why` (when given) gets that reason for a message box, and
// `readAnew` reads the connected instrument's information so that the pages
// show it. True only for Same.
bool Confirm(LinkOperations& link, DownloadReport& report, const clsInstrument& model, Step step,
             const std::function<void()>& readAnew, QString* why = nullptr);

// The identity the instrument gave the model in the link's connection
// `connection`, whether the rest of the model was read or not: a download
// reads it first, and a later read that fails or is cancelled leaves it.
// None when the model has no identity from that connection.
std::optional<InstrumentIdentity> ReadIn(const clsInstrument& model, quint64 connection);

// The one comparison of an identity read now with the one meant (none: none
// was read): Silent when nothing answers, else whether it is that instrument.
Verdict CompareIdentity(const std::optional<InstrumentIdentity>& meant, const std::optional<InstrumentIdentity>& now);

// Why a verdict but Same refuses a step (`shownSerial`: the serial number of
// the instrument the step was meant for).
QString Reason(Verdict verdict, const QString& shownSerial, const std::optional<InstrumentIdentity>& now);

// The refusal of `step`, told once: the log box and the serial log say what
// was not done, and `because`.
void Refuse(LinkOperations& link, DownloadReport& report, Step step, const QString& because);

// An instrument that holds a text its answers cannot carry (a comma in an
// ID) gives no identity, and gives none however often it is asked: with no
// identity read (Silent), that refusal when it is one no retry cures; the
// reason is then that text, and its information is not read again for
// nothing. Otherwise none.
ReplyRefusal LastingRefusal(const LinkOperations& link, Verdict verdict);

// The identity values the model holds to be sent (their change flags), taken
// before an upload.
struct PendingIdentity {
    bool userId = false;
    bool stationId = false;
    bool serialNo = false;
    bool manufactureNo = false;
    static PendingIdentity of(const clsInstrument& model);
};

// After an upload: each identity value it had to send and the instrument
// accepted (its flag cleared since) is what the instrument gives from now
// on, so the read identity follows it. A refused one stays as it was read.
void NoteUploaded(clsInstrument& model, const PendingIdentity& before);

} // namespace IdentityCheck
