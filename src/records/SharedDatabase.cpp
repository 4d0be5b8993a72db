#include "records/SharedDatabase.h"

#include "platform/LogDatabase.h"
#include "records/LogHeadRow.h"

#include <QFileInfo>

SharedDatabase::SharedDatabase() = default;
SharedDatabase::~SharedDatabase() = default;

void SharedDatabase::close()
{
    m_db.reset();
    m_path.clear();
}

LogDatabase* SharedDatabase::open(const QString& path, QString* error)
{
    if (m_db && (path != m_path || !QFileInfo(path).isFile()))
        close();
    if (!m_db) {
        m_db = LogHeadRow::openExisting(path, error);
        if (m_db)
            m_path = path;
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
