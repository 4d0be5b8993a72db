// The words of the download's lines that name what the operator can do and
// the logs they are to find on the Data page.
#include "download/StepTexts.h"
#include "support/DataRoot.h"
#include "support/TempFolder.h"

#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"
#include "link/ReplyRefusal.h"
#include "logbook/StoredLogCheck.h"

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

constexpr MessageCatalog::Language BothLanguages[] = {MessageCatalog::Language::English,
                                                      MessageCatalog::Language::Japanese};

} // namespace

// A text the instrument's answers cannot carry is told with what the operator
// can do about it: an ID or a list entry is set anew on the instrument; the
// serial and manufacture numbers, given to the instrument when it is made,
// only by its service.
TEST(StepTexts, ATextTheAnswersCannotCarryIsToldWithWhatTheOperatorCanDo)
{
    using Kind = ReplyRefusal::Kind;
    using Text = ReplyRefusal::Text;
    using namespace DownloadTexts;
    const struct Case {
        Text text;
        int entry;
        Kind kind;
        char separator;
        int name;
        int line;
    } cases[] = {
        {Text::SerialNo, -1, Kind::SeparatorInText, ',', TextNameSerialNo, BoxMadeTextHoldsComma},
        {Text::SerialNo, -1, Kind::SeparatorInText, '\r', TextNameSerialNo, BoxMadeTextHoldsCr},
        {Text::SerialNo, -1, Kind::FrameEndInText, ',', TextNameSerialNo, BoxMadeTextHoldsFrameEnd},
        {Text::ManufactureNo, -1, Kind::SeparatorInText, ',', TextNameManufactureNo, BoxMadeTextHoldsComma},
        {Text::ManufactureNo, -1, Kind::SeparatorInText, '\r', TextNameManufactureNo, BoxMadeTextHoldsCr},
        {Text::ManufactureNo, -1, Kind::FrameEndInText, ',', TextNameManufactureNo, BoxMadeTextHoldsFrameEnd},
        {Text::StationId, -1, Kind::SeparatorInText, ',', TextNameStationId, BoxTextHoldsComma},
        {Text::UserId, -1, Kind::SeparatorInText, '\r', TextNameUserId, BoxTextHoldsCr},
        {Text::UserListEntry, 4, Kind::FrameEndInText, ',', TextNameUserListEntry, BoxTextHoldsFrameEnd},
    };
    for (const auto language : BothLanguages) {
        const LanguageScope scope(language);
        for (const Case& c : cases) {
            ReplyRefusal refusal;
            refusal.kind = c.kind;
            refusal.text = c.text;
            refusal.entry = c.entry;
            refusal.separator = c.separator;
            SCOPED_TRACE(refusal.logText().toStdString());
            const QString name =
                c.entry < 0 ? modMain::LoadResText(c.name) : modMain::LoadResText(c.name, {c.entry + 1});
            const QString told = StepTexts::InstrumentRefusal(refusal);
            EXPECT_EQ(told, modMain::LoadResText(c.line, {name}));
            EXPECT_TRUE(told.contains(name));
        }
    }
}

// The log that stops the erase is named as the Data page's list shows it,
// the name it is stored under, also in Japanese ("Alarm Events"), so that
// the operator finds it there; its kind stands beside it in the operator's
// language, as the Data page's folders name it.
TEST(StepTexts, ALogThatStopsTheEraseIsNamedAsTheListShowsItWithItsKindBeside)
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
    for (const auto language : BothLanguages) {
        const LanguageScope scope(language);
        const bool japanese = language == MessageCatalog::Language::Japanese;
        SCOPED_TRACE(japanese ? "ja" : "en");
        QString why;
        const auto found = StoredLogCheck::Check(modMain::DatabasePath(), {key}, &why);
        ASSERT_TRUE(found) << why.toStdString();
        ASSERT_EQ(found->size(), 1u);
        const StoredLogFinding& log = found->front();
        EXPECT_EQ(log.listedName, QStringLiteral("Alarm Events"));
        const QVariantList naming = StepTexts::ListedLogNaming(log.listedName, log.listedDate, log.log);
        ASSERT_EQ(naming.size(), 3);
        EXPECT_TRUE(naming[0].toString().startsWith(QStringLiteral("Alarm Events (")));
        EXPECT_EQ(naming[1].toString(), japanese ? QStringLiteral("アラームイベント") : QStringLiteral("Alarm Events"));
        const QString line =
            modMain::LoadResText(DownloadTexts::BoxEraseStoppedNotStored, naming + QVariantList{QString()});
        EXPECT_TRUE(line.contains(QStringLiteral("Alarm Events ("))) << line.toStdString();
    }
}
