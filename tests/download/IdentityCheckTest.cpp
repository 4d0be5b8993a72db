// The check before a step that erases, writes or files logs: the identity
// read from the instrument just before it, held against the one the model
// was read with.
#include "download/IdentityCheck.h"
#include "download/ClearsInDoubt.h"
#include "download/PowerOff.h"
#include "support/FakePageView.h"

#include "support/FakeLink.h"

#include "common/MessageCatalog.h"
#include "link/ReplyRefusal.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

namespace {

using IdentityCheck::Verdict;

InstrumentIdentity instrumentA()
{
    return {482010, QStringLiteral("USER-A"), QStringLiteral("STATION-A"), QStringLiteral("4820A00011"),
            QStringLiteral("M4820-0011")};
}

// A model read from instrument A in connection 1.
clsInstrument readFromA()
{
    clsInstrument model;
    instrumentA().applyTo(model);
    model.setCommFlags(true);
    model.setReadConnection(1);
    model.setReadIdentity(instrumentA());
    model.ClearChangeFlags();
    return model;
}

} // namespace

TEST(IdentityCheck, TheInstrumentsAnswerDecidesNeverTheModelsEdits)
{
    struct Case {
        const char* name;
        std::function<void(clsInstrument&, std::optional<InstrumentIdentity>&, quint64&)> change;
        Verdict verdict;
    } const cases[] = {
        {"the same instrument", [](auto&, auto&, auto&) {}, Verdict::Same},
        // Edits on the option page, not yet uploaded, are not the instrument's.
        {"station and serial number edited on the page",
         [](clsInstrument& m, auto&, auto&) {
             m.setStationID(QStringLiteral("EDITED"));
             m.setSerialNo(QStringLiteral("4820EDITED"));
         },
         Verdict::Same},
        {"another serial number", [](auto&, auto& now, auto&) { now->serialNo = QStringLiteral("4820B00077"); },
         Verdict::OtherSerial},
        {"another station", [](auto&, auto& now, auto&) { now->stationId = QStringLiteral("STATION-B"); },
         Verdict::OtherIdentity},
        {"another ROM number", [](auto&, auto& now, auto&) { now->romNumber = 482011; }, Verdict::OtherIdentity},
        {"another manufacture number", [](auto&, auto& now, auto&) { now->manufactureNo = QStringLiteral("M-B"); },
         Verdict::OtherIdentity},
        {"no answer", [](auto&, auto& now, auto&) { now.reset(); }, Verdict::Silent},
        {"a new connection, the same instrument", [](auto&, auto&, quint64& c) { c = 2; }, Verdict::NotRead},
        {"a model never read", [](clsInstrument& m, auto&, auto&) { m = clsInstrument(); }, Verdict::NotRead},
        {"a new connection and another instrument",
         [](auto&, auto& now, quint64& c) {
             c = 2;
             now->serialNo = QStringLiteral("4820B00077");
         },
         Verdict::OtherSerial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument model = readFromA();
        std::optional<InstrumentIdentity> now = instrumentA();
        quint64 connection = 1;
        c.change(model, now, connection);
        EXPECT_EQ(IdentityCheck::Compare(model, connection, now), c.verdict);
    }
}

// Refused: the log box and the serial log say what was not done and which
// instrument is connected now, in the operator's language, and its
// information is read anew.
TEST(IdentityCheck, ARefusalNamesTheInstrumentConnectedNowAndReadsItAnew)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        FakeLink link;
        ListReport report;
        const clsInstrument model = readFromA();
        InstrumentIdentity b = instrumentA();
        b.serialNo = QStringLiteral("4820B00077");
        link.identity = b;
        int readAnew = 0;
        QString why;
        EXPECT_FALSE(IdentityCheck::Confirm(
            link, report, model, IdentityCheck::Step::Clear, [&] { ++readAnew; }, &why));
        const QString because = modMain::LoadResText(21745, {b.serialNo, instrumentA().serialNo});
        ASSERT_EQ(report.lines.size(), 2u);
        EXPECT_EQ(report.lines[0], std::make_pair(modMain::LoadResText(21740), LogBoxColor::Failure));
        EXPECT_EQ(report.lines[1], std::make_pair(because, LogBoxColor::Failure));
        EXPECT_TRUE(because.contains(b.serialNo));
        EXPECT_EQ(link.serial, (QStringList{modMain::LoadResText(21740), because}));
        EXPECT_EQ(why, because);
        EXPECT_EQ(readAnew, 1);

        // The same instrument: nothing said, nothing read again.
        link.identity = instrumentA();
        report.lines.clear();
        EXPECT_TRUE(IdentityCheck::Confirm(link, report, model, IdentityCheck::Step::Clear, [&] { ++readAnew; }));
        EXPECT_TRUE(report.lines.empty());
        EXPECT_EQ(readAnew, 1);
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// The instrument gives no identity because one of its texts cannot be
// carried by its answers (a comma in its station ID): the step is refused
// naming that text and what to change on the instrument, before the power
// off too, and its information is not read again, which would end the same.
// An identity that simply did not come is told so and read anew.
TEST(IdentityCheck, AnIdentityItsAnswersCannotCarryIsToldWithWhatToChange)
{
    ReplyRefusal comma;
    comma.kind = ReplyRefusal::Kind::SeparatorInText;
    comma.code = "XS,R";
    comma.text = ReplyRefusal::Text::StationId;
    ReplyRefusal garbled;
    garbled.kind = ReplyRefusal::Kind::Fields;
    garbled.code = "XS,R";
    for (const ReplyRefusal& refusal : {comma, garbled}) {
        SCOPED_TRACE(refusal.logText().toStdString());
        FakeLink link;
        link.answers[QStringLiteral("GetRomNo")] = false;
        link.refusal = refusal;
        const QString because = refusal.lasting() ? modMain::LoadResText(22846, {modMain::LoadResText(22841)})
                                                  : modMain::LoadResText(21748);
        ListReport report;
        int readAnew = 0;
        EXPECT_FALSE(
            IdentityCheck::Confirm(link, report, readFromA(), IdentityCheck::Step::Clear, [&] { ++readAnew; }));
        EXPECT_TRUE(report.has(because, LogBoxColor::Failure));
        EXPECT_TRUE(link.serial.contains(because));
        FakePageView view;
        ClearsInDoubt inDoubt;
        PowerOff powerOff(link, view, inDoubt, [&] { ++readAnew; });
        EXPECT_FALSE(powerOff.SwitchOff({instrumentA(), false}).sent);
        EXPECT_TRUE(view.log.has(because, LogBoxColor::Failure));
        EXPECT_EQ(readAnew, refusal.lasting() ? 0 : 2);
    }
}

// An upload that changed the station or the serial number makes the
// instrument give them from now on: the next step holds its answer against
// what it took, not against what it gave before. A value it refused stays.
TEST(IdentityCheck, AnUploadMovesTheReadIdentityOnlyWhereTheInstrumentTookTheValue)
{
    clsInstrument model = readFromA();
    model.setStationID(QStringLiteral("STATION-NEW"));
    model.setSerialNo(QStringLiteral("4820NEW"));
    const IdentityCheck::PendingIdentity sending = IdentityCheck::PendingIdentity::of(model);
    // The instrument took the station and refused the serial number.
    model.setChange_StationID(false);
    IdentityCheck::NoteUploaded(model, sending);
    InstrumentIdentity expected = instrumentA();
    expected.stationId = QStringLiteral("STATION-NEW");
    EXPECT_EQ(model.ReadIdentity(), expected);
}

// The power off rests on the identity alone: the one the instrument gave in
// this connection, also when the rest of its information failed to come (a
// clock answer refused, a Cancel), held against the one it gives now.
TEST(IdentityCheck, ThePowerOffHoldsTheIdentityOfThisConnection)
{
    // Read whole in connection 1; read up to its identity only in connection 1.
    const clsInstrument whole = readFromA();
    clsInstrument identityOnly = readFromA();
    identityOnly.setCommFlags(false);
    EXPECT_EQ(IdentityCheck::ReadIn(whole, 1), instrumentA());
    EXPECT_EQ(IdentityCheck::ReadIn(identityOnly, 1), instrumentA());
    EXPECT_FALSE(identityOnly.ReadInConnection(1)) << "its information is not read";
    EXPECT_EQ(IdentityCheck::ReadIn(whole, 2), std::nullopt) << "another connection";
    EXPECT_EQ(IdentityCheck::ReadIn(clsInstrument(), 0), std::nullopt);

    InstrumentIdentity b = instrumentA();
    b.serialNo = QStringLiteral("4820B00077");
    InstrumentIdentity otherUser = instrumentA();
    otherUser.userId = QStringLiteral("USER-B");
    const struct {
        std::optional<InstrumentIdentity> meant, now;
        Verdict verdict;
    } cases[] = {
        {instrumentA(), instrumentA(), Verdict::Same},      {instrumentA(), b, Verdict::OtherSerial},
        {instrumentA(), otherUser, Verdict::OtherIdentity}, {instrumentA(), std::nullopt, Verdict::Silent},
        {std::nullopt, instrumentA(), Verdict::NotRead},    {std::nullopt, std::nullopt, Verdict::Silent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdentityCheck::CompareIdentity(c.meant, c.now), c.verdict);
}
