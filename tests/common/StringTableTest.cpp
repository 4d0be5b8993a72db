// Checks of the built-in string tables themselves: a broken line, a stray marker or a
// translation that lost an inserted value would only show up as a wrong message at
// run time, so the tables are checked as data here.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace {

// The trend search window's label exists in the Japanese table only.
constexpr int JapaneseOnlyId = 9100;
constexpr int LanguageTagId = 101;

struct StringTable {
    bool opened = false;
    QMap<int, QString> texts;
    QStringList problems; // "line N: why", one per bad line
};

StringTable parseTable(const QString& resourcePath)
{
    StringTable table;
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    table.opened = true;

    const QByteArray raw = file.readAll();
    const QString content = QString::fromUtf8(raw);
    if (content.contains(QChar::ReplacementCharacter))
        table.problems << QStringLiteral("file is not valid UTF-8");

    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (line.isEmpty() && i == lines.size() - 1)
            continue; // after the final newline
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.contains(QLatin1Char('\r'))) {
            table.problems << where + QStringLiteral("carriage return");
            continue;
        }
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) {
            table.problems << where + QStringLiteral("no id<TAB>text: ") + line;
            continue;
        }
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (!ok || id <= 0 || id > 32767) {
            table.problems << where + QStringLiteral("bad id: ") + line.left(tab);
            continue;
        }
        const QString text = line.mid(tab + 1);
        if (text.contains(QLatin1Char('\t'))) {
            table.problems << where + QStringLiteral("tab inside the text of %1").arg(id);
            continue;
        }
        if (table.texts.contains(id)) {
            table.problems << where + QStringLiteral("duplicate id %1").arg(id);
            continue;
        }
        table.texts.insert(id, text);
    }
    return table;
}

const StringTable& english()
{
    static const StringTable table = parseTable(QStringLiteral(":/strings/strings_en.tsv"));
    return table;
}

const StringTable& japanese()
{
    static const StringTable table = parseTable(QStringLiteral(":/strings/strings_ja.tsv"));
    return table;
}

// Markers the loader understands: ~c/~C, ~t/~T and ~1..~4.
QStringList badMarkers(const QMap<int, QString>& texts)
{
    static const QString allowed = QStringLiteral("cCtT1234");
    QStringList bad;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QString& text = it.value();
        for (qsizetype p = text.indexOf(QLatin1Char('~')); p >= 0; p = text.indexOf(QLatin1Char('~'), p + 2)) {
            if (p + 1 >= text.size() || !allowed.contains(text.at(p + 1))) {
                bad << QStringLiteral("%1: %2").arg(it.key()).arg(text);
                break;
            }
        }
    }
    return bad;
}

QSet<QChar> digitMarkers(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("~([1-4])"));
    QSet<QChar> digits;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        digits.insert(it.next().captured(1).at(0));
    return digits;
}

} // namespace

TEST(StringTable, BothTablesOpenAndEveryLineParses)
{
    for (const StringTable* table : {&english(), &japanese()}) {
        ASSERT_TRUE(table->opened);
        EXPECT_TRUE(table->problems.isEmpty()) << table->problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(table->texts.isEmpty());
    }
}

TEST(StringTable, LanguageTags)
{
    EXPECT_EQ(english().texts.value(LanguageTagId), QStringLiteral("EN"));
    EXPECT_EQ(japanese().texts.value(LanguageTagId), QStringLiteral("JP"));
}

TEST(StringTable, SameIdsInBothLanguagesExceptTheJapaneseOnlyLabel)
{
    QSet<int> en(english().texts.keyBegin(), english().texts.keyEnd());
    QSet<int> ja(japanese().texts.keyBegin(), japanese().texts.keyEnd());
    EXPECT_FALSE(en.contains(JapaneseOnlyId));
    EXPECT_TRUE(ja.contains(JapaneseOnlyId));
    ja.remove(JapaneseOnlyId);

    QStringList onlyEn, onlyJa;
    for (int id : en - ja)
        onlyEn << QString::number(id);
    for (int id : ja - en)
        onlyJa << QString::number(id);
    EXPECT_TRUE(onlyEn.isEmpty()) << "English only: " << onlyEn.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(onlyJa.isEmpty()) << "Japanese only: " << onlyJa.join(QLatin1Char(' ')).toStdString();
}

TEST(StringTable, EveryMarkerIsOneTheLoaderKnows)
{
    for (const StringTable* table : {&english(), &japanese()}) {
        const QStringList bad = badMarkers(table->texts);
        EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(StringTable, TranslationsInsertTheSameValues)
{
    QStringList mismatched;
    const auto& en = english().texts;
    for (auto it = en.cbegin(); it != en.cend(); ++it) {
        const auto ja = japanese().texts.constFind(it.key());
        if (ja == japanese().texts.cend())
            continue; // reported by the id comparison
        if (digitMarkers(it.value()) != digitMarkers(ja.value()))
            mismatched << QStringLiteral("%1: \"%2\" / \"%3\"").arg(it.key()).arg(it.value(), ja.value());
    }
    EXPECT_TRUE(mismatched.isEmpty()) << mismatched.join(QLatin1Char('\n')).toStdString();
}

// Grid headings and file-dialog filters are split at "|": a translation with another
// number of fields shifts every column or pairs a description with the wrong pattern.
TEST(StringTable, SplitTextsKeepTheirFieldCount)
{
    QStringList mismatched;
    const auto& en = english().texts;
    for (auto it = en.cbegin(); it != en.cend(); ++it) {
        const QString ja = japanese().texts.value(it.key());
        if (it.value().count(QLatin1Char('|')) != ja.count(QLatin1Char('|')))
            mismatched << QString::number(it.key());
    }
    EXPECT_TRUE(mismatched.isEmpty()) << "ids: " << mismatched.join(QLatin1Char(' ')).toStdString();
}

// The texts that tell the operator what became of a download's data are read
// in a hurry: in Japanese they are Japanese throughout (no English phrase
// inside) and call the instrument by one word, 計器. So are the clauses that
// say why a file could not be made, read or written.
TEST(StringTable, JapaneseDataSafetyTextsAreWhollyJapanese)
{
    static const QRegularExpression asciiWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList mixed;
    for (const int id :
         {21430, 21431, 21434, 21435, 21436, 21437, 21441, 21442, 21443, 21444, 21445, 22100, 22101, 22102, 22103,
          22104, 22105, 22106, 22107, 22108, 22109, 22111, 22160, 22161, 22162, 22163, 22164, 22165, 22166, 22167,
          22168, 22169, 22170, 22171, 22172, 22173, 22174, 22180, 22181, 22182, 22183, 22190, 22191, 21500, 21501,
          21502, 21503, 21504, 21505, 21506, 21507, 21508, 21590, 21591, 21592, 21593, 21594, 21595, 21596, 21597,
          21598, 21599, 21600, 21601, 21602, 21603, 21604, 21610, 21611, 21612, 21613, 22500, 22501, 22502}) {
        const QString ja = japanese().texts.value(id);
        EXPECT_FALSE(ja.isEmpty()) << "id " << id;
        if (ja.contains(asciiWord) || ja.contains(QStringLiteral("機器")))
            mixed << QStringLiteral("%1: %2").arg(id).arg(ja);
    }
    EXPECT_TRUE(mixed.isEmpty()) << mixed.join(QLatin1Char('\n')).toStdString();
}

// Some windows find out which choice or step is shown by comparing a caption with
// these texts, so within one language they must all differ.
TEST(StringTable, TextsComparedByTheProgramAreDistinct)
{
    const std::initializer_list<std::initializer_list<int>> groups = {
        {7002, 7007, 7003, 7004}, // password dialog steps
        {8005, 8006},             // alarm pattern choices
        {8012, 8013, 8014},       // calibration-limit check choices
        {8016, 8017, 8041},       // destination choices
    };
    for (const StringTable* table : {&english(), &japanese()}) {
        for (const auto& group : groups) {
            QSet<QString> seen;
            for (int id : group) {
                const QString text = table->texts.value(id);
                EXPECT_FALSE(text.trimmed().isEmpty()) << "id " << id;
                EXPECT_FALSE(seen.contains(text.trimmed().toUpper()))
                    << "id " << id << " repeats " << text.toStdString();
                seen.insert(text.trimmed().toUpper());
            }
        }
    }
}
