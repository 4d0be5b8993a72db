#pragma once
// How a data clear ended, as the instrument's answers tell it: what the link
// records and what the download's sequences word for the operator. Every
// kind after Unanswered is a clear the instrument took (or said it was
// running) and never said had finished: it may still be clearing, so it is
// never switched off meanwhile.
enum class ClearEnd {
    NotSent,    // the command never left: the memory is as it was
    Refused,    // the instrument answered the command and refused it
    Confirmed,  // the instrument said the clear has finished
    Unanswered, // sent, and no answer said it was taken: the memory may be erased
    Busy,       // it answered "busy" to every check until the link stopped asking
    FellSilent, // it took the clear (or answered "busy"), then left a check unanswered
    Unchecked,  // it took the clear, and no check was answered before the program stopped asking
    LineLost,   // it took the clear, and the line went while it cleared
};

// The clear may still be running on the instrument.
constexpr bool clearMayBeRunning(ClearEnd end)
{
    return end == ClearEnd::Busy || end == ClearEnd::FellSilent || end == ClearEnd::Unchecked
        || end == ClearEnd::LineLost;
}
