#include "datatree/DateText.h"

#include "app/UiShared.h"
#include "common/OleDate.h"

namespace DateText {

QString General(double oleDate)
{
    const QDateTime moment = OleDate::toDateTime(oleDate);
    return moment.isValid() ? UiShared::GeneralDate(moment) : QString();
}

QString General(const std::optional<double>& oleDate)
{
    return oleDate ? General(*oleDate) : QString();
}

} // namespace DateText
