#include "common/DatabaseDefinitions.h"

#include "common/DatabaseCatalogue.h"
#include "common/DatabaseSchema.h"
#include "platform/LogDatabase.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isText(const QString& token)
{
    return token.startsWith(QLatin1Char('\''));
}

// Names and keywords compare without regard to case, as the engine reads
// them; texts in quotes (a DEFAULT) as they stand.
bool sameToken(const QString& a, const QString& b)
{
    if (isText(a) || isText(b))
        return a == b;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool same(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameToken(a[i], b[i]))
            return false;
    }
    return true;
}

// The tokens as the operator reads them: one space between words, none
// inside parentheses or before a comma.
QString shown(const QStringList& tokens)
{
    QString text;
    for (const QString& token : tokens) {
        const bool glued = token == QLatin1String(")") || token == QLatin1String(",") || token == QLatin1String("(")
            || text.endsWith(QLatin1Char('('));
        if (!text.isEmpty() && !glued)
            text += QLatin1Char(' ');
        text += token;
    }
    constexpr int Shown = 120;
    return text.size() > Shown ? text.left(Shown) + QStringLiteral("...") : text;
}

// A CREATE statement split at its outer parentheses: the words before them,
// the items between them (split at the commas outside inner parentheses)
// and the words after them.
struct Parts {
    QStringList head;
    std::vector<QStringList> items;
    QStringList tail;
    bool closed = false;
};

Parts split(const QStringList& tokens)
{
    Parts parts;
    qsizetype i = 0;
    while (i < tokens.size() && tokens[i] != QLatin1String("("))
        parts.head << tokens[i++];
    if (i == tokens.size())
        return parts;
    int depth = 0;
    QStringList item;
    for (++i; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (token == QLatin1String("(")) {
            ++depth;
        } else if (token == QLatin1String(")")) {
            if (depth == 0) {
                parts.items.push_back(item);
                parts.closed = true;
                ++i;
                break;
            }
            --depth;
        } else if (token == QLatin1String(",") && depth == 0) {
            parts.items.push_back(item);
            item.clear();
            continue;
        }
        item << token;
    }
    for (; i < tokens.size(); ++i)
        parts.tail << tokens[i];
    return parts;
}

void compareTable(const TableDescriptor& table, const QString& sql, QStringList& found)
{
    const Parts actual = split(DatabaseDefinitions::Tokens(sql));
    const Parts expected = split(DatabaseDefinitions::Tokens(DatabaseSchema::CreateStatement(table)));
    if (!actual.closed || !same(actual.head, expected.head)) {
        found << QStringLiteral("the table %1 made as \"%2\"").arg(table.name, shown(DatabaseDefinitions::Tokens(sql)));
        return;
    }
    // Columns are matched by name: their order changes nothing the program
    // does. A column missing is the check of the columns' to tell.
    for (const QStringList& item : actual.items) {
        qsizetype k = 0;
        while (k < qsizetype(expected.items.size())
               && (item.isEmpty() || !sameToken(item.first(), expected.items[size_t(k)].first())))
            ++k;
        if (k == qsizetype(expected.items.size())) {
            found << QStringLiteral("%1 with \"%2\", which this program does not make").arg(table.name, shown(item));
            continue;
        }
        const QStringList& own = expected.items[size_t(k)];
        if (!same(item, own))
            found
                << QStringLiteral("%1.%2 as \"%3\", not \"%4\"").arg(table.name, own.first(), shown(item), shown(own));
    }
    if (!same(actual.tail, expected.tail))
        found << QStringLiteral("%1 made with \"%2\"").arg(table.name, shown(actual.tail));
}

// The program's own index statements of the table by the index's case-folded
// name, as the engine keeps them (without IF NOT EXISTS).
QHash<QString, QStringList> ownIndexes(const TableDescriptor& table)
{
    QHash<QString, QStringList> indexes;
    for (const QString& statement : DatabaseSchema::IndexStatements(table)) {
        QStringList tokens = DatabaseDefinitions::Tokens(statement);
        if (tokens.size() > 5 && sameToken(tokens[2], QStringLiteral("IF")))
            tokens.remove(2, 3);
        if (tokens.size() > 2)
            indexes.insert(tokens[2].toCaseFolded(), tokens);
    }
    return indexes;
}

// A UNIQUE index with SeqNo among its columns can refuse no row: SeqNo is
// unique by itself. nullopt when the engine could not say.
std::optional<bool> holdsSeqNo(LogDatabase& db, const QString& index, QString* error)
{
    return db.hasRow(QStringLiteral("SELECT 1 FROM pragma_index_info(?) WHERE name = 'SeqNo' COLLATE NOCASE"), {index},
                     error);
}

} // namespace

namespace DatabaseDefinitions {

QStringList Tokens(const QString& sql)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // A quote doubled inside stands for itself; brackets have no escape.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString content;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        content += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                content += sql[j++];
            }
            i = j + 1;
            if (c == QLatin1Char('\''))
                tokens << QLatin1Char('\'') + QString(content).replace(QStringLiteral("'"), QStringLiteral("''"))
                        + QLatin1Char('\'');
            else if (LogDatabase::isPlainIdentifier(content))
                tokens << content;
            else
                tokens << QLatin1Char('"') + QString(content).replace(QStringLiteral("\""), QStringLiteral("\"\""))
                        + QLatin1Char('"');
        } else if (isWordCharacter(c)) {
            qsizetype j = i;
            while (j < n && isWordCharacter(sql[j]))
                ++j;
            tokens << sql.mid(i, j - i);
            i = j;
        } else {
            tokens << QString(c);
            ++i;
        }
    }
    return tokens;
}

std::optional<QStringList> Differences(LogDatabase& db, QString* error)
{
    const std::optional<DatabaseCatalogue::Entries> catalogue = DatabaseCatalogue::Read(db, error);
    if (!catalogue)
        return std::nullopt;
    return Differences(db, *catalogue, error);
}

std::optional<QStringList> Differences(LogDatabase& db, const DatabaseCatalogue::Entries& catalogue, QString* error)
{
    // Tables first: an index is told after the table it belongs to.
    std::vector<const DatabaseCatalogue::Entry*> objects;
    for (const DatabaseCatalogue::Entry& entry : catalogue) {
        if (entry.type == QLatin1String("table") || entry.type == QLatin1String("index"))
            objects.push_back(&entry);
    }
    std::stable_sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
        return a->type == QLatin1String("table") && b->type != QLatin1String("table");
    });
    QStringList found;
    for (const DatabaseCatalogue::Entry* object : objects) {
        const QString& type = object->type;
        const QString& name = object->name;
        const TableDescriptor* table = DatabaseSchema::Find(object->table);
        if (!table || !table->createdByProgram)
            continue;
        const QVariant& sql = object->sql;
        if (type == QLatin1String("table")) {
            compareTable(*table, sql.toString(), found);
            continue;
        }
        // An index without text is the engine's own for a UNIQUE or PRIMARY
        // KEY of the table's definition, compared with the table.
        if (sql.isNull())
            continue;
        const QStringList tokens = Tokens(sql.toString());
        const QHash<QString, QStringList> own = ownIndexes(*table);
        if (const auto mine = own.constFind(name.toCaseFolded()); mine != own.constEnd()) {
            if (!same(tokens, *mine))
                found << QStringLiteral("the index %1 as \"%2\", not \"%3\"").arg(name, shown(tokens), shown(*mine));
            continue;
        }
        if (tokens.size() < 2 || !sameToken(tokens[1], QStringLiteral("UNIQUE")))
            continue;
        const std::optional<bool> harmless = holdsSeqNo(db, name, error);
        if (!harmless)
            return std::nullopt;
        if (!*harmless)
            found << QStringLiteral("the UNIQUE index %1 (\"%2\"), which refuses rows this program stores")
                         .arg(name, shown(tokens));
    }
    return found;
}

} // namespace DatabaseDefinitions
