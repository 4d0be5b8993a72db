#include "datatree/DateText.h"

#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

namespace DateText {

QString General(double oleDate)
{
    const QDateTime moment = OleDate::toDateTime(oleDate);
    return moment.isValid() ? modMain::GeneralDateText(moment) : QString();
}

QString General(const std::optional<double>& oleDate)
{
    return oleDate ? General(*oleDate) : QString();
}

GeneralFormatter::GeneralFormatter() : locale_(QLocale::system()) {}

QString GeneralFormatter::operator()(const std::optional<double>& oleDate) const
{
    if (!oleDate)
        return {};
    const QDateTime moment = OleDate::toDateTime(*oleDate);
    return moment.isValid() ? modMain::GeneralDateText(moment, locale_) : QString();
}

} // namespace DateText
