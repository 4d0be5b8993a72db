// Tree keys, node clauses, the tree's shape for every grouping, and the node
// list, against the ten-log fixture.
#include "DataTreeFixture.h"

#include "app/KeyedTreeWidget.h"
#include "common/MessageCatalog.h"
#include "datatree/DataIcons.h"
#include "datatree/DateText.h"
#include "datatree/LogTreeBuilder.h"
#include "datatree/NodeList.h"
#include "datatree/NodeWhere.h"
#include "datatree/TreeKeys.h"
#include "download/StepTexts.h"

#include <QHeaderView>
#include <QIcon>

#include <gtest/gtest.h>

namespace {

// What the tree shows as the caption of a station or user that has no value. A list cell for an
// absent station stays empty instead.
const QString Dashes16(16, QLatin1Char('-'));

// Each test gets its own database, an empty tree and an empty list. A test calls build() first,
// since keyOfPath() and selected() look nodes up in the tree as it stands; keyOfPath() turns
// captions into a node's key, and selected() turns that key into the logs its clause finds.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is shared by the whole process and decides the captions, so it is set
        // before anything is built or compared.
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        // A fatal failure here keeps the test body from running against a database that did not
        // open.
        ASSERT_TRUE(store.isValid());
        store.fillStandard();
    }
    // Replaces whatever the tree held, so item pointers taken before a second call must not be
    // used after it. Power events are included unless a test switches them off.
    TreeBuildResult build(TreeGrouping grouping, bool power = true)
    {
        return LogTreeBuilder::Build(tree, &store.db(), grouping, power, QStringLiteral("MV-4820 Data"));
    }
    // Logs a node's clause selects, by SeqNo.
    QList<qint64> selected(const QString& key)
    {
        const NodeClause clause = NodeWhere::MakeNodeWhere(tree, key);
        QList<qint64> seqNos;
        // An empty clause stands for "no logs of its own". Without this return the statement would
        // read "WHERE ORDER BY" and fail.
        if (clause.isEmpty())
            return seqNos;
        // The clause's values go in as bound values beside its text, in the order the clause gives
        // them. Sorting by SeqNo lets a test compare the result with a plain list.
        auto rows = store.db().query(QStringLiteral("SELECT SeqNo FROM Log_Head WHERE ") + clause.sql
                                         + QStringLiteral(" ORDER BY SeqNo"),
                                     clause.values);
        // A query that fails gives no rows object, and the result is then an empty list, the same
        // as a node that selects nothing.
        while (rows && rows->next())
            seqNos << rows->value(0).toLongLong();
        return seqNos;
    }
    // Walks down from the root one caption at a time; the root itself is not named, so {"A1",
    // "ST1"} is the station ST1 below the serial number A1. Captions must match exactly and in the
    // language the tree was built in.
    QString keyOfPath(const QStringList& texts)
    {
        const QTreeWidgetItem* node = tree.topLevelItem(0);
        for (const QString& text : texts) {
            // Reset at each level, so a caption that is not found leaves the node null. The
            // remaining captions are then passed over and KeyOf is asked about a null node.
            const QTreeWidgetItem* next = nullptr;
            for (int i = 0; node && i < node->childCount(); ++i) {
                if (node->child(i)->text(0) == text)
                    next = node->child(i);
            }
            node = next;
        }
        return KeyedTreeWidget::KeyOf(node);
    }

    DataStore store;
    KeyedTreeWidget tree;
    KeyedTreeWidget list;
};

TEST(TreeKeys, LettersItemNumbersAndUnambiguousChains)
{
    EXPECT_EQ(TreeKeys::LetterOf(QStringLiteral("0 #")), u'#');
    // The letter is the last character, so blanks within the value before it do no harm.
    EXPECT_EQ(TreeKeys::LetterOf(QStringLiteral("MY STATION T")), u'T');
    // The case of a letter counts: 'a' marks a log of kind 9, while 'A' marks the type folder of
    // kind 2 and no log at all.
    EXPECT_EQ(TreeKeys::ByItemLetter(u'a')->logKind, 9);
    EXPECT_EQ(TreeKeys::ByFolderLetter(u'A')->logKind, 2);
    EXPECT_EQ(TreeKeys::ByItemLetter(u'A'), nullptr);

    struct Case {
        const char* key;
        std::optional<qint64> seqNo;
    };
    // The number is everything before the letter and must be digits alone: "1 2", "-3" and "1e3"
    // are refused, not cut short or converted. 5000000000 does not fit in 32 bits, so it shows
    // that the number is read as 64 bits.
    const Case cases[] = {
        {"12 G", 12},
        {"40000 c", 40000},
        {"5000000000 K", 5000000000LL},
        {"x12 G", std::nullopt},
        {"1 2 G", std::nullopt},
        {"-3 G", std::nullopt},
        {" G", std::nullopt},
        {"", std::nullopt},
        {"1e3 G", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeKeys::ItemSeqNo(QString::fromLatin1(c.key)), c.seqNo) << c.key;

    // Simply strung together, both chains would read "ABC" and two different nodes would share one
    // key.
    EXPECT_NE(TreeKeys::ChildValue(QStringLiteral("AB"), QStringLiteral("C")),
              TreeKeys::ChildValue(QStringLiteral("A"), QStringLiteral("BC")));
    // A bar inside a value must not pass for a separator: joined by a plain bar, both would read
    // "A|B|C".
    EXPECT_NE(TreeKeys::ChildValue(QStringLiteral("A|B"), QStringLiteral("C")),
              TreeKeys::ChildValue(QStringLiteral("A"), QStringLiteral("B|C")));
    // The backslash needs the same care. The two levels "A\" and "B" joined by a plain bar would
    // read "A\|B", which is also the single value on the other side.
    EXPECT_NE(TreeKeys::ChildValue(TreeKeys::ChildValue({}, QStringLiteral("A\\")), QStringLiteral("B")),
              TreeKeys::ChildValue({}, QStringLiteral("A\\|B")));
}

// The download's lines name a log's kind (and the rows of a log that stops
// the erase) as the tree's type folders do, in either language; the bump
// test, whose English folder reads "BumpTest", as its log is listed.
TEST(TreeKeys, TheDownloadNamesEveryKindAsTheTreeDoes)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        for (const TreeKeys::KindInfo& kind : TreeKeys::Kinds()) {
            const bool words = kind.logKind == KindBumpTest && language == MessageCatalog::Language::English;
            EXPECT_EQ(StepTexts::KindName(kind.logKind),
                      words ? QStringLiteral("Bump Test") : modMain::LoadResText(kind.captionId))
                << int(kind.logKind);
        }
    }
    // This test has no fixture to set the language for it, so it puts English back for whatever
    // runs next in the process.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(TreeTest, NoBoxGroupsByFolderOnlyWithTypeFoldersInTheirOrder)
{
    // An empty grouping has every box off, which leaves two levels below the root: the folder and
    // the log type.
    ASSERT_TRUE(build({}).ok);
    // Each level is indented by two blanks, and the letter in brackets is the one the node's key
    // ends with. The type folders keep a fixed order that is not alphabetical.
    const QStringList expected{
        "MV-4820 Data (#)",
        "  ----- (M)",
        "    BumpTest (N)",
        "    Calibration History (D)",
        "    Alarm Events (E)",
        "    Trouble Events (B)",
        "    Power Events (R)",
        "  06/15 (M)",
        "    Interval Trend (I)",
        "    BarHole (J)",
        "  07/15 (M)",
        "    SnapShot (O)",
        "    Alarm Trend (A)",
    };
    EXPECT_EQ(Outline(tree), expected);
    // Only the root starts open; the folders below it are closed.
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(0)->child(0)->isExpanded());
}

// Month folders stand in the order of their dates, year before month, across
// years; the folder of the histories and events comes first.
TEST_F(TreeTest, MonthFoldersStandInDateOrder)
{
    // Starts at 30 to stay clear of the numbers of the ten standard logs.
    qint64 seqNo = 30;
    // Inserted out of order. Sorted as text, 01/19 and 01/21 would come before 02/18; by date they
    // come after 12/18.
    for (const char* month : {"01/21", "02/18", "01/19", "12/18", "01/18"}) {
        HeadRow r;
        r.seqNo = seqNo++;
        r.names = QStringLiteral("iv_%1").arg(r.seqNo);
        r.serialNo = QStringLiteral("A1");
        r.folderId = QString::fromLatin1(month);
        // All five logs carry the same date, so the order can only come from their folder names.
        r.dates = DataStore::date(2018, 1, 1);
        ASSERT_TRUE(store.insert(r));
    }
    // The order must hold both directly below the root and one level deeper, below a serial
    // number.
    for (const TreeGrouping grouping : {TreeGrouping{}, TreeGrouping{true, false, false}}) {
        ASSERT_TRUE(build(grouping).ok);
        const QTreeWidgetItem* parent = grouping.serialNo ? tree.Item(keyOfPath({"A1"})) : tree.topLevelItem(0);
        ASSERT_NE(parent, nullptr);
        QStringList months;
        for (int i = 0; i < parent->childCount(); ++i)
            months << parent->child(i)->text(0);
        EXPECT_EQ(months, (QStringList{"-----", "06/15", "07/15", "01/18", "02/18", "12/18", "01/19", "01/21"}));
    }
}

TEST_F(TreeTest, PowerEventsOnlyWithTheSwitch)
{
    build({}, false);
    EXPECT_FALSE(Outline(tree).contains(QStringLiteral("    Power Events (R)")));
    // The switch takes out the power events alone; the other event folders beside them stay.
    EXPECT_TRUE(Outline(tree).contains(QStringLiteral("    Trouble Events (B)")));
}

TEST_F(TreeTest, EveryGroupingComboGivesItsLevelsInOrder)
{
    // Each bit of the counter is one box: 1 the serial number, 2 the station, 4 the user. So 5
    // ticks serial number and user, and the levels expected are "SUM".
    for (int boxes = 0; boxes < 8; ++boxes) {
        TreeGrouping g;
        g.serialNo = boxes & 1;
        g.stationId = boxes & 2;
        g.userId = boxes & 4;
        ASSERT_TRUE(build(g).ok);
        QString levels;
        // The levels always come in the order serial number, station, user, with the folder last,
        // whichever boxes are ticked.
        for (const char* letter : {"S", "T", "U"}) {
            if ((letter[0] == 'S' && g.serialNo) || (letter[0] == 'T' && g.stationId) || (letter[0] == 'U' && g.userId))
                levels += QLatin1String(letter);
        }
        levels += QLatin1Char('M');
        // Walk the first child down to a type folder.
        QString walked;
        const QTreeWidgetItem* node = tree.topLevelItem(0);
        // The walk ends at a type folder, because the logs themselves are shown in the list and
        // are not nodes of the tree.
        while (node->childCount() > 0) {
            node = node->child(0);
            walked += TreeKeys::LetterOf(KeyedTreeWidget::KeyOf(node));
        }
        // The last letter walked is the type folder's, which differs with the data, so it is cut
        // off here and checked by itself on the next line.
        EXPECT_EQ(walked.left(walked.size() - 1), levels) << "boxes " << boxes;
        EXPECT_TRUE(TreeKeys::ByFolderLetter(walked.back())) << "boxes " << boxes;
        // Every node's clause selects the logs below it, the type folders sum up to all ten.
        qint64 total = 0;
        // A std::function, because the lambda calls itself. Only nodes without children are
        // counted: an inner node selects the same logs again and would count them twice.
        std::function<void(const QTreeWidgetItem*)> sum = [&](const QTreeWidgetItem* item) {
            if (item->childCount() == 0)
                total += selected(KeyedTreeWidget::KeyOf(item)).size();
            for (int i = 0; i < item->childCount(); ++i)
                sum(item->child(i));
        };
        sum(tree.topLevelItem(0));
        EXPECT_EQ(total, 10) << "boxes " << boxes;
    }
}

TEST_F(TreeTest, AllBoxesShowSerialStationUserFolderAndEmptyUserAsDashes)
{
    build({true, true, true});
    const QStringList lines = Outline(tree);
    EXPECT_EQ(lines.mid(0, 5),
              (QStringList{"MV-4820 Data (#)", "  A1 (S)", "    ST1 (T)", "      " + Dashes16 + " (U)",
                           "        ----- (M)"}));
    const QString station = keyOfPath({"A1", "ST1"});
    // An inner node's clause takes in every log below it, whatever its folder or type; the path
    // down to a type folder narrows the same six logs to one.
    EXPECT_EQ(selected(station), (QList<qint64>{1, 2, 3, 6, 7, 10}));
    EXPECT_EQ(selected(keyOfPath({"A1", "ST1", Dashes16, "06/15", "Interval Trend"})), QList<qint64>{1});
    // Three keys that give no clause: the root, a well-formed key with no node in the tree, and
    // the key of a log, which belongs to the list even though log 1 exists.
    EXPECT_TRUE(NodeWhere::MakeNodeWhere(tree, TreeKeys::RootKey).isEmpty());
    EXPECT_TRUE(NodeWhere::MakeNodeWhere(tree, QStringLiteral("nowhere S")).isEmpty());
    EXPECT_TRUE(NodeWhere::MakeNodeWhere(tree, QStringLiteral("1 G")).isEmpty());
}

// "AB" with "C" and "A" with "BC" both run together as "ABC". Each pair must keep its own node and
// select its own log.
TEST_F(TreeTest, ChainsThatJoinToTheSameTextAreTwoNodes)
{
    HeadRow a;
    a.seqNo = 20;
    a.types = 1;
    a.names = QStringLiteral("x1");
    a.serialNo = QStringLiteral("AB");
    a.stationId = QStringLiteral("C");
    a.folderId = QStringLiteral("08/15");
    a.dates = DataStore::date(2015, 8, 1);
    // A copy, so the two logs differ only in number, name, serial number and station.
    HeadRow b = a;
    b.seqNo = 21;
    b.names = QStringLiteral("x2");
    b.serialNo = QStringLiteral("A");
    b.stationId = QStringLiteral("BC");
    ASSERT_TRUE(store.insert(a) && store.insert(b));
    build({true, true, false});
    EXPECT_EQ(selected(keyOfPath({"AB", "C"})), QList<qint64>{20});
    EXPECT_EQ(selected(keyOfPath({"A", "BC"})), QList<qint64>{21});
}

TEST_F(TreeTest, BlankPaddedAndCaseVariantValuesJoinTheirGroup)
{
    HeadRow a;
    a.seqNo = 30;
    a.names = QStringLiteral("p1");
    // Blanks on both sides and a small letter: it belongs to the group of the standard logs' A1.
    a.serialNo = QStringLiteral(" a1 ");
    a.stationId = QString();
    a.folderId = QStringLiteral("06/15");
    a.dates = DataStore::date(2015, 6, 9);
    ASSERT_TRUE(store.insert(a));
    build({true, true, false});
    const QStringList lines = Outline(tree);
    // Either spelling may be the caption, but there must be exactly one such group.
    EXPECT_EQ(lines.count(QStringLiteral("  A1 (S)")) + lines.count(QStringLiteral("  a1 (S)")), 1);
    EXPECT_TRUE(lines.contains("    " + Dashes16 + " (T)"));
    // The clause has to find the log by its padded, lower-case value as well, not only build the
    // group from it.
    EXPECT_TRUE(selected(keyOfPath({"A1", Dashes16})).contains(30));
}

TEST_F(TreeTest, InjectionLikeStationSelectsOnlyItsGroup)
{
    HeadRow a;
    a.seqNo = 40;
    a.names = QStringLiteral("inj");
    a.serialNo = QStringLiteral("A1");
    // Pasted into the statement between quotes, this value would end the literal and add a
    // condition that is true for every log. Kept as a value it matches log 40 alone.
    a.stationId = QStringLiteral("x' Or 'a'='a");
    a.folderId = QStringLiteral("06/15");
    a.dates = DataStore::date(2015, 6, 10);
    ASSERT_TRUE(store.insert(a));
    build({false, true, false});
    EXPECT_EQ(selected(keyOfPath({"x' Or 'a'='a"})), QList<qint64>{40});
}

TEST_F(TreeTest, TreeIndexesRunDepthFirst)
{
    build({});
    // Indexes count from 1, and the root is the first.
    EXPECT_EQ(LogTreeBuilder::IndexOf(tree, TreeKeys::RootKey), 1);
    const QString june = keyOfPath({"06/15"});
    // The root is 1, the "-----" folder 2 and its five type folders 3 to 7, so the next folder is
    // 8.
    EXPECT_EQ(LogTreeBuilder::IndexOf(tree, june), 8);
    EXPECT_EQ(LogTreeBuilder::KeyAt(tree, 8), june);
    // An index past the last node gives an empty key.
    EXPECT_EQ(LogTreeBuilder::KeyAt(tree, 99), QString());
}

TEST_F(TreeTest, EmptyOrMissingDatabaseGivesTheRootAlone)
{
    LogTreeBuilder::Build(tree, nullptr, {}, false, QStringLiteral("root"));
    EXPECT_EQ(Outline(tree), QStringList{"root (#)"});
}

// Reads one column from top to bottom as the list stands, so comparing the result checks the order
// as well as the texts.
QStringList rowTexts(const KeyedTreeWidget& list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

QStringList rowKeys(const KeyedTreeWidget& list)
{
    QStringList keys;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        keys << KeyedTreeWidget::KeyOf(list.topLevelItem(i));
    return keys;
}

QStringList headers(const KeyedTreeWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.columnCount(); ++i)
        texts << list.headerItem()->text(i);
    return texts;
}

TEST_F(TreeTest, FolderListsShowChildrenInTreeOrder)
{
    // With serial numbers as the first level, the same tree offers three kinds of folder list:
    // serial numbers, month folders and type folders. The first header changes with the kind of
    // the children.
    build({true, false, false});
    NodeListResult r = NodeList::Fill(list, tree, &store.db(), TreeKeys::RootKey, false);
    EXPECT_EQ(r.layout, NodeListResult::Layout::Folders);
    EXPECT_TRUE(r.clearCurrent);
    EXPECT_EQ(headers(list), (QStringList{"Serial No.", "Type", "Date/Time"}));
    EXPECT_EQ(rowTexts(list), (QStringList{"A1", "B2"}));
    // A folder list keeps the order of the tree and is not sorted by its captions.
    EXPECT_FALSE(NodeList::IsSorted(list));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));

    const QString month = keyOfPath({"A1", "-----"});
    r = NodeList::Fill(list, tree, &store.db(), month, false);
    EXPECT_EQ(headers(list)[0], QStringLiteral("Folder"));
    // Only the types this serial number has in the folder are listed: three here, against five in
    // the whole database.
    EXPECT_EQ(rowTexts(list), (QStringList{"BumpTest", "Calibration History", "Power Events"}));
    // A folder row carries the key of the tree node it stands for: the parent's chain followed by
    // the letter of the type folder.
    EXPECT_EQ(rowKeys(list)[0], TreeKeys::MakeKey(TreeKeys::ValueOf(month), u'N'));

    r = NodeList::Fill(list, tree, &store.db(), keyOfPath({"A1"}), false);
    EXPECT_EQ(headers(list)[0], QStringLiteral("(MM/YY)"));
    EXPECT_EQ(rowTexts(list), (QStringList{"-----", "06/15", "07/15"}));

    // A root without children gives an empty list with its own headers, and the result does not
    // ask for the current item to be cleared.
    LogTreeBuilder::Build(tree, nullptr, {}, false, QStringLiteral("root"));
    r = NodeList::Fill(list, tree, nullptr, TreeKeys::RootKey, false);
    EXPECT_EQ(r.rows, 0);
    EXPECT_FALSE(r.clearCurrent);
    EXPECT_EQ(headers(list), (QStringList{"DataName", "Type", "Date/Time"}));
}

// In Japanese only what the string tables give is translated: the first
// header of a folder list and the type-folder rows. "Type", "Date/Time" and
// the five headers of a log list are names the program shows alike in both
// languages.
TEST_F(TreeTest, InJapaneseOnlyAFolderListsFirstHeaderAndRowsAreTranslated)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    // Built after the language is switched, since the nodes take their captions when the tree is
    // built.
    build({true, false, false});
    NodeList::Fill(list, tree, &store.db(), TreeKeys::RootKey, false);
    EXPECT_EQ(headers(list), (QStringList{QStringLiteral("シリアル番号"), "Type", "Date/Time"}));
    NodeList::Fill(list, tree, &store.db(), keyOfPath({"A1", "-----"}), false);
    EXPECT_EQ(headers(list)[0], QStringLiteral("フォルダー"));
    EXPECT_EQ(rowTexts(list)[0], modMain::LoadResText(5678));
    // Guards the line above: had the lookup still given the English text, both of its sides would
    // agree and prove nothing.
    EXPECT_NE(rowTexts(list)[0], QStringLiteral("BumpTest"));

    build({});
    // The type folder's caption is Japanese now, so the path looks it up; month folders read alike
    // in both languages.
    NodeList::Fill(list, tree, &store.db(), keyOfPath({"06/15", modMain::LoadResText(5624)}), false);
    EXPECT_EQ(headers(list), (QStringList{"Name", "SerialNo", "StationID", "UserID", "Date/Time"}));
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(TreeTest, LogListsAreSortedAndToggleOnHeaderClicks)
{
    HeadRow extra;
    extra.seqNo = 12;
    extra.types = 1;
    // The blanks must neither show in the list nor take part in the sorting.
    extra.names = QStringLiteral(" aa_first ");
    extra.serialNo = QStringLiteral("C3");
    extra.stationId = QString();
    extra.folderId = QStringLiteral("06/15");
    extra.dates = DataStore::date(2015, 6, 11, 7, 30);
    // A sampling of 2 does not hide an interval trend outside test mode, as it does an alarm
    // trend.
    extra.sampling = 2;
    ASSERT_TRUE(store.insert(extra));
    build({});
    const QString interval = keyOfPath({"06/15", "Interval Trend"});
    NodeListResult r = NodeList::Fill(list, tree, &store.db(), interval, false);
    EXPECT_EQ(r.layout, NodeListResult::Layout::Logs);
    EXPECT_EQ(r.rows, 3);
    EXPECT_TRUE(r.clearCurrent);
    EXPECT_EQ(headers(list), NodeList::LogHeaders());
    EXPECT_EQ(rowTexts(list), (QStringList{"aa_first", "iv_A1_0601", "iv_B2_0603"}));
    // The key is the log's SeqNo and the letter of its kind. The rows follow the names, which is
    // why log 12 comes before log 1.
    EXPECT_EQ(rowKeys(list), (QStringList{"12 G", "1 G", "5 G"}));
    EXPECT_EQ(list.topLevelItem(0)->text(2), QString());
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("A1"));
    EXPECT_FALSE(list.topLevelItem(0)->text(4).isEmpty());
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    // Turns the order round on the rows already there, without another fill; the second call
    // brings back the ascending order.
    NodeList::ToggleSort(list);
    EXPECT_EQ(rowTexts(list).front(), QStringLiteral("iv_B2_0603"));
    NodeList::ToggleSort(list);
    EXPECT_EQ(rowTexts(list).front(), QStringLiteral("aa_first"));
}

// The list makes each day's date text once and writes the time itself; every
// row must still read as the page's general date, and a stored text that is
// no date (Null, malformed, beyond the calendar) as an empty cell.
TEST_F(TreeTest, LogListDatesReadAsTheGeneralDateOfTheirStoredText)
{
    // Three rows fall on 2015-06-20 at different times, so a day's text used again must still get
    // each row's own time. Dates may be stored as text, with or without a time and with blanks
    // around it, or as a number of days.
    const struct {
        const char* name;
        QVariant stored;
        std::optional<double> shown; // nullopt: an empty cell
    } cases[] = {
        {"d_midnight", "2015-06-20 00:00:00", DataStore::date(2015, 6, 20)},
        {"d_sameday_late", "2015-06-20 23:59:59", DataStore::date(2015, 6, 20, 23, 59, 59)},
        {"d_sameday_noon", " 2015-06-20 12:05:09 ", DataStore::date(2015, 6, 20, 12, 5, 9)},
        {"d_bare_day", "2015-06-21", DataStore::date(2015, 6, 21)},
        {"d_number", 42000.5, 42000.5},
        {"d_before_epoch", -1.25, -1.25},
        {"d_null", QVariant(), std::nullopt},
        {"d_short_month", "2015-6-21 10:00:00", std::nullopt},
        {"d_no_day", "2015-02-30 10:00:00", std::nullopt},
        {"d_text", "yesterday", std::nullopt},
        {"d_beyond", 1.0e9, std::nullopt},
    };
    qint64 seqNo = 100;
    // Written with a plain statement, because these cases need Null, numbers and malformed text in
    // the Dates column as they stand.
    for (const auto& c : cases)
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, Names, SerialNo, FolderID, Dates, "
                                              "Sampling) VALUES (?, 1, ?, 'D1', '08/15', ?, 0)"),
                               {++seqNo, QString::fromLatin1(c.name), c.stored}));
    build({});
    NodeList::Fill(list, tree, &store.db(), keyOfPath({"08/15", "Interval Trend"}), false);
    const QStringList names = rowTexts(list);
    const QStringList dates = rowTexts(list, 4);
    // A log whose date cannot be read still gets its row; only the date cell is empty.
    ASSERT_EQ(names.size(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is sorted by name, not in the order of the cases, so each row is looked up by
        // its name.
        const qsizetype row = names.indexOf(QString::fromLatin1(c.name));
        ASSERT_GE(row, 0);
        EXPECT_EQ(dates[row], c.shown ? DateText::General(*c.shown) : QString());
        // Without this check, a conversion that gave no text for a valid date would equal an empty
        // cell and pass.
        if (c.shown) {
            EXPECT_FALSE(dates[row].isEmpty());
        }
    }
}

// What the list's model hands the view and the accessibility tools for each
// stored log: its five texts, its key and the icon of its kind and sampling;
// a text set on a row afterwards is what the row then shows.
TEST_F(TreeTest, LogListRowsGiveTheirTextsKeyAndIconThroughTheModel)
{
    // These two changes set up the icons expected below: an interval trend with sampling 1 gets
    // "Interval1", while an alarm trend with sampling 2 gets "Interval0", as does an interval
    // trend left unchanged.
    ASSERT_TRUE(store.exec(QStringLiteral("UPDATE Log_Head SET Sampling = 1 WHERE SeqNo = 5")));
    ASSERT_TRUE(store.exec(QStringLiteral("UPDATE Log_Head SET Sampling = 2 WHERE SeqNo = 3")));
    build({});
    const struct {
        QStringList path;
        QStringList texts;
        QString key;
        QString icon;
    } cases[] = {
        {{"06/15", "Interval Trend"},
         {"iv_A1_0601", "A1", "ST1", Dashes16, DateText::General(DataStore::date(2015, 6, 1, 8))},
         "1 G",
         "Interval0"},
        {{"06/15", "Interval Trend"},
         {"iv_B2_0603", "B2", "ST1", Dashes16, DateText::General(DataStore::date(2015, 6, 3, 8))},
         "5 G",
         "Interval1"},
        {{"07/15", "Alarm Trend"},
         {"al_A1_0701", "A1", "ST1", Dashes16, DateText::General(DataStore::date(2015, 7, 1, 9))},
         "3 K",
         "Interval0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // In test mode, since log 3 now has a sampling of 2 and would otherwise be left out of its
        // list.
        NodeList::Fill(list, tree, &store.db(), keyOfPath(c.path), true);
        const QTreeWidgetItem* row = list.Item(c.key);
        ASSERT_NE(row, nullptr);
        // The cast is needed only because Qt's lookup takes a non-const pointer; the row is not
        // changed.
        const QModelIndex first = list.model()->index(list.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)), 0);
        QStringList shown;
        for (int column = 0; column < list.columnCount(); ++column)
            shown << list.model()->data(first.siblingAtColumn(column), Qt::DisplayRole).toString();
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(list.model()->data(first, KeyedTreeWidget::KeyRole).toString(), c.key);
        // QIcon has no equality operator, so the cache keys are compared; they agree when both are
        // the same shared icon.
        EXPECT_EQ(list.model()->data(first, Qt::DecorationRole).value<QIcon>().cacheKey(),
                  DataIcons::Icon(c.icon).cacheKey());
        // Only the first column carries an icon.
        EXPECT_FALSE(list.model()->data(first.siblingAtColumn(1), Qt::DecorationRole).isValid());
    }
    // The list still holds the last case's rows. The text is set through the item and read back
    // through the model, which must not go on showing the stored value.
    QTreeWidgetItem* row = list.topLevelItem(0);
    row->setText(1, QStringLiteral("renamed"));
    EXPECT_EQ(list.model()->data(list.model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("renamed"));
}

// The columns are widened on the rows the list shows when it opens (at its
// top): a long serial number and station of the first row stay whole.
TEST_F(TreeTest, LogListWidensItsColumnsToTheRowsItShows)
{
    HeadRow wide;
    wide.seqNo = 20;
    // Sorts before the "iv_" names, which makes it the top row, the one whose texts must fit.
    wide.names = QStringLiteral("aa_wide");
    wide.serialNo = QStringLiteral("SERIAL-NUMBER-WIDER-THAN-ITS-SHARE");
    wide.stationId = QStringLiteral("A STATION NAME WIDER THAN ITS SHARE");
    wide.folderId = QStringLiteral("06/15");
    wide.dates = DataStore::date(2015, 6, 9, 7, 30);
    ASSERT_TRUE(store.insert(wide));
    // Too narrow for all the columns together, so widening them has to go beyond the width of the
    // list.
    list.resize(300, 200);
    build({});
    NodeList::Fill(list, tree, &store.db(), keyOfPath({"06/15", "Interval Trend"}), false);
    ASSERT_EQ(rowTexts(list).front(), wide.names);
    // Wider together than the list, the identities stay whole on one line:
    // breaking the date would not bring them into view, so no row grows.
    for (int c : {1, 2})
        EXPECT_LE(list.sizeHintForIndex(list.model()->index(0, c)).width(), list.columnWidth(c)) << c;
    EXPECT_FALSE(list.wordWrap());
    // Less than two text lines high means the row was not broken onto a second line.
    EXPECT_LT(list.visualItemRect(list.topLevelItem(0)).height(), 2 * list.fontMetrics().height());
}

TEST_F(TreeTest, AlarmTrendsOfSamplingTwoShowOnlyInTestMode)
{
    // Log 3 is the only alarm trend in this folder, so hiding it empties the list.
    ASSERT_TRUE(store.exec(QStringLiteral("UPDATE Log_Head SET Sampling = 2 WHERE SeqNo = 3")));
    build({});
    const QString alarm = keyOfPath({"07/15", "Alarm Trend"});
    NodeListResult r = NodeList::Fill(list, tree, &store.db(), alarm, false);
    EXPECT_EQ(r.rows, 0);
    // The list is empty, yet the node is a type folder found in the tree. The result says so and
    // asks for the current item to be cleared, unlike a root with nothing below it.
    EXPECT_TRUE(r.folderContent);
    EXPECT_TRUE(r.clearCurrent);
    r = NodeList::Fill(list, tree, &store.db(), alarm, true);
    EXPECT_EQ(r.rows, 1);
}

} // namespace
