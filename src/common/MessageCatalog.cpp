/*
 * Looks up texts by number in one of two tables, English or Japanese, and fills in their markers.
 * A lookup works on one shared state under its mutex: it parses the table when that is first
 * needed, copies the entry out and expands the copy after the lock is released. A parsed table
 * stays in memory until setTableText drops it.
 */
#include "common/MessageCatalog.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <optional>

namespace {

using Table = QHash<int, QString>;

// The mutex guards all the other members; functions whose names end in Locked expect the caller to
// hold it.
struct CatalogState {
    QMutex mutex;
    // Empty until setLanguage or the first call that needs the chosen language.
    std::optional<MessageCatalog::Language> language;
    // Indexed by slotOf, like overrideText. An empty slot is filled at the next lookup, so a
    // change of text only has to reset it.
    std::optional<Table> tables[2];
    QString overrideText[2];
    QSet<int> reportedMissing;
};

CatalogState& state()
{
    static CatalogState instance;
    return instance;
}

int slotOf(MessageCatalog::Language language)
{
    return language == MessageCatalog::Language::Japanese ? 1 : 0;
}

QString resourcePath(MessageCatalog::Language language)
{
    return language == MessageCatalog::Language::Japanese ? QStringLiteral(":/strings/strings_ja.tsv")
                                                          : QStringLiteral(":/strings/strings_en.tsv");
}

// A line without a number from 1 to 65535 before its first tab is logged and skipped, and the rest
// of the table still loads.
Table parseTable(const QString& text, const QString& origin)
{
    Table table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A byte order mark left in place would hide a leading "#" or spoil the first number.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = tab > 0 ? line.left(tab).trimmed().toInt(&ok) : 0;
        if (!ok || id <= 0 || id > 65535) {
            qWarning("String table %s: line %lld is not \"number<TAB>text\"", qUtf8Printable(origin),
                     static_cast<long long>(i + 1));
            continue;
        }
        if (table.contains(id))
            qWarning("String table %s: entry %d appears twice; the later line wins", qUtf8Printable(origin), id);
        // Only the first tab separates: later tabs and blanks at either end stay part of the text.
        table.insert(id, line.mid(tab + 1));
    }
    return table;
}

Table loadBuiltIn(MessageCatalog::Language language)
{
    const QString path = resourcePath(language);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("String table %s cannot be read", qUtf8Printable(path));
        return {};
    }
    return parseTable(QString::fromUtf8(file.readAll()), path);
}

MessageCatalog::Language chosenLanguageLocked(CatalogState& s)
{
    if (!s.language)
        s.language = MessageCatalog::languageForUiLanguages(QLocale::system().uiLanguages());
    return *s.language;
}

// The reference is good only while the lock is held, since setTableText may drop the table. A
// built-in table that cannot be read is kept as an empty one and not tried again at each lookup.
const Table& tableLocked(CatalogState& s, MessageCatalog::Language language)
{
    std::optional<Table>& table = s.tables[slotOf(language)];
    if (!table) {
        const QString& text = s.overrideText[slotOf(language)];
        table = text.isEmpty() ? loadBuiltIn(language) : parseTable(text, QStringLiteral("(replaced)"));
    }
    return *table;
}

} // namespace

namespace MessageCatalog {

void setLanguage(Language language)
{
    CatalogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.language = language;
    // Cleared so that numbers missing under the new language are logged again.
    s.reportedMissing.clear();
}

Language language()
{
    CatalogState& s = state();
    QMutexLocker lock(&s.mutex);
    return chosenLanguageLocked(s);
}

bool has(int id)
{
    CatalogState& s = state();
    QMutexLocker lock(&s.mutex);
    return tableLocked(s, chosenLanguageLocked(s)).contains(id);
}

Language languageForUiLanguages(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return Language::English;
    // Only the first, preferred language counts: "ja-JP" gives Japanese, but "en-US" followed by
    // "ja" gives English. The separator is checked so that a longer code beginning with "ja" does
    // not match.
    const QString primary = uiLanguages.first().toLower();
    return primary == QLatin1String("ja") || primary.startsWith(QLatin1String("ja-"))
            || primary.startsWith(QLatin1String("ja_"))
        ? Language::Japanese
        : Language::English;
}

// One pass from left to right: "a~1~cb~" with the argument 5 gives "a5", CR LF and "b".
QString expand(const QString& text, const QVariantList& args)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('~')) {
            out.append(ch);
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone "~" at the end is dropped
        const QChar marker = text.at(++i);
        const QChar upper = marker.toUpper();
        if (upper == QLatin1Char('C')) {
            out.append(QLatin1String("\r\n"));
        } else if (upper == QLatin1Char('T')) {
            out.append(QLatin1Char('\t'));
        } else if (marker >= QLatin1Char('0') && marker <= QLatin1Char('9')) {
            // One digit is read, so "~12" is the first argument followed by "2"; "~0" gives index
            // -1 and inserts nothing.
            const int index = marker.unicode() - '0' - 1;
            if (index >= 0 && index < args.size())
                out.append(args.at(index).toString());
        }
        // any other marker character is dropped together with the "~"
    }
    return out;
}

void setTableText(Language language, const QString& tableText)
{
    CatalogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.overrideText[slotOf(language)] = tableText;
    s.tables[slotOf(language)].reset();
    s.reportedMissing.clear();
}

QString textIn(Language language, int id, const QVariantList& args)
{
    CatalogState& s = state();
    QString text;
    {
        // The lock ends with this block, so converting and inserting the arguments does not hold
        // up other threads.
        QMutexLocker lock(&s.mutex);
        const Table& table = tableLocked(s, language);
        const auto found = table.constFind(id);
        if (found == table.constEnd()) {
            if (!s.reportedMissing.contains(id)) {
                s.reportedMissing.insert(id);
                qWarning("String table (%s) has no entry %d", language == Language::Japanese ? "Japanese" : "English",
                         id);
            }
            return {};
        }
        text = *found;
    }
    return expand(text, args);
}

} // namespace MessageCatalog

namespace modMain {

QString LoadResText(int id, const QVariantList& args)
{
    // language() has released the mutex before textIn locks it; QMutex is not recursive, so the
    // two must not nest.
    return MessageCatalog::textIn(MessageCatalog::language(), id, args);
}

} // namespace modMain
