#pragma once
// How a data clear ended, as the instrument's answers tell it: what the link
// records, what the download's sequences act on and word for the operator.
// What each kind means for the instrument's memory and for switching it off
// is decided here alone (the functions below), so that the link, the
// automatic mode and the log box can never tell one clear three ways.
enum class ClearEnd {
    NotSent,   // the command never left: the memory is as it was
    Refused,   // the instrument answered the command and refused it
    Confirmed, // the instrument said the clear has finished
    // Sent, and no answer said it was taken: neither the command's (lost or
    // spoilt on the line) nor any completion check after it. It may have been
    // taken all the same, and may still run.
    Unanswered,
    // Sent, and the program stopped waiting (its stop, the operator's Cancel)
    // before any answer said it was taken: it may have been, and may still run.
    Stopped,
    // Every kind below is a clear the instrument took (or said it was
    // running) and never said had finished.
    Busy,       // it answered "busy" to every check until the link stopped asking
    FellSilent, // it took the clear (or answered "busy"), then left a check unanswered
    Unchecked,  // it took the clear, and no check was answered before the program stopped asking
    LineLost,   // it took the clear, and the line went while it cleared
    // The link heard "finished", and what it heard is not shown to be the
    // cleared instrument's word on its memory (the download's read-back):
    OtherAnswered, // the instrument answering after the checks is not the one cleared, or gave no identity
    NotDone,       // it is, and its memory still holds every log where it held it: never cleared
    NotShown,      // it is, and its memory could not be read back, or reads partly cleared
    // Never sent: the proven copy held nothing the clear erases, so nothing
    // could show it done, and it would lose nothing.
    NothingToClear,
};

// The memory is as it was before the clear: the command never left, or the
// instrument refused it. Only these keep the logs on the instrument for sure.
constexpr bool clearKeptMemory(ClearEnd end)
{
    return end == ClearEnd::NotSent || end == ClearEnd::Refused || end == ClearEnd::NotDone
        || end == ClearEnd::NothingToClear;
}

// The clear may still be running on the instrument, and its memory may be
// partly erased: the command left, was not refused, and nothing said it had
// finished. Its answer lost says nothing of whether it was taken: a clear
// never confirmed is never taken as over. Nothing switches such an
// instrument off.
constexpr bool clearMayBeRunning(ClearEnd end)
{
    switch (end) {
    case ClearEnd::NotSent:
    case ClearEnd::NothingToClear:
    case ClearEnd::Refused:
    case ClearEnd::Confirmed:
    case ClearEnd::NotDone:
    // The cleared instrument itself said it had finished: whatever its memory
    // shows, it no longer clears.
    case ClearEnd::NotShown:
        return false;
    case ClearEnd::Unanswered:
    case ClearEnd::Stopped:
    case ClearEnd::Busy:
    case ClearEnd::FellSilent:
    case ClearEnd::Unchecked:
    case ClearEnd::LineLost:
    // After the checks another instrument answers (which one said
    // "finished" is not known): the one cleared may still be at it.
    case ClearEnd::OtherAnswered:
        return true;
    }
    return true;
}
