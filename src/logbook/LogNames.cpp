#include "logbook/LogNames.h"

#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"

namespace LogNames {

namespace {

// The names the record writers give the head rows, and the string-table
// text that says each in the operator's language (the English text is the
// stored name itself).
struct FixedName {
    LogKind kind;
    const char* stored;
    int text;
};

constexpr FixedName FixedNames[] = {
    {KindAlarmEvents, "Alarm Events", 5627}, {KindTroubleEvents, "Trouble Events", 5628},
    {KindPowerEvents, "Power Events", 5629}, {KindCalHistory, "Calibration Histories", 5109},
    {KindBumpTest, "Bump Test", 5110},
};

} // namespace

QString Listed(LogKind kind, const QString& stored)
{
    const QString name = modMain::TrimBlanks(stored);
    for (const FixedName& fixed : FixedNames) {
        if (fixed.kind == kind && name == QLatin1String(fixed.stored)) {
            const QString text = modMain::LoadResText(fixed.text);
            return text.isEmpty() ? name : text;
        }
    }
    return name;
}

} // namespace LogNames
