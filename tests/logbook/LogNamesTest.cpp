// The name a stored log goes by where the operator reads it: as the Data
// page's list shows it, the name it is stored under, in every language.
#include "logbook/LogNames.h"

#include "common/MessageCatalog.h"

#include <gtest/gtest.h>

namespace {

class LanguageScope {
public:
    explicit LanguageScope(MessageCatalog::Language language) { MessageCatalog::setLanguage(language); }
    ~LanguageScope() { MessageCatalog::setLanguage(MessageCatalog::Language::English); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

} // namespace

// The program's own English names of the event and history logs are what
// the list shows in Japanese too: a line that named them otherwise would
// send the operator looking for a log the list does not show.
TEST(LogNames, EveryLogIsNamedAsStoredInEveryLanguage)
{
    const struct {
        LogKind kind;
        const char* stored;
        const char* listed;
    } cases[] = {
        {KindAlarmEvents, "Alarm Events", "Alarm Events"},
        {KindTroubleEvents, "Trouble Events", "Trouble Events"},
        {KindPowerEvents, "Power Events", "Power Events"},
        {KindCalHistory, "Calibration Histories", "Calibration Histories"},
        {KindBumpTest, "Bump Test", "Bump Test"},
        // Blanks around a name are the stored field's, never the name's.
        {KindAlarmEvents, " Alarm Events  ", "Alarm Events"},
        {KindInterval, "iv15063010_A1", "iv15063010_A1"},
        {KindAlarmEvents, "alarm events", "alarm events"},
        {KindAlarmEvents, "", ""},
    };
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        const LanguageScope scope(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << int(language) << " " << int(c.kind) << " '" << c.stored << "'");
            EXPECT_EQ(LogNames::Listed(c.kind, QString::fromUtf8(c.stored)), QString::fromUtf8(c.listed));
        }
    }
}
