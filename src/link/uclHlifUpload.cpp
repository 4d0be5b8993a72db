// Writing the changed settings of a model to the instrument.
#include "link/uclHlif.h"

#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/SerialLog.h"
#include "link/WriteCodes.h"
#include "model/clsInstrument.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <optional>

namespace {

constexpr int TextUploadStarted = 5536;
constexpr int TextUploadFinished = 5537;
constexpr int TextUploadFailed = 5538;
// ~1 the setting, as the command table names it.
constexpr int TextUploadRefused = 21407;
constexpr int TextNeverEchoed = 21408;
constexpr int kGases = 5;
constexpr int kListEntries = 128;
constexpr int kEchoPasses = 3;
// Characters of one gas's field in a level write.
constexpr int kLevelWidth = 5;

using Body = std::optional<QByteArray>;

// Printable ASCII without the field separator: nothing in a text can change
// what the instrument executes.
bool safeFieldText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char(','))
            return false;
    }
    return true;
}

// The text padded with blanks or cut to width.
std::optional<QByteArray> fixedText(const QString& text, int width)
{
    const QString field = (text + QString(width, QLatin1Char(' '))).left(width);
    if (!safeFieldText(field))
        return std::nullopt;
    return field.toLatin1();
}

QByteArray decimal(int value)
{
    return QByteArray::number(value);
}
QByteArray hex4(int value)
{
    return QByteArray::number(quint16(value), 16).toUpper().rightJustified(4, '0');
}
QByteArray onOff(int value)
{
    return value != 0 ? "1" : "0";
}

std::optional<QByteArray> value5(float value, int decimals)
{
    if (!modGasCommon::FitsValue5(value, decimals))
        return std::nullopt;
    return modGasCommon::FormatValue5(value, decimals).toLatin1();
}

using M = clsInstrument;

bool anyGas(const M& m, bool (M::*flag)(int) const)
{
    for (int g = 0; g < kGases; ++g) {
        if ((m.*flag)(g))
            return true;
    }
    return false;
}

void clearGases(M& m, void (M::*set)(int, bool))
{
    for (int g = 0; g < kGases; ++g)
        (m.*set)(g, false);
}

Body textBody(const QByteArray& head, const QString& value, int width)
{
    const Body field = fixedText(value, width);
    return field ? Body(head + *field) : std::nullopt;
}

// One level of the five gases: its write, its value and change flag, and the
// member its fields as read are kept under.
struct GasLevel {
    const char* head;
    float (M::*value)(int) const;
    bool (M::*flag)(int) const;
    void (M::*setFlag)(int, bool);
    M::Member member;
};

constexpr GasLevel kWarning{"A1,W,", &M::Warning, &M::Change_Warn, &M::setChange_Warn, M::Member::Warning};
constexpr GasLevel kAlarm{"A2,W,", &M::Alarm, &M::Change_Alarm, &M::setChange_Alarm, M::Member::Alarm};
constexpr GasLevel kAutoCalib{"SA,W,", &M::AutoCalib, &M::Change_AutoCal, &M::setChange_AutoCal, M::Member::AutoCalib};
constexpr GasLevel kStel{"AS,W,", &M::Stel, &M::Change_Stel, &M::setChange_Stel, M::Member::Stel};
constexpr GasLevel kTwa{"AW,W,", &M::Twa, &M::Change_Twa, &M::setChange_Twa, M::Member::Twa};

// Gas 0 and every gas the operator changed go from the model; the others as
// the instrument gave them, since the model holds gas 0's value only (a gas
// never read goes from the model too).
Body gasValuesBody(const M& m, const GasLevel& level)
{
    QByteArray body = level.head;
    for (int g = 0; g < kGases; ++g) {
        const QString asRead = m.LevelAsRead(level.member, g);
        Body v;
        if (g > 0 && !(m.*level.flag)(g) && !asRead.isEmpty())
            v = asRead.size() <= kLevelWidth
                ? fixedText(asRead.rightJustified(kLevelWidth, QLatin1Char(' ')), kLevelWidth)
                : std::nullopt;
        else
            v = value5((m.*level.value)(g), m.GasPoint(g));
        if (!v)
            return std::nullopt;
        body += (g ? "," : "") + *v;
    }
    return body;
}

// A level the instrument took: its flags are cleared, and what it now holds
// for each gas is the field just written (built again from the model, which
// has not changed since).
void levelTaken(M& m, const GasLevel& level)
{
    const Body written = gasValuesBody(m, level);
    const QList<QByteArray> fields =
        written ? written->mid(qsizetype(qstrlen(level.head))).split(',') : QList<QByteArray>();
    for (int g = 0; g < kGases; ++g) {
        (m.*level.setFlag)(g, false);
        if (g < fields.size())
            m.setLevelAsRead(level.member, g, QString::fromLatin1(fields.at(g)));
    }
}

// Gas 1's descriptor, or stars when gas 1 is off.
Body gasListBody(const M& m)
{
    if (!m.GasEnabled(0))
        return QByteArray("GJ,W,") + QByteArray(modGasCommon::GasDescriptorLength, '*');
    const Body name = fixedText(m.GasName(0), 11);
    const Body full = value5(m.GasFullScale(0), m.GasPoint(0));
    const Body step = value5(m.GasDesit(0), m.GasPoint(0));
    const Body unit = fixedText(m.GasUnit(0), 4);
    if (!name || !full || !step || !unit)
        return std::nullopt;
    return "GJ,W," + *name + *full + *step + *unit;
}

Body specTypeBody(const M& m)
{
    if (!safeFieldText(m.SpecType()))
        return std::nullopt;
    return "UJ,W," + m.SpecType().toLatin1();
}

// One setting's write: its name in the serial log, whether the model flags
// it, its body, and the flags an accepted write clears. A write without
// `taken` leaves its flags set, so every later upload sends it again.
struct SettingCommand {
    const char* what;
    bool (*changed)(const M&);
    Body (*body)(const M&);
    void (*taken)(M&);
};

// The writes go in this order, the levels (below) between the two tables and
// the list entries last; the upload tests hold the order frame by frame.
constexpr SettingCommand kSettingsBeforeLevels[] = {
    {"UserID", [](const M& m) { return m.Change_UserID(); },
     [](const M& m) { return textBody("XZ,W,", m.UserID(), 16); }, [](M& m) { m.setChange_UserID(false); }},
    {"StationID", [](const M& m) { return m.Change_StationID(); },
     [](const M& m) { return textBody("XS,W,****,", m.StationID(), 16); }, [](M& m) { m.setChange_StationID(false); }},
    {"SerialNo", [](const M& m) { return m.Change_SerialNo(); },
     [](const M& m) { return textBody("IN,W,", m.SerialNo(), 20); }, [](M& m) { m.setChange_SerialNo(false); }},
    {"DummySerial", [](const M& m) { return m.Change_DummySerial(); },
     [](const M& m) { return textBody("HN,W,", m.DummySerial(), 20); }, [](M& m) { m.setChange_DummySerial(false); }},
    {"GasList", [](const M& m) { return anyGas(m, &M::Change_GasEnable); }, gasListBody,
     [](M& m) { clearGases(m, &M::setChange_GasEnable); }},
    {"HcMode", [](const M& m) { return m.Change_HCMode(); },
     [](const M& m) -> Body { return "LP,W," + decimal(m.HcMode()); }, nullptr},
    {"AlarmMode", [](const M& m) { return m.Change_AlarmMode(); },
     [](const M& m) -> Body { return "AP,W," + decimal(m.AlarmMode()); }, [](M& m) { m.setChange_AlarmMode(false); }},
    {"DispCalLimit", [](const M& m) { return m.Change_DispCalLimit(); },
     [](const M& m) -> Body { return "SD,W," + onOff(m.DispCalLimit()); },
     [](M& m) { m.setChange_DispCalLimit(false); }},
    {"CalCheck", [](const M& m) { return m.Change_CalCheck(); },
     [](const M& m) -> Body { return "SM,W," + decimal(m.CalCheck()); }, [](M& m) { m.setChange_CalCheck(false); }},
    {"Confermation", [](const M& m) { return m.Change_Confermation(); },
     [](const M& m) -> Body { return "XB,W," + decimal(m.Confermation()); },
     [](M& m) { m.setChange_Confermation(false); }},
    {"LogOverWrite", [](const M& m) { return m.Change_LogOverWrite(); },
     [](const M& m) -> Body { return "XW,W," + decimal(m.LogOverWrite()); },
     [](M& m) { m.setChange_LogOverWrite(false); }},
    {"LcdBackLight", [](const M& m) { return m.Change_LcdBackLight(); },
     [](const M& m) -> Body { return "XT,W," + hex4(m.LcdBackLight()); },
     [](M& m) { m.setChange_LcdBackLight(false); }},
    {"autoBackLight", [](const M& m) { return m.Change_autoBackLight(); },
     [](const M& m) -> Body { return "UQ,W," + decimal(m.autoBackLight()); },
     [](M& m) { m.setChange_autoBackLight(false); }},
    {"StelTwaOnOff", [](const M& m) { return m.Change_StelTwaOnOff(); },
     [](const M& m) -> Body { return "AM,W," + decimal(m.StelTwaOnOff()); }, nullptr},
    {"BumpSettings",
     [](const M& m) {
         return m.Change_BumpTime() || m.Change_BumpThreshold() || m.Change_BumpFailAfter()
             || m.Change_BumpFailCalTime();
     },
     [](const M& m) -> Body {
         return "BU,W," + decimal(m.BumpTime()) + ',' + decimal(m.BumpThreshold()) + ',' + decimal(m.BumpFailCalTime())
             + ',' + decimal(m.BumpFailAfter());
     },
     nullptr},
    {"LeakCheckSettings", [](const M& m) { return m.Change_LcBhMode() || m.Change_BhTime() || m.Change_LcBuzzer(); },
     [](const M& m) -> Body {
         return "WB,W," + decimal(m.LcBhMode()) + ',' + decimal(m.BhTime()) + ',' + decimal(m.LcBuzzer());
     },
     nullptr},
    {"AlarmOnOff", [](const M& m) { return m.Change_AlarmOnOff(); },
     [](const M& m) -> Body { return "AF,W," + decimal(m.AlarmOnOff()); }, nullptr},
    {"AlarmO2", [](const M& m) { return m.Change_AlarmO2(); },
     [](const M& m) -> Body { return "AT,W," + decimal(m.AlarmO2()); }, [](M& m) { m.setChange_AlarmO2(false); }},
};

// Levels and calibration values: only an exact echo proves the instrument
// took them; each group gets three tries.
struct LevelCommand {
    const char* what;
    const GasLevel& level;
};

constexpr LevelCommand kLevels[] = {
    {"Warning", kWarning},
    {"Alarm", kAlarm},
    {"AutoCalib", kAutoCalib},
};

constexpr SettingCommand kSettingsAfterLevels[] = {
    {"Stel", [](const M& m) { return anyGas(m, kStel.flag); }, [](const M& m) { return gasValuesBody(m, kStel); },
     [](M& m) { levelTaken(m, kStel); }},
    {"Twa", [](const M& m) { return anyGas(m, kTwa.flag); }, [](const M& m) { return gasValuesBody(m, kTwa); },
     [](M& m) { levelTaken(m, kTwa); }},
    {"CalLimit", [](const M& m) { return m.Change_CalLimit(); },
     [](const M& m) -> Body { return "SC,W," + hex4(m.CalLimit()); }, [](M& m) { m.setChange_CalLimit(false); }},
    {"Intervals", [](const M& m) { return m.Change_Interval(); },
     [](const M& m) -> Body { return "XP,W," + hex4(m.Intervals()); }, [](M& m) { m.setChange_Interval(false); }},
    {"SpecType", [](const M& m) { return m.Change_SpecType(); }, specTypeBody,
     [](M& m) { m.setChange_SpecType(false); }},
    {"AutoZero", [](const M& m) { return m.Change_AutoZero(); },
     [](const M& m) -> Body { return "SJ,W," + decimal(m.AutoZero()); }, [](M& m) { m.setChange_AutoZero(false); }},
    {"DemandZero", [](const M& m) { return m.Change_DemandZero(); },
     [](const M& m) -> Body { return "SG,W," + decimal(m.DemandZero()); }, [](M& m) { m.setChange_DemandZero(false); }},
};

// The 128 entries of each identity list, each written at its index.
struct ListCommand {
    const char* what;
    const char* head;
    bool (M::*flag)(int) const;
    void (M::*setFlag)(int, bool);
    QString (M::*entry)(int) const;
};

constexpr ListCommand kLists[] = {
    {"StationList", "XS,W,", &M::Change_StationList, &M::setChange_StationList, &M::StationList},
    {"UserList", "XZ,W,", &M::Change_UserList, &M::setChange_UserList, &M::UserList},
};

// Closes an upload that wrote anything.
constexpr char kUploadEnd[] = "DW,W,";

constexpr int kCodeLength = 2;

} // namespace

QList<QByteArray> WriteCodes::upload()
{
    // Each row's body built from a fresh model: its code is what every body
    // of the row starts with. A body that cannot be built gives an empty
    // code, which no rule knows.
    const M m;
    QList<QByteArray> codes;
    const auto add = [&](const auto& commands) {
        for (const SettingCommand& command : commands)
            codes << command.body(m).value_or(QByteArray()).left(kCodeLength);
    };
    add(kSettingsBeforeLevels);
    for (const LevelCommand& command : kLevels)
        codes << QByteArray(command.level.head).left(kCodeLength);
    add(kSettingsAfterLevels);
    for (const ListCommand& list : kLists)
        codes << QByteArray(list.head).left(kCodeLength);
    codes << QByteArray(kUploadEnd).left(kCodeLength);
    return codes;
}

bool uclHlif::SetInstrument(clsInstrument* iObj)
{
    bool Ok = iObj != nullptr;
    bool Wrote = false;
    bool echoFailed = false;
    QElapsedTimer started;
    started.start();
    if (Ok) {
        transport_.setCancel(false);
        instrument_ = iObj;
        SerialLog::writeLine(modMain::LoadResText(TextUploadStarted, {modMain::GeneralDateNow()}));
    }

    // One write step: the body is built only while nothing failed; a body
    // that cannot be built safely fails the step without sending.
    auto write = [&](const char* what, const std::function<Body()>& build) -> bool {
        if (!Ok)
            return false;
        const Body body = build();
        if (!body) {
            SerialLog::writeLine(modMain::LoadResText(TextUploadRefused, {QLatin1String(what)}));
            Ok = false;
            return false;
        }
        SendAndWait(Ok, BuildFrame(*body, LinkFrame::EOT), Wrote);
        return Ok;
    };
    auto writeSettings = [&](M& m, const auto& commands) {
        for (const SettingCommand& command : commands) {
            if (command.changed(m) && write(command.what, [&] { return command.body(m); }) && command.taken)
                command.taken(m);
        }
    };

    if (iObj) {
        M& m = *iObj;
        writeSettings(m, kSettingsBeforeLevels);
        for (int pass = 0; pass < kEchoPasses; ++pass) {
            for (const LevelCommand& command : kLevels) {
                if (!anyGas(m, command.level.flag))
                    continue;
                Body body;
                const bool sent = write(command.what, [&] {
                    body = gasValuesBody(m, command.level);
                    return body;
                });
                if (sent && lastReply_ == BuildFrame(*body, LinkFrame::EOT))
                    levelTaken(m, command.level);
            }
        }
        for (const LevelCommand& command : kLevels) {
            if (Ok && anyGas(m, command.level.flag)) {
                SerialLog::writeLine(modMain::LoadResText(TextNeverEchoed, {QLatin1String(command.what)}));
                echoFailed = true;
            }
        }
        writeSettings(m, kSettingsAfterLevels);
        for (const ListCommand& list : kLists) {
            for (int i = 0; i < kListEntries; ++i) {
                if ((m.*list.flag)(i)
                    && write(list.what, [&] { return textBody(list.head + hex4(i) + ',', (m.*list.entry)(i), 16); }))
                    (m.*list.setFlag)(i, false);
            }
        }
        if (Wrote)
            SendAndWait(Ok, BuildFrame(kUploadEnd, LinkFrame::EOT), Wrote);
    }

    const bool success = Ok && Wrote && !echoFailed;
    nothingToUpload_ = Ok && !Wrote && !echoFailed;
    if (Ok && !echoFailed) {
        const QString took =
            QTime(0, 0).addMSecs(int(qMin<qint64>(started.elapsed(), 86399999))).toString(QStringLiteral("hh:mm:ss"));
        SerialLog::writeLine(modMain::LoadResText(TextUploadFinished, {modMain::GeneralDateNow(), took}));
    } else {
        SerialLog::writeLine(modMain::LoadResText(TextUploadFailed, {modMain::GeneralDateNow()}));
    }
    return success;
}
