/*
 * Gives the lock file its path and its text, and turns the outcome of the FileLock into a status
 * with a holder or an error. take() does the work: it writes the computer and user names as two
 * lines or, when the lock is held elsewhere, reads the other copy's lines back. isHeld(),
 * lockPath() and release() all ask the same FileLock member.
 */
#include "common/DatabaseLock.h"

#include "common/FileFailureText.h"

#include <QStringDecoder>
#include <QStringList>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// The holder's names end up in a message box; keep them short and printable.
constexpr int MaxNameLength = 64;
constexpr qint64 MaxLockFileRead = 1024;

// Drops what cannot be printed, stops at the length limit and trims last. Names pass through here
// when written and again when read, since another program may have written the file.
QString printable(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isPrint())
            out += c;
        if (out.size() >= MaxNameLength)
            break;
    }
    return out.trimmed();
}

} // namespace

QString DatabaseLock::LockPathFor(const QString& databasePath)
{
    // The ending goes whatever it is: "data.mdb" has 8 characters, keeps 4 and gives "data.LCK".
    // The qMax matters for short paths, as left() with a negative count returns the whole string.
    return databasePath.left(qMax<qsizetype>(0, databasePath.size() - 4)) + QStringLiteral(".LCK");
}

QString DatabaseLock::ComputerName()
{
    // COMPUTERNAME names the computer as the Windows program did, where set.
    const QString fromEnvironment = printable(qEnvironmentVariable("COMPUTERNAME"));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return printable(QSysInfo::machineHostName());
}

QString DatabaseLock::UserName()
{
    const QString fromEnvironment = printable(qEnvironmentVariable("USERNAME"));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) {
        const QString login = printable(QString::fromLocal8Bit(entry->pw_name));
        if (!login.isEmpty())
            return login;
    }
    return printable(qEnvironmentVariable("USER"));
}

std::optional<LockHolder> DatabaseLock::ReadHolder(const QString& lockPath)
{
    const auto content = FileLock::readContent(lockPath, MaxLockFileRead);
    if (!content)
        return std::nullopt;
    // Written as UTF-8; a file in another code page still shows its letters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*content);
    if (utf8.hasError())
        text = QString::fromLatin1(*content);
    // The lines end in CR LF; the CR left by this split is dropped by printable().
    const QStringList lines = text.split(QLatin1Char('\n'));
    LockHolder holder;
    if (!lines.isEmpty())
        holder.computer = printable(lines.at(0));
    if (lines.size() > 1)
        holder.user = printable(lines.at(1));
    return holder;
}

DatabaseLock::Result DatabaseLock::take(const QString& databasePath)
{
    const QString path = LockPathFor(databasePath);
    const QByteArray content = (ComputerName() + QStringLiteral("\r\n") + UserName() + QStringLiteral("\r\n")).toUtf8();
    Result result;
    switch (file_.acquire(path, content, &result.error)) {
    case FileLock::Outcome::Acquired:
        result.status = Status::Held;
        break;
    case FileLock::Outcome::HeldElsewhere:
        result.status = Status::HeldElsewhere;
        // An unreadable file leaves both names empty, but the status still says that the lock is
        // held elsewhere.
        result.holder = ReadHolder(path).value_or(LockHolder{});
        break;
    case FileLock::Outcome::Refused:
        result.status = Status::Refused;
        // The operator reads what stands there in their own language; a
        // system reason stays as the system gives it.
        if (const std::optional<FileFailure> entry = file_.refusedEntry())
            result.error = modMain::FileFailureClause(*entry);
        break;
    case FileLock::Outcome::Failed:
        result.status = Status::Failed;
        break;
    }
    return result;
}

bool DatabaseLock::isHeld() const
{
    return file_.isHeld();
}

QString DatabaseLock::lockPath() const
{
    return file_.path();
}

void DatabaseLock::release()
{
    file_.release(true);
}
