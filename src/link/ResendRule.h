#pragma once
// Which frames the link may send a second time. A refused, garbled or
// unanswered reply is asked for again at once by sending the frame again;
// for a write that acts rather than sets (an erase, a calibration, the
// factory defaults), the first may well have been carried out, and a second
// would act again. Those are never sent twice. Every write code the program
// sends has a row here with its reason; a write without a row is never sent
// twice either, so a code forgotten here is safe, only not repeated.
#include <QByteArray>
#include <QByteArrayView>

#include <span>

namespace ResendRule {

enum class Repeat {
    Never, // acts on the instrument each time it is received
    Safe,  // sets a state or a value: a second one leaves the same
};

struct Write {
    const char* code; // the two characters before ",W,"
    Repeat repeat;
    const char* why;
};

// Every write code the program sends, with its rule and reason.
std::span<const Write> writes();

// True when the frame (or a body alone) may be sent again: a read, a check,
// or a write whose row says it is safe.
bool mayResend(QByteArrayView frame);

} // namespace ResendRule
