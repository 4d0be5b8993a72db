// The text-line entry of alarm trends ("/" + log number + type + fields, and
// run-length coded sample lines). Nothing in the program feeds it.
#include "records/trend/clsAlarm.h"
#include "records/trend/clsAlarms.h"

#include "common/DatabaseFile.h"
#include "common/GasCommon.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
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

void clsAlarm::SetSerialLog(const QString& text) const
{
    RecordSerialLog::append(text);
}

QString clsAlarm::StripControlChars(const QString& text)
{
    // The leading :: is needed because this member hides the function of the same name outside the
    // class.
    return ::StripControlChars(text, 127);
}

// Reads the start date, time and interval of the log. The result is true even for unreadable
// fields; these are signalled through error_, which makes SetDataB0 skip the samples that follow.
// A test run also sets error_ but leaves the header alone.
bool clsAlarm::SetDataBD(const QString& line, bool test)
{
    const auto day = TrendStore::lineDate(mid(line, 5, 2), mid(line, 7, 2), mid(line, 9, 2));
    const auto time = TrendStore::lineTime(mid(line, 11, 2), mid(line, 13, 2), mid(line, 15, 2));
    const auto interval = NumberText::toNumber(mid(line, 17, 4));
    const bool bad = !day || !time || !interval;
    if (bad)
        error_ = true;
    if (test)
        return true;
    // A readable day with an unreadable time is kept as the bare day, although error_ then
    // prevents the log from being named.
    if (day)
        header_.Dates = time ? OleDate::addSeconds(*day, *time) : *day;
    if (interval)
        header_.Interval = static_cast<qint32>(std::lround(*interval));
    // The name uses SerialNo and the duplicate lookup also uses UserID, which BB and BA lines fill
    // in, so those lines have to come before this one. An error left by an earlier line blocks
    // this step as well.
    if (!error_) {
        nameLog();
        // Only the two-letter prefix changes: "al05140709_X1" becomes "iv05140709_X1". The folder
        // stays the same.
        if (header_.Sampling != 0)
            header_.Names.replace(0, 2, QStringLiteral("iv"));
        modTrendFile::CreateTrendFolders(modMain::DataFolder(), header_.FolderID);
        QString why;
        // A lookup that fails counts as not stored, and a database that cannot be opened leaves
        // duplicate_ as it was.
        if (auto db = LogHeadRow::openExisting(databasePath_, &why))
            duplicate_ = TrendStore::isStored(*db, header_.Dates, header_.UserID, header_.StationID, header_.SerialNo,
                                              KindAlarmTrend, &why)
                             .value_or(false);
    }
    if (bad)
        SetSerialLog(QStringLiteral("<<< improper date in SetDataBD() >>> ") + line);
    return true;
}

// The result depends only on characters 18 to 21 being numeric, and these are not kept. Serial
// number and sampling are taken over even when that test fails.
bool clsAlarm::SetDataBB(const QString& line, bool test)
{
    if (!test) {
        header_.SerialNo = modMain::BlankToDashes(mid(line, 5, 12), modMain::SerialNoKind);
        const QString sampling = mid(line, 23, 1);
        // A missing or non-digit character leaves the earlier Sampling in place.
        if (!sampling.isEmpty() && modMain::IsDigits(sampling))
            header_.Sampling = static_cast<qint16>(sampling.toInt());
    }
    return NumberText::isNumeric(mid(line, 18, 4));
}

// Describes the fourth and fifth gas. A blank or starred name switches the slot off and counts as
// good; otherwise full scale and step must both be numbers before anything in the slot changes.
bool clsAlarm::SetDataBC(const QString& line, bool test)
{
    if (line.size() < 69)
        return false;
    bool gas4 = true;
    if (isBlankOrStars(mid(line, 5, 3), 3)) {
        if (!test)
            gases_[3].Enable = false;
    } else {
        const auto full = NumberText::toNumber(mid(line, 47, 5));
        const auto step = NumberText::toNumber(mid(line, 52, 5));
        // An unreadable fourth gas does not end the method: the fifth is still read and stored,
        // and the failure is returned at the end.
        gas4 = full && step;
        if (gas4 && !test) {
            LogGasSlot& g = gases_[3];
            g.Enable = true;
            // The name is spread over four pieces of three characters, 13 apart, at positions 5,
            // 18, 31 and 44. The blank test above looks at the first piece only.
            g.Name = (mid(line, 5, 3) + mid(line, 18, 3) + mid(line, 31, 3) + mid(line, 44, 3)).trimmed();
            g.Full = static_cast<float>(*full);
            g.Desit = static_cast<float>(*step);
            // Point is worked out from the step's text, because the converted number no longer
            // shows trailing zeros.
            g.Point = static_cast<qint16>(modGasCommon::DecimalsOf(mid(line, 52, 5)));
        }
    }
    if (isBlankOrStars(mid(line, 57, 4), 4)) {
        if (!test)
            gases_[4].Enable = false;
        return gas4;
    }
    const auto full = NumberText::toNumber(mid(line, 61, 5));
    const auto step = NumberText::toNumber(mid(line, 66, 5));
    if (!full || !step)
        return false;
    if (!test) {
        LogGasSlot& g = gases_[4];
        g.Enable = true;
        g.Name = mid(line, 57, 4);
        g.Full = static_cast<float>(*full);
        g.Desit = static_cast<float>(*step);
        g.Point = static_cast<qint16>(modGasCommon::DecimalsOf(mid(line, 66, 5)));
    }
    return gas4;
}

// Reads two ten-character halves, at positions 5 and 15, into slots 2 and 3. A digit at the
// seventh character marks a described gas, three blanks in the name clear the slot, and anything
// else makes the half fail.
bool clsAlarm::SetData96(const QString& line, bool test)
{
    const auto half = [&](int slot, int at) {
        const QString digit = mid(line, at + 6, 1);
        if (!digit.isEmpty() && modMain::IsDigits(digit)) {
            if (!test) {
                LogGasSlot& g = gases_[static_cast<size_t>(slot)];
                g.Name = mid(line, at, 3);
                g.Full = modGasCommon::TextToValue(mid(line, at + 3, 4));
                g.Desit = modGasCommon::TextToValue(mid(line, at + 7, 3) + digit);
            }
            return true;
        }
        if (mid(line, at, 3) == QLatin1String("   ")) {
            if (!test) {
                LogGasSlot& g = gases_[static_cast<size_t>(slot)];
                g.Name.clear();
                g.Full = NoData;
                g.Desit = NoData;
            }
            return true;
        }
        return false;
    };
    // Both halves are run before the results are combined, so a bad first half does not keep the
    // second from being stored.
    const bool first = half(2, 5);
    const bool second = half(3, 15);
    return second ? first : false;
}

bool clsAlarm::SetDataXX(const QString& line, bool test)
{
    if (line.size() < 14)
        return false;
    const auto n = NumberText::toNumber(mid(line, 11, 4));
    // The number must be whole and within 1 to 720, since it becomes a row index: 1 is row 0, 720
    // is row 719, and 12.5 is refused.
    if (!n || *n < 1 || *n > Rows || *n != std::floor(*n))
        return false;
    if (!test) {
        Sample& s = writableRow(static_cast<int>(*n) - 1);
        s.DateTimes = OleDate::addSeconds(header_.Dates, (static_cast<qint64>(*n) - 181) * header_.Interval);
        for (int g = 0; g < 5; ++g)
            s.Values[static_cast<size_t>(g)] = NoData;
    }
    return true;
}

// Decodes one run-length line into four-digit hex words and writes them as the next records of one
// gas. Failures set error_ and go to the serial log, yet the result is still true; SetDataB0 then
// ignores later lines.
bool clsAlarm::writeTextSamples(const QString& line, int slot)
{
    const auto failWith = [&](int number, const QString& description) {
        error_ = true;
        SetSerialLog(QStringLiteral("<<< error catch in SetDataB0() >>> %1:%2").arg(number).arg(description));
        return true;
    };
    // A line type that does not end in a digit arrives as -1, which would index outside the
    // arrays.
    if (slot < 0 || slot > 5)
        return failWith(SubscriptError, QStringLiteral("Subscript out of range"));
    // Only the first line begins the file. Later ones reopen it, because beginning it again would
    // empty it of the records written so far.
    const bool open = pending_.isBegun() ? pending_.reopen() : OpenTrendFile();
    if (!open)
        return failWith(FileAccessError, QStringLiteral("Path/File access error"));
    const QString digits = modRunLength::DecodeRunLength(line);
    const LogGasSlot& gas = gases_[static_cast<size_t>(slot)];
    int& counter = sampleCounter_[static_cast<size_t>(slot)];
    // Fewer than four digits left over at the end are dropped.
    for (qsizetype i = 0; i + 4 <= digits.size(); i += 4) {
        const QString word = digits.mid(i, 4);
        bool ok = false;
        const uint number = word.toUInt(&ok, 16);
        if (!ok) {
            CloseTrendFile();
            return failWith(TypeMismatch, QStringLiteral("Type mismatch"));
        }
        // Counted before the sixth slot is skipped: its samples advance their counter but are not
        // written.
        ++counter;
        if (slot == 5)
            continue;
        float v = NoData;
        if (word == QLatin1String("FEFE"))
            v = -118.0f;
        else if (word != QLatin1String("FFFF") && !gas.Name.isEmpty()) {
            // The word 00D1 is 209, which with one decimal gives 20.9. In the fifth slot a full
            // scale of 25 turns that into -4.1; the two marker values are not shifted.
            v = static_cast<float>(number * std::pow(0.1, gas.Point));
            if (slot == 4)
                v -= gases_[4].Full;
        }
        // Record 361 falls on Dates itself; with an interval of 10 seconds, record 1 is 3600
        // seconds earlier.
        const double date = OleDate::addSeconds(header_.Dates, qint64(counter - 361) * header_.Interval);
        if (header_.Sampling != 2)
            pending_.writer().write(counter, slot + 1, v, date);
        else if (counter >= 361 && counter <= 540)
            pending_.writer().write(counter - 360, slot + 1, v, date);
    }
    CloseTrendFile();
    return true;
}

// A line with its own type only announces the gas, and the lines after it bring the samples. The
// digit of the type gives the slot, so lines following "B3" go to slot 2.
bool clsAlarm::SetDataB0(const QString& line, bool test, bool continuation)
{
    if (duplicate_ || error_)
        return true;
    if (!continuation) {
        lastLineType_ = mid(line, 3, 2);
        return true;
    }
    if (test)
        return true;
    return writeTextSamples(line, lastLineType_.right(1).toInt() - 1);
}

// Routes a text line to the record of its log number. A line starting with "/" names log and type;
// one without it continues the last line, so the order of lines matters. Types not handled here
// are accepted without effect, though the record is still made.
bool clsAlarms::SetDatas(const QString& text, bool test)
{
    QString line = StripControlChars(text, 127);
    QString logNo = lastLogNo_;
    QString type = lastType_;
    bool continuation = true;
    if (line.startsWith(QLatin1Char('/'))) {
        // The slash is taken off first, so the field positions and minimum lengths below count
        // from the character after it.
        line = line.mid(1);
        logNo = mid(line, 1, 2);
        type = mid(line, 3, 2);
        continuation = false;
    }
    const QString& key = textLogKey(logNo);
    clsAlarm* record = Item(key);
    if (!record)
        record = append(key, 0);

    bool result = false;
    if (type == QLatin1String("BD")) {
        if (line.size() >= 23) {
            result = record->SetDataBD(line, test);
            if (Globals::TestMode && !test && !record->Duplicate())
                setMessageString(modMain::LoadResText(2001, {record->GasBaseInfo(BaseInfoIndex::Names)}));
        }
    } else if (type.size() == 2 && type.at(0) == QLatin1Char('B') && type.at(1) >= QLatin1Char('1')
               && type.at(1) <= QLatin1Char('6')) {
        result = record->SetDataB0(line, test, continuation);
        if (Globals::TestMode && record->Error())
            setMessageString(QStringLiteral("<<< error catch in SetDataB0() >>>"));
    } else if (type == QLatin1String("BC")) {
        result = line.size() >= 24 && record->SetDataBC(line, test);
    } else if (type == QLatin1String("BB")) {
        result = line.size() >= 16 && record->SetDataBB(line, test);
    } else if (type == QLatin1String("BA")) {
        if (line.size() >= 24) {
            if (!test)
                record->setGasBaseInfo(BaseInfoIndex::UserID, mid(line, 5, 10));
            result = true;
        }
    } else {
        result = true;
    }
    if (test && !result)
        appendFailLine(line);
    // Remembered even after a failed line, so that its continuation lines still reach the same
    // record.
    lastLogNo_ = logNo;
    lastType_ = type;
    return result;
}
