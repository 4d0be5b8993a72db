// Every text id named in the code's id headers is in both string tables:
// a mistyped or forgotten id would show an empty caption, line or question at
// the moment the operator needs it. The headers are read as they stand in the
// source tree, so a new name is checked the day it is written.
#include "common/MessageCatalog.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NamedId {
    QString header;
    QString name;
    int id;
};

// "constexpr int Name = 1234;" with an optional trailing comment; any other
// line that declares a constant fails the test, so nothing is skipped unseen.
std::vector<NamedId> namedIds(const QString& header)
{
    std::vector<NamedId> ids;
    QFile file(QStringLiteral(MV4820_SOURCE_DIR "/") + header);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << header.toStdString();
        return ids;
    }
    static const QRegularExpression line(QStringLiteral(R"(^\s*constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;\s*(//.*)?$)"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& text : lines) {
        if (!text.contains(QLatin1String("constexpr")))
            continue;
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch()) {
            ADD_FAILURE() << header.toStdString() << ": a constant this test cannot read: " << text.toStdString();
            continue;
        }
        ids.push_back({header, m.captured(1), m.captured(2).toInt()});
    }
    if (ids.empty())
        ADD_FAILURE() << header.toStdString() << " names no text id";
    return ids;
}

} // namespace

TEST(NamedTexts, EveryNamedIdAndEveryQuestionsTitleIsInBothStringTables)
{
    std::vector<NamedId> ids = namedIds(QStringLiteral("app/UiTexts.h"));
    for (const char* header : {"download/DownloadTexts.h", "graph/GraphTexts.h", "common/ListCsvFileTexts.h"})
        for (NamedId& n : namedIds(QString::fromLatin1(header)))
            ids.push_back(n);
    for (const auto language : {MessageCatalog::Language::Japanese, MessageCatalog::Language::English}) {
        MessageCatalog::setLanguage(language);
        for (const NamedId& n : ids) {
            EXPECT_TRUE(MessageCatalog::has(n.id))
                << n.header.toStdString() << ": " << n.name.toStdString() << " = " << n.id;
            // The download's questions and messages take their title from the next id.
            const bool titled = n.header.startsWith(QLatin1String("download/"))
                && (n.name.startsWith(QLatin1String("Ask")) || n.name.startsWith(QLatin1String("Tell")));
            if (titled) {
                EXPECT_TRUE(MessageCatalog::has(n.id + 1)) << n.name.toStdString() << "'s title " << n.id + 1;
            }
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}
