#pragma once
// The regional "General Date" text of a stored date: the short date of the
// user's locale followed by the time, the time left out at exactly midnight.
#include <QString>

namespace modMain {

// Empty text for a value that is no date.
QString GeneralDateText(double oleDate);

} // namespace modMain
