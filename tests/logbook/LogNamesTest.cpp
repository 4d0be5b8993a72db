// The name a stored log goes by where the operator reads it: the program's own
// name of an event or history log in the operator's language, any other name
// as stored.
#include "logbook/LogNames.h"
#include "logbook/StoredLogCheck.h"
#include "support/DataRoot.h"
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class LanguageScope {
public:
    explicit LanguageScope(MessageCatalog::Language language) { MessageCatalog::setLanguage(language); }
    ~LanguageScope() { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

} // namespace

TEST(LogNames, TheProgramsOwnNamesReadInTheOperatorsLanguage)
{
    const struct {
        LogKind kind;
        const char* stored;
        const char* english;
        const char* japanese;
    } cases[] = {
        // The names the record writers give the head rows of these kinds.
        {KindAlarmEvents, "Alarm Events", "Alarm Events", "アラームイベント"},
        {KindTroubleEvents, "Trouble Events", "Trouble Events", "トラブルイベント"},
        {KindPowerEvents, "Power Events", "Power Events", "電源イベント"},
        {KindCalHistory, "Calibration Histories", "Calibration Histories", "校正履歴"},
        {KindBumpTest, "Bump Test", "Bump Test", "バンプテスト"},
        // Blanks around a name are the stored field's, never the name's.
        {KindAlarmEvents, " Alarm Events  ", "Alarm Events", "アラームイベント"},
        // Any other name is the log's own, or another program's: as stored.
        {KindInterval, "iv15063010_A1", "iv15063010_A1", "iv15063010_A1"},
        {KindInterval, "Alarm Events", "Alarm Events", "Alarm Events"},
        {KindAlarmEvents, "alarm events", "alarm events", "alarm events"},
        {KindTroubleEvents, "Alarm Events", "Alarm Events", "Alarm Events"},
        {KindSensorHistory, "Sensor History", "Sensor History", "Sensor History"},
        {KindAlarmEvents, "", "", ""},
    };
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        const LanguageScope scope(language);
        const bool japanese = language == MessageCatalog::Language::Japanese;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (japanese ? "ja " : "en ") << int(c.kind) << " '" << c.stored << "'");
            EXPECT_EQ(LogNames::Listed(c.kind, QString::fromUtf8(c.stored)),
                      QString::fromUtf8(japanese ? c.japanese : c.english));
        }
    }
}

// A log that stops the erase is named as the Data page lists it: in Japanese,
// an event log by its Japanese name, never the English one it is stored under.
TEST(LogNames, ALogThatStopsTheEraseIsNamedAsTheDataPageListsIt)
{
    TempFolder folder;
    DataRoot root(folder.path());
    ASSERT_TRUE(root.ready()) << root.error().toStdString();
    const StoredLogKey key{.types = KindAlarmEvents,
                           .dates = std::nullopt,
                           .userID = QStringLiteral("U"),
                           .stationID = QStringLiteral("S"),
                           .serialNo = QStringLiteral("SN1"),
                           .names = QStringLiteral("Alarm Events"),
                           .samples = 0,
                           .detailRows = {},
                           .moments = {StoredMoment{45000.5, 1, 2, {}}},
                           .content = {},
                           .samplesContent = {}};
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        const LanguageScope scope(language);
        SCOPED_TRACE(language == MessageCatalog::Language::Japanese ? "ja" : "en");
        QString why;
        const auto found = StoredLogCheck::Check(modMain::DatabasePath(), {key}, &why);
        ASSERT_TRUE(found) << why.toStdString();
        ASSERT_EQ(found->size(), 1u);
        EXPECT_EQ(found->front().why, StoredLogFinding::Why::NotStored);
        EXPECT_EQ(found->front().listedName, modMain::LoadResText(5627));
    }
}
