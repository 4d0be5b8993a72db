// Every entry number that the code loads by a literal number exists in both
// string tables: a missing one would only show up as an empty message at run
// time. Numbers passed through named constants are not seen here.
#include "common/MessageCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Entry number -> the places ("file:line") that load it.
using LoadedIds = QMap<int, QStringList>;

// The fixtures macro is a string literal joined to "/../.." at compile time, and cleanPath folds
// the two steps up as text without asking the disk.
QString sourceRoot()
{
    return QDir::cleanPath(QStringLiteral(MV4820_FIXTURES "/../.."));
}

LoadedIds literalLoads(const QString& root)
{
    // Only digits right after the bracket count: LoadResText(300, args) yields 300, a call that
    // starts with a name yields nothing. The \s* also spans line breaks, so a number put on the
    // following line is still found.
    static const QRegularExpression call(QStringLiteral("LoadResText\\(\\s*([0-9]+)"));
    LoadedIds ids;
    QDirIterator files(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const int line = static_cast<int>(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
            bool ok = false;
            const int id = match.captured(1).toInt(&ok);
            // Digits that overflow an int make toInt return 0 with ok false. Filing them under -1
            // keeps them apart from a real 0 and keeps their place in the report.
            ids[ok ? id : -1] << QStringLiteral("%1:%2").arg(QDir(root).relativeFilePath(path)).arg(line);
        }
    }
    return ids;
}

// The language is shared by the whole process. Putting it back in the destructor also covers an
// early return from the test.
class LanguageRestorer {
public:
    LanguageRestorer() : saved_(MessageCatalog::language()) {}
    ~LanguageRestorer() { MessageCatalog::setLanguage(saved_); }

private:
    MessageCatalog::Language saved_;
};

TEST(LoadedIds, EveryLiteralNumberTheCodeLoadsIsInBothTables)
{
    const QString root = sourceRoot();
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/src/common/MessageCatalog.h"))) << root.toStdString();
    const LoadedIds ids = literalLoads(root);
    // With nothing found, the loops below would pass without having checked a number.
    ASSERT_FALSE(ids.isEmpty());

    LanguageRestorer restore;
    // The table texts are shared too, so a small table set by another test must not be the one
    // searched here.
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        MessageCatalog::setTableText(language, {}); // the built-in tables
    const struct {
        MessageCatalog::Language language;
        const char* name;
    } tables[] = {{MessageCatalog::Language::English, "English"}, {MessageCatalog::Language::Japanese, "Japanese"}};
    for (const auto& table : tables) {
        // has() answers for the language in force, so the switch must come before the lookups.
        MessageCatalog::setLanguage(table.language);
        QStringList missing;
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            if (!MessageCatalog::has(it.key()))
                missing << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value().join(QStringLiteral(", ")));
        }
        EXPECT_TRUE(missing.isEmpty()) << table.name << " table lacks: " << missing.join("; ").toStdString();
    }
}

} // namespace
