// The text-line entry of interval trends: one line per record of the log
// ("/" + log number + type + fields) and run-length coded sample lines.
// Nothing in the program feeds it; it stays so that text logs can be read.
#include "records/trend/clsInterval.h"

#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "common/NumberText.h"
#include "common/SharedFunctions.h"
#include "logbook/LogHeadRow.h"
#include "logbook/TrendFile.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "records/RecordSerialLog.h"
#include "records/trend/RunLength.h"
#include "records/trend/TextLineEntry.h"

#include <cmath>

using TrendStore::mid;

using namespace TextLineEntry;

// Fills the trend from text lines, with one method for each group of line types. SetDataAD sets
// the start and interval from which SetDataA0 dates samples and events, and SetDataAC sets the
// names and scaling of gases 3 and 4, so both must precede the data lines. The running
// sampleCounter_ of each gas ties samples and events to the clock. Once error_ or duplicate_ is
// set, SetDataA0 ignores further lines. With test set, a line is checked without its values being
// taken over.
void clsInterval::SetSerialLog(const QString& text) const
{
    RecordSerialLog::append(text);
}

// Returns true even for an unreadable line, so the caller has to look at error_, which is set in a
// test pass as well.
bool clsInterval::SetDataAD(const QString& line, bool test)
{
    bool bad = false;
    const auto day = TrendStore::lineDate(mid(line, 5, 2), mid(line, 7, 2), mid(line, 9, 2));
    const auto time = TrendStore::lineTime(mid(line, 11, 2), mid(line, 13, 2), mid(line, 15, 2));
    const auto interval = NumberText::toNumber(mid(line, 17, 4));
    if (!day || !time || !interval)
        bad = true;
    if (bad)
        error_ = true;
    if (test)
        return true;
    // A readable day is kept even when the time is not readable; a time without a day is dropped.
    if (day)
        header_.Dates = *day;
    if (day && time)
        header_.Dates = OleDate::addSeconds(*day, *time);
    if (interval)
        header_.Interval = static_cast<qint32>(std::lround(*interval));
    // An error from an earlier line also stops the naming, the folders and the duplicate lookup.
    if (!error_) {
        nameLog();
        modTrendFile::CreateTrendFolders(modMain::DataFolder(), header_.FolderID);
        QString why;
        if (auto db = LogHeadRow::openExisting(databasePath_, &why)) {
            // A lookup that fails counts as not stored, so the log is still read.
            duplicate_ = TrendStore::isStored(*db, header_.Dates, header_.UserID, header_.StationID, header_.SerialNo,
                                              types(), &why)
                             .value_or(false);
        }
    }
    if (bad)
        SetSerialLog(QStringLiteral("<<< improper date in SetDataAD() >>> ") + line);
    return true;
}

// Takes one summary line into a gas slot. Slot 1 is spread over two lines, AF for its minimum and
// AG for its maximum; the other types carry a maximum only. An unknown type or a malformed date or
// time returns false before any slot is changed.
bool clsInterval::SetDataAE(const QString& line, bool test)
{
    const QString type = mid(line, 3, 2);
    int slot = 0;
    bool minimumSide = false;
    if (type == QLatin1String("AE"))
        slot = 0;
    else if (type == QLatin1String("AF"))
        slot = 1, minimumSide = true;
    else if (type == QLatin1String("AG"))
        slot = 1;
    else if (type == QLatin1String("AH"))
        slot = 2;
    else if (type == QLatin1String("AI"))
        slot = 3;
    else
        return false;

    const QString dateText = mid(line, 15, 6);
    const QString timeText = mid(line, 21, 6);
    double when = OleDate::Empty;
    if (dateText != QLatin1String("******")) {
        const auto day = TrendStore::lineDate(dateText.mid(0, 2), dateText.mid(2, 2), dateText.mid(4, 2));
        if (!day)
            return false;
        when = *day;
    }
    // Stars in either field leave the moment empty, so a starred time also discards a day already
    // read. After a starred date the time must still be well formed, though it is not used.
    if (timeText == QLatin1String("******")) {
        when = OleDate::Empty;
    } else {
        const auto time = TrendStore::lineTime(timeText.mid(0, 2), timeText.mid(2, 2), timeText.mid(4, 2));
        if (!time)
            return false;
        if (when != OleDate::Empty)
            when = OleDate::addSeconds(when, *time);
    }
    if (test)
        return true;

    LogGasSlot& gas = gases_[static_cast<size_t>(slot)];
    gas.Avr = modGasCommon::TextToValue(mid(line, 5, 5));
    const float value = modGasCommon::TextToValue(mid(line, 10, 5));
    if (minimumSide) {
        gas.Min = value;
        gas.MinDate = when;
    } else {
        gas.Max = value;
        gas.MaxDate = when;
        // AG must leave Min alone, because AF may already have filled it.
        if (type != QLatin1String("AG"))
            gas.Min = NoData;
    }
    return true;
}

// Always returns true; a failure shows in error_ and in the serial log.
bool clsInterval::writeTextSamples(const QString& line, int slot)
{
    const auto failWith = [&](int number, const QString& description) {
        error_ = true;
        SetSerialLog(QStringLiteral("<<< error catch in SetDataA0() >>> %1:%2").arg(number).arg(description));
        return true;
    };
    // This also catches a continuation line that follows a type without a digit, which arrives
    // here as slot -1.
    if (slot < 0 || slot > 4)
        return failWith(SubscriptError, QStringLiteral("Subscript out of range"));
    if (!OpenTrendFile())
        return failWith(FileAccessError, QStringLiteral("Path/File access error"));
    const QString digits = modRunLength::DecodeRunLength(line);
    const LogGasSlot& gas = gases_[static_cast<size_t>(slot)];
    // A reference, so the numbering carries on from one line to the next.
    qint64& counter = sampleCounter_[static_cast<size_t>(slot)];
    TrendFileWriter& file = pending_.writer();
    // Each sample is four hex digits; a shorter remainder at the end is ignored.
    for (qsizetype i = 0; i + 4 <= digits.size(); i += 4) {
        const QString word = digits.mid(i, 4);
        bool ok = false;
        const uint number = word.toUInt(&ok, 16);
        if (!ok) {
            CloseTrendFile();
            return failWith(TypeMismatch, QStringLiteral("Type mismatch"));
        }
        // Counted before use, so the first sample lies one interval after the start: at 10
        // seconds, the third is dated 30 seconds after it. Words without a reading count too, or
        // later samples would move forward in time.
        ++counter;
        float value = NoData;
        // The marker words are tested before scaling, otherwise FFFF would pass as the reading
        // 65535. FEFE comes before the name test, so it is kept even for a gas without a name.
        if (word == QLatin1String("FEFE"))
            value = -118.0f;
        else if (word == QLatin1String("FFFF") || gas.Name.isEmpty())
            value = NoData;
        else {
            // With Point 1 the word 00D1 is 209 and gives 20.9. Slot 4 is coded shifted up by Full
            // so that it can go below zero: with Point 0 and Full 100, the word 0032 gives -50.
            value = static_cast<float>(number * std::pow(0.1, gas.Point));
            if (slot == 4)
                value -= gas.Full;
        }
        file.write(counter, slot + 1, value, OleDate::addSeconds(header_.Dates, counter * header_.Interval));
    }
    CloseTrendFile();
    return true;
}

bool clsInterval::SetDataA0(const QString& line, bool test, bool continuation)
{
    if (duplicate_ || error_)
        return true;
    if (continuation) {
        if (test)
            return true;
        // A continuation line names no gas itself, so the slot comes from the last typed line: A2
        // gives slot 1.
        const int digit = lastLineType_.right(1).toInt();
        return writeTextSamples(line, digit - 1);
    }
    // Kept before the length check and in a test pass too, since a short line may still be
    // followed by continuation lines that need its type.
    lastLineType_ = mid(line, 3, 2);
    if (line.size() < 24)
        return true;
    const int slot = mid(line, 4, 1).toInt() - 1;
    // A type without a digit gives slot -1 and ends here. A sixth gas is an error only if it has a
    // name; otherwise its line is skipped below.
    if (slot < 0 || slot > 5 || (slot == 5 && !gases_[5].Name.isEmpty())) {
        error_ = true;
        SetSerialLog(QStringLiteral("<<< error catch in SetDataA0() >>> %1:%2")
                         .arg(SubscriptError)
                         .arg(QStringLiteral("Subscript out of range")));
        return true;
    }
    if (test || slot == 5 || gases_[static_cast<size_t>(slot)].Name.isEmpty())
        return true;
    const int code = modGasCommon::EventCodeToValue(mid(line, 5, 2));
    const auto offset = NumberText::toNumber(mid(line, 24, 4));
    // The event is placed after the samples counted so far, so lines must arrive in log order.
    // With 12 samples, a 10 second interval and offset 3 it falls 123 seconds after the start; an
    // unreadable offset counts as 0.
    const qint64 seconds = sampleCounter_[static_cast<size_t>(slot)] * header_.Interval
        + (offset ? static_cast<qint64>(std::llround(*offset)) : 0);
    AddEvents(slot, OleDate::addSeconds(header_.Dates, seconds), code, header_.Dates);
    return true;
}

// Defines gases 3 and 4 from one line. The two halves are independent: a bad number in one returns
// false, yet the other is still applied.
bool clsInterval::SetDataAC(const QString& line, bool test)
{
    if (line.size() < 69)
        return false;
    bool ok = true;
    if (isBlankOrStars(mid(line, 5, 3), 3)) {
        if (!test)
            gases_[3].Enable = false;
    } else {
        const auto full = NumberText::toNumber(mid(line, 47, 5));
        const auto step = NumberText::toNumber(mid(line, 52, 5));
        if (!full || !step) {
            ok = false;
        } else if (!test) {
            LogGasSlot& gas = gases_[3];
            gas.Enable = true;
            // The name is split over four pieces of three characters, and the first piece alone
            // decides whether the gas is present.
            gas.Name = (mid(line, 5, 3) + mid(line, 18, 3) + mid(line, 31, 3) + mid(line, 44, 3)).trimmed();
            gas.Full = static_cast<float>(*full);
            gas.Desit = static_cast<float>(*step);
            // The decimals are taken from the text of the step, because the converted number no
            // longer shows how many were written. writeTextSamples scales the readings by them.
            gas.Point = static_cast<qint16>(modGasCommon::DecimalsOf(mid(line, 52, 5)));
        }
    }
    if (isBlankOrStars(mid(line, 57, 4), 4)) {
        if (!test)
            gases_[4].Enable = false;
    } else {
        const auto full = NumberText::toNumber(mid(line, 61, 5));
        const auto step = NumberText::toNumber(mid(line, 66, 5));
        if (!full || !step) {
            ok = false;
        } else if (!test) {
            LogGasSlot& gas = gases_[4];
            gas.Enable = true;
            gas.Name = mid(line, 57, 4);
            // Full is also what writeTextSamples subtracts from the readings of this gas, so a
            // wrong value shifts all of them.
            gas.Full = static_cast<float>(*full);
            gas.Desit = static_cast<float>(*step);
            gas.Point = static_cast<qint16>(modGasCommon::DecimalsOf(mid(line, 66, 5)));
        }
    }
    return ok;
}
