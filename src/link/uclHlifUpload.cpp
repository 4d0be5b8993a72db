// Writing the changed settings of a model to the instrument.
#include "link/uclHlif.h"

#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "model/clsInstrument.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <optional>

namespace {

constexpr int TextUploadStarted = 5536;
constexpr int TextUploadFinished = 5537;
constexpr int TextUploadFailed = 5538;
constexpr int kGases = 5;
constexpr int kListEntries = 128;
constexpr int kEchoPasses = 3;

using Body = std::optional<QByteArray>;

QString nowText()
{
    return modMain::GeneralDateTimeText(QDateTime::currentDateTime());
}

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

} // namespace

bool uclHlif::SetInstrument(clsInstrument* iObj)
{
    bool Ok = iObj != nullptr;
    bool Wrote = false;
    bool echoFailed = false;
    QElapsedTimer started;
    started.start();
    if (Ok) {
        cancel_ = false;
        instrument_ = iObj;
        writeSerialLog(modMain::LoadResText(TextUploadStarted, {nowText()}));
    }

    // One write step: the body is built only while nothing failed; a body
    // that cannot be built safely fails the step without sending.
    auto write = [&](const char* what, const std::function<Body()>& build) -> bool {
        if (!Ok)
            return false;
        const Body body = build();
        if (!body) {
            writeSerialLog(QStringLiteral("Upload refused: %1 cannot be sent as it is.").arg(QLatin1String(what)));
            Ok = false;
            return false;
        }
        SendAndWait(Ok, BuildFrame(*body, LinkFrame::EOT), Wrote);
        return Ok;
    };
    auto anyOf = [&](bool (clsInstrument::*flag)(int) const) {
        for (int g = 0; g < kGases; ++g) {
            if ((iObj->*flag)(g))
                return true;
        }
        return false;
    };
    auto clearAll = [&](void (clsInstrument::*set)(int, bool)) {
        for (int g = 0; g < kGases; ++g)
            (iObj->*set)(g, false);
    };
    auto gasValues = [&](const QByteArray& head, float (clsInstrument::*get)(int) const) -> Body {
        QByteArray body = head;
        for (int g = 0; g < kGases; ++g) {
            const Body v = value5((iObj->*get)(g), iObj->GasPoint(g));
            if (!v)
                return std::nullopt;
            body += (g ? "," : "") + *v;
        }
        return body;
    };
    auto text = [](const QByteArray& head, const QString& value, int width) -> Body {
        const Body field = fixedText(value, width);
        return field ? Body(head + *field) : std::nullopt;
    };
    auto number = [](const QByteArray& head, QByteArray value) { return [head, value] { return Body(head + value); }; };

    if (iObj) {
        clsInstrument& m = *iObj;
        if (m.Change_UserID() && write("UserID", [&] { return text("XZ,W,", m.UserID(), 16); }))
            m.setChange_UserID(false);
        if (m.Change_StationID() && write("StationID", [&] { return text("XS,W,****,", m.StationID(), 16); }))
            m.setChange_StationID(false);
        if (m.Change_SerialNo() && write("SerialNo", [&] { return text("IN,W,", m.SerialNo(), 20); }))
            m.setChange_SerialNo(false);
        if (m.Change_DummySerial() && write("DummySerial", [&] { return text("HN,W,", m.DummySerial(), 20); }))
            m.setChange_DummySerial(false);
        if (anyOf(&clsInstrument::Change_GasEnable) && write("the gas list", [&]() -> Body {
                if (!m.GasEnabled(0))
                    return QByteArray("GJ,W,") + QByteArray(modGasCommon::GasDescriptorLength, '*');
                const Body name = fixedText(m.GasName(0), 11);
                const Body full = value5(m.GasFullScale(0), m.GasPoint(0));
                const Body step = value5(m.GasDesit(0), m.GasPoint(0));
                const Body unit = fixedText(m.GasUnit(0), 4);
                if (!name || !full || !step || !unit)
                    return std::nullopt;
                return "GJ,W," + *name + *full + *step + *unit;
            }))
            clearAll(&clsInstrument::setChange_GasEnable);
        if (m.Change_HCMode())
            write("HcMode", number("LP,W,", decimal(m.HcMode())));
        if (m.Change_AlarmMode() && write("AlarmMode", number("AP,W,", decimal(m.AlarmMode()))))
            m.setChange_AlarmMode(false);
        if (m.Change_DispCalLimit() && write("DispCalLimit", number("SD,W,", onOff(m.DispCalLimit()))))
            m.setChange_DispCalLimit(false);
        if (m.Change_CalCheck() && write("CalCheck", number("SM,W,", decimal(m.CalCheck()))))
            m.setChange_CalCheck(false);
        if (m.Change_Confermation() && write("Confermation", number("XB,W,", decimal(m.Confermation()))))
            m.setChange_Confermation(false);
        if (m.Change_LogOverWrite() && write("LogOverWrite", number("XW,W,", decimal(m.LogOverWrite()))))
            m.setChange_LogOverWrite(false);
        if (m.Change_LcdBackLight() && write("LcdBackLight", number("XT,W,", hex4(m.LcdBackLight()))))
            m.setChange_LcdBackLight(false);
        if (m.Change_autoBackLight() && write("autoBackLight", number("UQ,W,", decimal(m.autoBackLight()))))
            m.setChange_autoBackLight(false);
        if (m.Change_StelTwaOnOff())
            write("StelTwaOnOff", number("AM,W,", decimal(m.StelTwaOnOff())));
        if (m.Change_BumpTime() || m.Change_BumpThreshold() || m.Change_BumpFailAfter() || m.Change_BumpFailCalTime())
            write("the bump settings",
                  number("BU,W,",
                         decimal(m.BumpTime()) + ',' + decimal(m.BumpThreshold()) + ',' + decimal(m.BumpFailCalTime())
                             + ',' + decimal(m.BumpFailAfter())));
        if (m.Change_LcBhMode() || m.Change_BhTime() || m.Change_LcBuzzer())
            write("the leak-check settings",
                  number("WB,W,", decimal(m.LcBhMode()) + ',' + decimal(m.BhTime()) + ',' + decimal(m.LcBuzzer())));
        if (m.Change_AlarmOnOff())
            write("AlarmOnOff", number("AF,W,", decimal(m.AlarmOnOff())));
        if (m.Change_AlarmO2() && write("AlarmO2", number("AT,W,", decimal(m.AlarmO2()))))
            m.setChange_AlarmO2(false);

        // Levels and calibration values: only an exact echo proves the
        // instrument took them; each group gets three tries.
        struct EchoGroup {
            const char* what;
            const char* head;
            bool (clsInstrument::*flag)(int) const;
            void (clsInstrument::*setFlag)(int, bool);
            float (clsInstrument::*value)(int) const;
        };
        const EchoGroup groups[] = {
            {"Warning", "A1,W,", &clsInstrument::Change_Warn, &clsInstrument::setChange_Warn, &clsInstrument::Warning},
            {"Alarm", "A2,W,", &clsInstrument::Change_Alarm, &clsInstrument::setChange_Alarm, &clsInstrument::Alarm},
            {"AutoCalib", "SA,W,", &clsInstrument::Change_AutoCal, &clsInstrument::setChange_AutoCal,
             &clsInstrument::AutoCalib},
        };
        for (int pass = 0; pass < kEchoPasses; ++pass) {
            for (const EchoGroup& group : groups) {
                if (!anyOf(group.flag))
                    continue;
                Body body;
                const bool sent = write(group.what, [&] {
                    body = gasValues(group.head, group.value);
                    return body;
                });
                if (sent && lastReply_ == BuildFrame(*body, LinkFrame::EOT))
                    clearAll(group.setFlag);
            }
        }
        for (const EchoGroup& group : groups) {
            if (Ok && anyOf(group.flag)) {
                writeSerialLog(QStringLiteral("Upload: %1 never echoed exactly.").arg(QLatin1String(group.what)));
                echoFailed = true;
            }
        }

        if (anyOf(&clsInstrument::Change_Stel)
            && write("Stel", [&] { return gasValues("AS,W,", &clsInstrument::Stel); }))
            clearAll(&clsInstrument::setChange_Stel);
        if (anyOf(&clsInstrument::Change_Twa) && write("Twa", [&] { return gasValues("AW,W,", &clsInstrument::Twa); }))
            clearAll(&clsInstrument::setChange_Twa);
        if (m.Change_CalLimit() && write("CalLimit", number("SC,W,", hex4(m.CalLimit()))))
            m.setChange_CalLimit(false);
        if (m.Change_Interval() && write("Intervals", number("XP,W,", hex4(m.Intervals()))))
            m.setChange_Interval(false);
        if (m.Change_SpecType() && write("SpecType", [&]() -> Body {
                if (!safeFieldText(m.SpecType()))
                    return std::nullopt;
                return "UJ,W," + m.SpecType().toLatin1();
            }))
            m.setChange_SpecType(false);
        if (m.Change_AutoZero() && write("AutoZero", number("SJ,W,", decimal(m.AutoZero()))))
            m.setChange_AutoZero(false);
        if (m.Change_DemandZero() && write("DemandZero", number("SG,W,", decimal(m.DemandZero()))))
            m.setChange_DemandZero(false);
        for (int i = 0; i < kListEntries; ++i) {
            if (m.Change_StationList(i)
                && write("a station list entry", [&] { return text("XS,W," + hex4(i) + ',', m.StationList(i), 16); }))
                m.setChange_StationList(i, false);
        }
        for (int i = 0; i < kListEntries; ++i) {
            if (m.Change_UserList(i)
                && write("a user list entry", [&] { return text("XZ,W," + hex4(i) + ',', m.UserList(i), 16); }))
                m.setChange_UserList(i, false);
        }
        if (Wrote)
            SendAndWait(Ok, BuildFrame("DW,W,", LinkFrame::EOT), Wrote);
    }

    const bool success = Ok && Wrote && !echoFailed;
    nothingToUpload_ = Ok && !Wrote && !echoFailed;
    if (Ok && !echoFailed) {
        const QString took =
            QTime(0, 0).addMSecs(int(qMin<qint64>(started.elapsed(), 86399999))).toString(QStringLiteral("hh:mm:ss"));
        writeSerialLog(modMain::LoadResText(TextUploadFinished, {nowText(), took}));
    } else {
        writeSerialLog(modMain::LoadResText(TextUploadFailed, {nowText()}));
    }
    return success;
}
