/*
 * Splits the history area into blocks and feeds each one with a header mark to a clsHistory,
 * header first and then entry by entry. A separate text path, SetDatas, gathers lines into the
 * single record "01 L". Neither path touches the database; storing is left to the record.
 */
#include "records/events/clsHistorys.h"

#include "common/GasCommon.h"
#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

namespace {

constexpr quint8 EndMark = 0xFF;
constexpr quint8 InnerMark = 0xEE;

} // namespace

bool clsHistorys::parseBlock(clsHistory& record, const QByteArray& block, QString* why)
{
    int st = 0;
    if (!record.SetHeader(block, st)) {
        *why = QStringLiteral("header runs past the block");
        return false;
    }
    st += 2;
    const auto byteAt = [&](int i) { return static_cast<quint8>(block[i]); };
    // The loop ends because an accepted entry moves st by at least five bytes.
    for (;;) {
        if (st + 1 < block.size() && byteAt(st) == InnerMark && byteAt(st + 1) == InnerMark)
            st += 2;
        // Tested after the inner pair is passed, since that pair may be the last thing in the
        // block.
        if (st >= block.size() || byteAt(st) == EndMark)
            return true;
        if (!record.SetData(block, st)) {
            // SetData leaves st in place when it refuses, so this is the refused code; a known one
            // can only have failed for its length.
            const int code = byteAt(st);
            const bool knownCode = (code >= 0x60 && code <= 0x65) || (code >= 0x70 && code <= 0x75);
            *why = knownCode
                ? QStringLiteral("entry at %1 runs past the block").arg(st)
                : QStringLiteral("entry code 0x%1 at %2 names no gas").arg(code, 2, 16, QLatin1Char('0')).arg(st);
            return false;
        }
    }
}

ScanResult clsHistorys::scanImage(const ImageBuffer& image)
{
    const Area area{modBinaryDump::HistoryArea.first, modBinaryDump::HistoryArea.end(), BlockSize,
                    QStringLiteral("Histories")};
    return scanBlocks(image, area, &LogBlockMarks::hasHeaderMark, &clsHistorys::parseBlock);
}

bool clsHistorys::SetDatas(int gas, const QString& line, bool test)
{
    if (line.size() <= 20)
        return false;
    const QString key = QStringLiteral("01 L");
    clsHistory* record = Item(key);
    if (!record)
        record = append(key, 0);
    if (!record)
        return false;
    if (record->Instrument() == nullptr && Instruments())
        record->setInstrument(Instruments());

    const QString d = line.mid(2, 6);
    const QString t = line.mid(8, 6);
    std::optional<double> day;
    if (d.size() == 6 && modMain::IsDigits(d))
        day = OleDate::make(2000 + d.left(2).toInt(), d.mid(2, 2).toInt(), d.mid(4, 2).toInt(), 0, 0, 0);
    // With a valid day but a bad time the row is still added, at midnight, but the record is in
    // error and HistoryUpdate will refuse it.
    std::optional<double> when = day;
    bool timeOk = false;
    if (day && t.size() == 6 && modMain::IsDigits(t)) {
        const int h = t.left(2).toInt(), m = t.mid(2, 2).toInt(), s = t.mid(4, 2).toInt();
        timeOk = h < 24 && m < 60 && s < 60;
        // For example 013000 adds 5400 seconds to the day.
        if (timeOk)
            when = OleDate::addSeconds(*day, qint64(h) * 3600 + m * 60 + s);
    }
    if (!day || !timeOk) {
        record->setError(true);
        if (!test)
            record->SetSerialLog(QStringLiteral("<<< improper date in clsHistory.SetDatas() >>> ") + line);
    }
    const QString beforeText = line.mid(14, 5);
    const QString afterText = line.mid(19, 5);
    bool numeric = false;
    beforeText.trimmed().toDouble(&numeric);
    const int decimals = modGasCommon::DecimalsOf(numeric ? beforeText : afterText);
    // With test no row is added, though the record may have been made and its error set.
    if (!test && when)
        record->AddHistory(gas, *when, modGasCommon::TextToValue(beforeText), modGasCommon::TextToValue(afterText),
                           line.mid(24, 10).trimmed(), decimals);
    return true;
}
