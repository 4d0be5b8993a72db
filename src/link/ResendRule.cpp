/*
 * Decides from a frame's text alone whether it may go out again. The address head is stripped if
 * there is one, a body that is not a write passes at once, and a write is looked up by its code in
 * a constant table. Nothing here changes at run time, so calls need no order.
 */
#include "link/ResendRule.h"

#include "link/LinkFrame.h"

#include <algorithm>
#include <iterator>

namespace ResendRule {

namespace {

// Each code must be exactly kCodeLength characters, because mayResend compares it whole with the
// start of the body; a longer one would match no frame, and its write would count as one without a
// row. The search stops at the first match, so a second row for the same code would have no
// effect.
constexpr Write kWrites[] = {
    // Acts: sent once, whatever the reply.
    {"XC", Repeat::Never, "erases the logger memory"},
    {"XY", Repeat::Never, "erases the power events"},
    {"UX", Repeat::Never, "puts every setting back to the factory's and starts over"},
    {"SZ", Repeat::Never, "calibrates the zero on the gas present now"},
    {"S1", Repeat::Never, "calibrates the span on the gas present now"},
    // Sets: a repeat leaves the instrument as the first left it.
    {"HC", Repeat::Safe, "sets the clock to the same moment; the repeat follows within a reply's time"},
    {"BP", Repeat::Safe, "switches the pump to the state named"},
    {"RO", Repeat::Safe, "switches off; off twice is off, and a lost first one is made good"},
    {"DW", Repeat::Safe, "closes the upload; the settings kept are the same a second time"},
    {"XZ", Repeat::Safe, "sets the user ID or a user list entry at its index"},
    {"XS", Repeat::Safe, "sets the station ID or a station list entry at its index"},
    {"IN", Repeat::Safe, "sets the serial number"},
    {"HN", Repeat::Safe, "sets the second serial number"},
    {"GJ", Repeat::Safe, "sets gas 1's descriptor"},
    {"LP", Repeat::Safe, "sets the HC mode"},
    {"AP", Repeat::Safe, "sets the alarm mode"},
    {"SD", Repeat::Safe, "sets whether the calibration limit shows"},
    {"SM", Repeat::Safe, "sets the calibration check"},
    {"XB", Repeat::Safe, "sets the confirmation"},
    {"XW", Repeat::Safe, "sets whether the log overwrites"},
    {"XT", Repeat::Safe, "sets the backlight"},
    {"UQ", Repeat::Safe, "sets the automatic backlight"},
    {"AM", Repeat::Safe, "sets whether STEL and TWA are on"},
    {"BU", Repeat::Safe, "sets the bump test's values"},
    {"WB", Repeat::Safe, "sets the leak check's values"},
    {"AF", Repeat::Safe, "sets whether the alarm is on"},
    {"AT", Repeat::Safe, "sets the oxygen alarm"},
    {"A1", Repeat::Safe, "sets the warning levels"},
    {"A2", Repeat::Safe, "sets the alarm levels"},
    {"SA", Repeat::Safe, "sets the automatic calibration's values"},
    {"AS", Repeat::Safe, "sets the STEL levels"},
    {"AW", Repeat::Safe, "sets the TWA levels"},
    {"SC", Repeat::Safe, "sets the calibration limit"},
    {"XP", Repeat::Safe, "sets the logging interval"},
    {"UJ", Repeat::Safe, "sets the instrument's SpecType"},
    {"SJ", Repeat::Safe, "sets the automatic zero"},
    {"SG", Repeat::Safe, "sets the zero on demand"},
};

constexpr int kCodeLength = 2;

// The body of a whole frame (STX and the address before it), else the text
// as it stands.
QByteArrayView bodyOf(QByteArrayView frame)
{
    const qsizetype head = 1 + qsizetype(sizeof(LinkFrame::Address) - 1);
    // A frame with nothing after its head yields an empty body, because slicing past the end is
    // not allowed; mayResend then treats it as no write.
    if (!frame.isEmpty() && frame.front() == LinkFrame::STX)
        return frame.size() > head ? frame.sliced(head) : QByteArrayView();
    return frame;
}

} // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const Write> writes()
{
    return kWrites;
}

bool mayResend(QByteArrayView frame)
{
    const QByteArrayView body = bodyOf(frame);
    // The length test must come first, as sliced needs four characters to be there. "DN,R," has
    // ",R" after its code and returns true here; "XC,W," goes on to the table.
    if (body.size() < kCodeLength + 2 || body.sliced(kCodeLength, 2) != ",W")
        return true;
    const QByteArrayView code = body.first(kCodeLength);
    const auto row =
        std::find_if(std::begin(kWrites), std::end(kWrites), [&](const Write& w) { return code == w.code; });
    // The end test guards the dereference and also refuses a write without a row. "HC" is found as
    // Safe and gives true, "XC" as Never and gives false.
    return row != std::end(kWrites) && row->repeat == Repeat::Safe;
}

} // namespace ResendRule
