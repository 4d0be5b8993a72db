/*
 * Collects the samples of a log in a part file beside the final one and renames it into place on
 * commit. The order is begin, then writing with close and reopen as needed, then commit or
 * discard; undoCommit takes the file away again when a later step fails. A write failure is
 * remembered in m_failed until discard, so commit refuses incomplete samples.
 */
#include "records/trend/PendingTrendFile.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cstdio>

namespace {
// Each pending file has a name of its own, so two logs of one name parsed in
// one scan never write into each other's samples.
std::atomic<quint64> nextPendingId{1};
}

PendingTrendFile::~PendingTrendFile()
{
    discard();
}

QString PendingTrendFile::partPath() const
{
    return m_finalPath.isEmpty() ? QString() : m_finalPath + m_partSuffix;
}

bool PendingTrendFile::begin(const QString& finalPath)
{
    // An earlier part file still pending is removed first, while its path can still be built from
    // the old name and suffix.
    discard();
    m_committedPath.clear();
    if (finalPath.isEmpty())
        return false;
    m_finalPath = finalPath;
    m_partSuffix = QStringLiteral(".%1-%2.part").arg(QCoreApplication::applicationPid()).arg(nextPendingId++);
    m_failed = !m_writer.open(partPath(), true);
    return !m_failed;
}

bool PendingTrendFile::reopen()
{
    if (!isBegun())
        return false;
    if (m_writer.isOpen())
        return true;
    // Opened without truncation, so the samples written before the close stay.
    if (!m_writer.open(partPath(), false))
        m_failed = true;
    return !m_failed;
}

bool PendingTrendFile::close()
{
    if (!m_writer.isOpen())
        return !failed();
    m_records = m_writer.recordCount();
    if (!m_writer.close())
        m_failed = true;
    return !m_failed;
}

bool PendingTrendFile::commit(QString* error)
{
    // A log without samples has no file to place, which counts as success.
    if (!isBegun())
        return true;
    close();
    if (m_failed) {
        if (error)
            *error = QStringLiteral("the samples of %1 could not be written").arg(m_finalPath);
        // The final path is kept on failure, so a later discard or the destructor can still find
        // the part file and remove it.
        return false;
    }
    // rename() replaces the target in one step, so the trend file is never
    // seen half written.
    if (std::rename(QFile::encodeName(partPath()).constData(), QFile::encodeName(m_finalPath).constData()) != 0) {
        if (error)
            *error = QStringLiteral("the trend file %1 could not be put in place").arg(m_finalPath);
        return false;
    }
    m_committedPath = m_finalPath;
    // From here partPath() is empty; only m_committedPath still leads to the file.
    m_finalPath.clear();
    m_records = 0;
    return true;
}

void PendingTrendFile::undoCommit()
{
    if (!m_committedPath.isEmpty())
        QFile::remove(m_committedPath);
    m_committedPath.clear();
}

void PendingTrendFile::discard()
{
    if (!isBegun())
        return;
    m_writer.close();
    QFile::remove(partPath());
    m_finalPath.clear();
    m_records = 0;
    m_failed = false;
}
