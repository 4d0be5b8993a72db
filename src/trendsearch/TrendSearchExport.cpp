/*
 * Builds the text of an alarm trend export, proposes a file name and writes text or bitmap to
 * disk. The chosen filter number decides the separator and whether the unit gets a field of its
 * own. Both writers end in the same commit step on a QSaveFile, so a file already at the path is
 * replaced only once all bytes are written. Failures travel back as a log text and a FileFailure,
 * from which FailureMessage makes the operator's message.
 */
#include "trendsearch/TrendSearchExport.h"

#include "app/ExportFailure.h"
#include "app/UiTexts.h"
#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "logbook/LogRecordFields.h"
#include "records/trend/RawExport.h"
#include "records/trend/clsAlarm.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSaveFile>

namespace TrendSearchExport {

namespace {

using namespace UiTexts;

const QString LineEnd = QStringLiteral("\r\n");

QString text(int id)
{
    return modMain::LoadResText(id);
}

// A warning or alarm point of gas 0: "-----" for a disabled gas, a number
// followed by a blank and the unit.
QString pointCell(const clsAlarm& record, int field)
{
    using namespace GasInfoIndex;
    if (!record.GasListInfo(0, Enable).toBool())
        return QStringLiteral("-----");
    QString cell =
        modGasCommon::ValueText(record.GasListInfo(0, field).toFloat(), record.GasListInfo(0, Point).toInt());
    // Only a number gets the unit; any other text from ValueText stays as it is.
    if (NumberText::isNumeric(cell))
        cell += QLatin1Char(' ') + record.GasListInfo(0, Unit).toString();
    return cell;
}

bool fail(const QString& path, const QString& why, QString* error)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, why);
    return false;
}

// The file at fault: the operator reads why in their words, the log the
// same in English (the path included).
bool failWithFile(FileFailure why, QString* error, FileFailure* failure)
{
    // The log text has to be taken before why is moved from below. Either pointer may be null.
    if (error)
        *error = why.logText();
    if (failure)
        *failure = std::move(why);
    return false;
}

bool commit(QSaveFile& file, const QByteArray& bytes, QString* error, FileFailure* failure)
{
    FileFailure why;
    if (!ExportFailure::open(file, QIODevice::WriteOnly, &why))
        return failWithFile(std::move(why), error, failure);
    // After a failed write the commit is skipped, and QSaveFile then discards its temporary file
    // and leaves the old one in place.
    if (!ExportFailure::write(file, bytes, &why) || !ExportFailure::commit(file, &why))
        return failWithFile(std::move(why), error, failure);
    return true;
}

} // namespace

QString SeparatorFor(int filterIndex)
{
    return filterIndex == TabCsv ? QStringLiteral("\t") : QStringLiteral(",");
}

bool UnitInOwnField(int filterIndex)
{
    // Relies on the order of the filter numbers: every filter numbered after CommaText gets the
    // separate unit field, so a new or renumbered filter is affected by its place.
    return filterIndex > CommaText;
}

QString MakeExportText(const clsAlarm& record, const QString& separator, int filterIndex)
{
    using namespace BaseInfoIndex;
    const QString& s = separator;
    // Empty when the unit shares the value's field, so it can be appended to each row without a
    // further test.
    const QString unitField = UnitInOwnField(filterIndex) ? s : QString();
    const QString caption = modGasCommon::GasCaption(record, 0);
    const auto base = [&record](int index) { return record.GasBaseInfo(index).toString(); };
    const auto line = [&s](const QStringList& fields) { return fields.join(s) + LineEnd; };

    QString out;
    out += QStringLiteral("MV-4820 Data Sample (Alarm Trend)") + LineEnd;
    out += line({text(TextProperty), text(TextValue)});
    out += line({text(TextName), base(Names)});
    out += line({text(TextAlarmDate), RawExport::exportDateText(record.GasBaseInfo(Dates).toDouble())});
    out += line({text(TextSerialNo), base(SerialNo)});
    out += line({text(TextStationId), base(StationID)});
    out += line({text(TextUserId), base(UserID)});
    out += line({text(TextDataCount), QString::number(record.DataCount())});
    out += line({text(TextInterval), QString::number(record.GasBaseInfo(Interval).toLongLong())});
    out += line({text(TextGasFullScale), text(TextWarning), text(TextAlarm)});
    out += line({caption, pointCell(record, GasInfoIndex::Warning), pointCell(record, GasInfoIndex::Alarm), QString()});
    out += LineEnd;
    out += line({text(TextNo), text(TextDateTime), caption});

    using namespace GasInfoIndex;
    const float fullScale = record.GasListInfo(0, Full).toFloat();
    const int decimals = record.GasListInfo(0, Point).toInt();
    const float ratio = record.GasListInfo(0, Ratio).toFloat();
    const QString unit = record.GasListInfo(0, Unit).toString();
    for (int i = 0; i < record.DataCount(); ++i) {
        const float value = record.value(0, i);
        const QString cell = modGasCommon::OverText(modGasCommon::ValueText(value, decimals), fullScale);
        // The separator before the unit is written even when no unit follows, so rows with and
        // without a number have the same count of fields.
        out += QString::number(i + 1) + s + RawExport::exportDateText(record.DateTimes(i)) + s + cell + unitField;
        // OverText may have put a text in place of the value, and such a cell takes no unit.
        if (NumberText::isNumeric(cell))
            out += modGasCommon::UnitSuffix(SpecialValue::UnitLel, ratio, value, fullScale, QString(), unit);
        out += LineEnd;
    }
    return out;
}

QString ProposedName(const QString& exportPath, const QString& startFolder, bool bitmap)
{
    const QString extension = bitmap ? QStringLiteral("bmp") : QStringLiteral("csv");
    if (exportPath.isEmpty()) {
        // "C:/data" and "C:/" both work: they give "C:/data/Sample.csv" and "C:/Sample.csv".
        const bool separated = startFolder.endsWith(QLatin1Char('/'));
        return startFolder + (separated ? QString() : QStringLiteral("/")) + QStringLiteral("Sample.") + extension;
    }
    // Case is ignored, so "trend.CSV" is kept as typed.
    if (exportPath.right(3).toUpper() == extension.toUpper())
        return exportPath;
    // Exchanges the last three characters, "trend.bmp" becoming "trend.csv"; the path must
    // therefore end in a three-letter extension.
    return exportPath.left(exportPath.size() - 3) + extension;
}

bool WriteText(const QString& path, const QString& text, QString* error, FileFailure* failure)
{
    QSaveFile file(path);
    // Adds one more line end after the text. The bytes are UTF-8 without a byte order mark.
    return commit(file, (text + LineEnd).toUtf8(), error, failure);
}

bool WriteBitmap(const QString& path, const QImage& image, QString* error, FileFailure* failure)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The bitmap is made in memory first, so an image that cannot be encoded never touches the
    // file. This failure sets only error, not failure.
    if (image.isNull() || !image.save(&buffer, "BMP"))
        return fail(path, QStringLiteral("the graph could not be made into a bitmap"), error);
    QSaveFile file(path);
    return commit(file, bytes, error, failure);
}

QString FailureMessage(const QString& path, const FileFailure& failure)
{
    // No file was at fault, as when the bitmap could not be made, so the general message with the
    // path is used.
    if (!failure.failed())
        return modMain::LoadResText(MsgExportFailed, {QDir::toNativeSeparators(path)});
    return ExportFailure::message(path, failure);
}

} // namespace TrendSearchExport
