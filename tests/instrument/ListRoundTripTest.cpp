// The station list file through the dialog, as the operator uses it: what the
// export writes comes back by the import unchanged, an entry the instrument
// holds stays as it holds it whatever its letters, and the shapes a file takes
// in an editor or a spreadsheet (a cut last line, quoted cells, semicolons)
// are read or told the same way everywhere.
#include "app/frmMainTestSupport.h"

#include "common/MessageCatalog.h"
#include "instrument/frmFsDialog.h"
#include "model/clsInstrument.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// "MÜHLE-5" as the instrument answers it: one character per byte.
const QString Muehle = QString::fromLatin1("M\xdcHLE-5");

class ListRoundTripTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (int i = 0; i < 128; ++i)
            shared.setStationList(i, QStringLiteral("ST-%1").arg(i + 1));
        shared.setStationList(5, Muehle);
        shared.ClearChangeFlags();
    }
    std::unique_ptr<frmFsDialog> open()
    {
        auto dialog = std::make_unique<frmFsDialog>();
        dialog->setInstrument(&shared);
        dialog->Activate();
        return dialog;
    }
    QString write(const QByteArray& bytes)
    {
        const QString path = folder.file(QStringLiteral("Station.csv"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    QString told() const { return notifier.notices.empty() ? QString() : notifier.notices.back().text; }
    clsInstrument shared;
};

} // namespace

// The instrument holds "MÜHLE-5"; the export writes it as the instrument
// holds it, the import takes the file back without a word, the entry stays
// white and OK sends nothing of the list. The same in both languages.
TEST_F(ListRoundTripTest, TheExportOfTheInstrumentsListComesBackUnchanged)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        auto dialog = open();
        const QString path = folder.file(QStringLiteral("Station.csv"));
        ASSERT_TRUE(dialog->ExportList(true, path));
        QFile exported(path);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        const QByteArray bytes = exported.readAll();
        EXPECT_TRUE(bytes.contains("\r\n6,M\xdcHLE-5\r\n")) << "written as the instrument holds it";

        notifier.notices.clear();
        ASSERT_TRUE(dialog->ImportList(true, path)) << told().toStdString();
        EXPECT_TRUE(notifier.notices.empty()) << told().toStdString();
        EXPECT_EQ(dialog->StationModel().Id(5), Muehle);
        EXPECT_NE(dialog->StationModel().MarkAt(5), IdListModel::Mark::Invalid);
        EXPECT_TRUE(dialog->StationGridValid());
        dialog->cmdOK_Click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(shared.StationList(5), Muehle);
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// The held entry saved again as UTF-8 (as an editor may) is the same entry;
// an entry that changes keeps to the typing rules whatever the file's
// encoding.
TEST_F(ListRoundTripTest, AnEntryIsHeldToTheTypingRulesOnlyWhenItChanges)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    struct Case {
        const char* name;
        QByteArray line6;
        bool red;
    };
    const Case cases[] = {
        {"held, Latin-1", "6,M\xdcHLE-5", false},   {"held, saved as UTF-8", "6,M\xc3\x9cHLE-5", false},
        {"changed, Latin-1", "6,M\xdcHLE-6", true}, {"changed, UTF-8", "6,M\xc3\x9cHLE-6", true},
        {"changed to a name", "6,MUEHLE-6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open();
        QByteArray bytes = "1,ST-1\r\n2,ST-2\r\n3,ST-3\r\n4,ST-4\r\n5,ST-5\r\n" + c.line6 + "\r\n7,ST-7\r\n";
        if (c.line6.contains("\xc3"))
            bytes.prepend("\xEF\xBB\xBF");
        notifier.notices.clear();
        ASSERT_TRUE(dialog->ImportList(true, write(bytes))) << told().toStdString();
        EXPECT_EQ(dialog->StationModel().MarkAt(5) == IdListModel::Mark::Invalid, c.red) << told().toStdString();
        if (c.red) {
            EXPECT_TRUE(told().contains(QString::fromUtf8("These characters may not be used: \xc3\x9c")))
                << told().toStdString();
        }
    }
}

// A file cut in the middle of a line: the cut line is named and its entry
// keeps its ID, never taking the part of an ID that was left.
TEST_F(ListRoundTripTest, ACutLastLineIsNamedAndNotTaken)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    QByteArray bytes;
    for (int k = 1; k <= 10; ++k)
        bytes += QByteArray::number(k) + ",NEW-" + QByteArray::number(k) + "\r\n";
    bytes += "11,S";
    auto dialog = open();
    notifier.notices.clear();
    dialog->ImportList(true, write(bytes));
    EXPECT_EQ(dialog->StationModel().Id(10), "ST-11");
    EXPECT_FALSE(dialog->WorkInstrument()->Change_StationList(10));
    EXPECT_TRUE(told().contains("Line 11")) << told().toStdString();
}

// Quotation marks read alike in every field: a spreadsheet that quotes its
// text cells, or every cell, gives the IDs without them.
TEST_F(ListRoundTripTest, QuotationMarksAreReadAlikeInEveryField)
{
    struct Case {
        const char* name;
        QByteArray line;
    };
    const Case cases[] = {
        {"every cell quoted", "\"1\",\"TANK 1\""},
        {"text cells quoted", "1,\"TANK 1\""},
        {"none quoted", "1,TANK 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.line + "\r\n";
        for (int k = 2; k <= 128; ++k)
            bytes += QByteArray::number(k) + ",\"ST-" + QByteArray::number(k) + "\"\r\n";
        auto dialog = open();
        notifier.notices.clear();
        ASSERT_TRUE(dialog->ImportList(true, write(bytes))) << told().toStdString();
        EXPECT_EQ(dialog->StationModel().Id(0), "TANK 1");
        EXPECT_EQ(dialog->StationModel().Id(127), "ST-128");
        EXPECT_TRUE(dialog->StationGridValid()) << told().toStdString();
    }
}

// A file separated by semicolons (a spreadsheet set for a comma as the
// decimal mark) is told once, with what to do, not line by line.
TEST_F(ListRoundTripTest, SemicolonsAreToldOnce)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        QByteArray bytes;
        for (int k = 1; k <= 128; ++k)
            bytes += QByteArray::number(k) + ";ST-" + QByteArray::number(k) + "\r\n";
        auto dialog = open();
        notifier.notices.clear();
        EXPECT_FALSE(dialog->ImportList(true, write(bytes)));
        ASSERT_EQ(notifier.notices.size(), 1u);
        const QStringList lines = told().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), 2) << told().toStdString();
        EXPECT_EQ(dialog->StationModel().Id(0), "ST-1");
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}
