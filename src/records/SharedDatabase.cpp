/*
 * Holds one connection, opened on demand, and during a store step one transaction on it.
 * beginStep() only notes that a step is wanted; the next open() begins the transaction, and
 * commitStep() ends it and reports the step's first failure. Trend files noted through
 * placedFile() share the transaction's fate: when it does not commit, they are deleted.
 */
#include "records/SharedDatabase.h"

#include "platform/LogDatabase.h"
#include "platform/Transaction.h"
#include "records/LogHeadRow.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

SharedDatabase::SharedDatabase() = default;

SharedDatabase::~SharedDatabase()
{
    close();
}

void SharedDatabase::close()
{
    // The transaction works on m_db, so it has to end before the connection goes. Closing in
    // mid-step rolls back and leaves a failure for commitStep() to report.
    endStepTransaction(false);
    m_db.reset();
    m_path.clear();
}

LogDatabase* SharedDatabase::open(const QString& path, QString* error)
{
    if (m_db && (path != m_path || !QFileInfo(m_path).isFile())) {
        // What the step stored in a file that is still there is kept; in a
        // file that has gone it is lost, and the step must say so.
        endStepTransaction(QFileInfo(m_path).isFile());
        m_db.reset();
        m_path.clear();
    }
    if (!m_db) {
        m_db = LogHeadRow::openExisting(path, error);
        if (!m_db)
            return nullptr;
        m_path = path;
    }
    // This also runs after a reopen in mid-step: the new connection gets a transaction of its own,
    // while m_stepFailure still holds any loss from the previous one.
    if (m_stepWanted && !m_step) {
        // A database that stayed busy for the whole wait once will not be
        // free for the next log either: the rest of the step is refused at once.
        if (m_beginFailure.isEmpty()) {
            auto step = std::make_unique<Transaction>(*m_db);
            if (step->isActive())
                m_step = std::move(step);
            else
                m_beginFailure = QStringLiteral("the store step could not begin its transaction: %1")
                                     .arg(m_db->lastError());
        }
        if (!m_step) {
            qWarning().noquote() << m_beginFailure;
            if (m_stepFailure.isEmpty())
                m_stepFailure = m_beginFailure;
            if (error)
                *error = m_beginFailure;
            return nullptr;
        }
    }
    return m_db.get();
}

LogDatabase* SharedDatabase::connect(SharedDatabase* shared, const QString& path, std::unique_ptr<LogDatabase>& own,
                                     QString* error)
{
    if (shared)
        return shared->open(path, error);
    own = LogHeadRow::openExisting(path, error);
    return own.get();
}

void SharedDatabase::beginStep()
{
    // A second call during a step changes nothing, so failures and files noted so far are kept.
    if (m_stepWanted)
        return;
    m_stepWanted = true;
    m_stepFailure.clear();
    m_beginFailure.clear();
    m_placedFiles.clear();
}

bool SharedDatabase::commitStep(QString* error)
{
    if (!m_stepWanted)
        return true;
    // The result is not enough here: an earlier transaction of the step may have failed inside
    // open(). m_stepFailure covers both cases.
    endStepTransaction(true);
    m_stepWanted = false;
    const QString failure = m_stepFailure;
    m_stepFailure.clear();
    m_beginFailure.clear();
    if (failure.isEmpty())
        return true;
    if (error)
        *error = failure;
    return false;
}

void SharedDatabase::placedFile(const QString& path)
{
    // Without a running transaction the file is not noted, so no later rollback deletes it.
    if (m_step && !path.isEmpty())
        m_placedFiles << path;
}

bool SharedDatabase::endStepTransaction(bool keep)
{
    if (!m_step)
        return true;
    bool committed = false;
    QString why;
    if (keep) {
        committed = m_step->commit();
        if (!committed)
            why = QStringLiteral("the logs of the store step could not be committed: %1").arg(m_db->lastError());
    } else {
        why = QStringLiteral("the store step ended before its logs were committed");
    }
    m_step.reset(); // rolls back what was not committed
    // The rows are rolled back first, then their files go: with three files noted and a failed
    // commit, removal is tried for all three.
    if (!committed) {
        for (const QString& file : std::as_const(m_placedFiles)) {
            if (QFile::exists(file) && !QFile::remove(file))
                qWarning().noquote() << "trend file" << file << "of a log that was rolled back could not be removed";
        }
        qWarning().noquote() << why << QStringLiteral("(%1 trend files taken back)").arg(m_placedFiles.size());
        if (m_stepFailure.isEmpty())
            m_stepFailure = why;
    }
    m_placedFiles.clear();
    return committed;
}
