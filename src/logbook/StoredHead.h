#pragma once
// The Log_Head row of a stored log as it is read back, every column typed:
// nullopt where the file holds a Null or a value that reads as nothing of the
// column's kind (platform/RowValues). The pages make their own texts of what
// is missing (LogQueries::Head); the records take the values they have always
// taken in its place (HeadFields).
#include <QString>

#include <array>
#include <optional>

class LogDatabase;

struct StoredGas {
    std::optional<QString> name;
    std::optional<QString> unit;
    std::optional<float> full;
    std::optional<float> desit;
    std::optional<qint64> point;
    std::optional<bool> enable;
    std::optional<float> avr;
    std::optional<float> max;
    std::optional<float> min;
    std::optional<double> maxDate;
    std::optional<double> minDate;
    std::optional<float> warning;
    std::optional<float> alarm;
    std::optional<float> stel;
    std::optional<float> twa;
    std::optional<float> ratio;
};

struct StoredHead {
    std::optional<qint64> seqNo;
    std::optional<qint64> types;
    std::optional<QString> names;
    std::optional<double> dates;
    std::optional<double> last;
    // Identity and month folder as stored.
    std::optional<QString> userID;
    std::optional<QString> stationID;
    std::optional<QString> serialNo;
    std::optional<QString> folderID;
    std::optional<qint64> interval;
    std::optional<qint64> sampling;
    std::optional<qint64> dcount;
    std::optional<qint64> lunchBreak;
    // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi.
    std::array<std::optional<qint64>, 6> ranges;
    std::array<StoredGas, 5> gases;
};

namespace StoredHeads {

// The head row numbered `seqNo`: nullopt when the statement failed (the
// reason in *error), an answer without a head when no log has that number.
std::optional<std::optional<StoredHead>> Read(LogDatabase& database, qint64 seqNo, QString* error = nullptr);
// The same from the existing database at `path`, opened for this read
// (modMain::OpenExistingDatabase); nullopt also when it cannot be opened.
std::optional<std::optional<StoredHead>> ReadFrom(const QString& path, qint64 seqNo, QString* error = nullptr);

} // namespace StoredHeads
