#include "download/ErrorSerialLog.h"

#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"
#include "link/SerialLog.h"
#include "platform/NoFollowFolder.h"
#include "platform/SystemReason.h"

#include <QDebug>
#include <QDir>

#include <cerrno>

namespace ErrorSerialLog {

namespace {
Kept& kept()
{
    static Kept soFar;
    return soFar;
}
} // namespace

Kept KeptSoFar()
{
    return kept();
}

QString KeptName(const QDateTime& moment)
{
    return SerialLog::fileName(QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

KeepResult KeepErrorSerialLog(const QString& folder, const QDateTime& moment, QString* told)
{
    // A run of repeated exchanges still held belongs to the log kept.
    SerialLog::endRepeats();
    const QString current = SerialLog::fileName();
    const QString keptIn = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("ErrorLogs")));
    const QString stays = QDir::toNativeSeparators(QDir(folder).filePath(current));
    const auto failed = [&](int text, const QVariantList& args) {
        if (told)
            *told = modMain::LoadResText(text, args);
        return KeepResult::Failed;
    };
    // The start folder may be shared: ErrorLogs and every entry in it are
    // reached without following a link, and the log moves as itself.
    const NoFollowFolder errorLogs = NoFollowFolder::open(folder, {QStringLiteral("ErrorLogs")}, true);
    if (!errorLogs.isOpen()) {
        const int why = errno;
        qWarning().noquote() << "Serial log: could not use" << errorLogs.error();
        if (errorLogs.status() == NoFollowFolder::Status::Linked)
            return failed(DownloadTexts::BoxErrorLogsRefused, {keptIn, stays});
        return failed(DownloadTexts::BoxErrorLogsUnusable, {keptIn, SystemReason(why), stays});
    }
    const NoFollowFolder start = NoFollowFolder::open(folder, {}, false);
    const NoFollowFolder::Entry entry = start.entry(current);
    const NoFollowFolder::Entry::Kind kind = entry.kind;
    // A log without a line (all a full disk lets the next lines leave) has
    // nothing to keep: it stays, and ErrorLogs gets no empty file.
    if (kind == NoFollowFolder::Entry::Kind::Missing || (kind == NoFollowFolder::Entry::Kind::File && entry.size == 0))
        return KeepResult::NoLog;
    if (kind == NoFollowFolder::Entry::Kind::Folder || kind == NoFollowFolder::Entry::Kind::Other) {
        qWarning().noquote() << "Serial log:" << start.filePath(current) << "is no file; it is left where it is";
        return failed(DownloadTexts::BoxSerialLogNoFile, {stays});
    }
    // A log kept earlier in the same second keeps its name; this one gets
    // the next free number, so neither replaces the other.
    const QString name = KeptName(moment);
    QString target = name;
    for (int n = 2;; ++n) {
        // Never onto an entry that is there, a dangling link included.
        if (start.rename(current, errorLogs, target, false)) {
            ++kept().count;
            kept().last = errorLogs.filePath(target);
            return KeepResult::Moved;
        }
        const int why = errno;
        if (why != EEXIST) {
            qWarning().noquote() << "Serial log: could not move" << start.filePath(current) << "to"
                                 << errorLogs.filePath(target);
            return failed(DownloadTexts::BoxErrorLogsUnusable, {keptIn, SystemReason(why), stays});
        }
        if (n > 999) {
            qWarning().noquote() << "Serial log: no free name for" << name << "; the current log stays in place";
            return KeepResult::NameTaken;
        }
        target = name.chopped(4) + QStringLiteral("_%1.log").arg(n);
    }
}

KeepResult KeepAndTell(const QString& folder, DownloadReport& report, LinkOperations& link, bool* alreadyTold)
{
    QString told;
    const KeepResult result = KeepErrorSerialLog(folder, QDateTime::currentDateTime(), &told);
    if (told.isEmpty() || (alreadyTold && *alreadyTold))
        return result;
    if (alreadyTold)
        *alreadyTold = true;
    report.AppendLogLine(told, LogBoxColor::Failure);
    link.AddLog(told);
    return result;
}

} // namespace ErrorSerialLog
