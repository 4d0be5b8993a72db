#pragma once
// Text ids of the string table that the trend search window's summary,
// table and export share.
namespace TrendSearchTexts {

constexpr int TextProperty = 5604;
constexpr int TextValue = 5605;
constexpr int TextName = 5606;
constexpr int TextSerialNo = 5608;
constexpr int TextStationId = 5609;
constexpr int TextUserId = 5610;
constexpr int TextDataCount = 5611;
constexpr int TextInterval = 5612;
constexpr int TextAlarmDate = 5616;
constexpr int TextNo = 5620;
constexpr int TextDateTime = 5621;
constexpr int TextWarning = 5642;
constexpr int TextAlarm = 5643;
constexpr int TextGasFullScale = 5750;

} // namespace TrendSearchTexts
