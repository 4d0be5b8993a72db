#pragma once
// The time texts the download lines carry: the present moment as the
// system's general date (~1) and a time taken as "hh:mm:ss" (~2); and the
// lines that say why nothing can be stored in a folder.
#include "logbook/LogKind.h"
#include "platform/FileFailure.h"

#include <QVariantList>

#include <QDateTime>
#include <QString>

#include <optional>

struct ReplyRefusal;
struct StoredLogKey;

namespace StepTexts {
QString Now();
QString Elapsed(const QDateTime& since);
// "The folder ... cannot be written": the folder as the operator knows it.
QString UnwritableFolder(const QString& folder);
// The data, year or month folder of the trend files that is a link or no
// folder: never followed, so nothing is stored in it.
QString RefusedFolder(const QString& folder);
// Why the memory image `image` could not be imported: no file under its name
// (a FIFO, a device, a folder), or the reader's `why`.
QString ImageNotImported(const QString& image, const FileFailure& why);
// Why a trend file could not be stored, and what to do before the next
// download.
QString TrendFileNotStored(const FileFailure& why);
// A stored log as the Data page shows it, for a line's first three
// arguments: its kind, its start, and the serial number it was stored under.
QVariantList StoredLogNaming(const StoredLogKey& key);
// A stored log as the Data page's list names it, for a line's first three
// arguments: its name and date as the list shows them (`name`, `date`:
// ListedLog), its kind in the operator's language (KindName) and the serial
// number it was stored under.
QVariantList ListedLogNaming(const QString& name, std::optional<double> date, const StoredLogKey& key);
// The same as the Data page's list shows it, for the line of where the logs
// are: "name (date)".
QString ListedLog(const QString& name, std::optional<double> date);
// Why the instrument's information could not be read, for the log box and
// the serial log: a text the instrument's answers cannot carry is named with
// what to change on the instrument; any other refusal names the answer.
// Empty for no refusal.
QString InstrumentRefusal(const ReplyRefusal& refusal);
// The kind's name as the Data page gives it, in the operator's language:
// where a text names the rows of a log, never its table, nor a name of the
// program's own ("BumpTest").
QString KindName(LogKind kind);
// Why a trend file (`file`) could not be read, as the system answered: for
// a text that names the file already, its reason alone ("it is a symbolic
// link", the system's words); a folder on its way named with its own.
QString TrendFileUnreadReason(const FileFailure& failure, const QString& file);
} // namespace StepTexts
