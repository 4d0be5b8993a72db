#include "common/DatabaseCatalogue.h"

#include "platform/LogDatabase.h"

namespace DatabaseCatalogue {

std::optional<Entries> Read(LogDatabase& db, QString* error)
{
    auto rows =
        db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"), {}, error);
    if (!rows)
        return std::nullopt;
    Entries entries;
    while (rows->next())
        entries.push_back(
            {rows->value(0).toString(), rows->value(1).toString(), rows->value(2).toString(), rows->value(3)});
    return entries;
}

} // namespace DatabaseCatalogue
