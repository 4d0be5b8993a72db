// The detail-settings and gas select dialogs show every caption, button text
// and list entry whole and clear of one another and of their frames, in
// English and Japanese, at the size they open with and at their smallest, at
// the 9 points they were laid out for, at 12 and at the largest size the
// operator may choose.
#include "app/frmMainTestSupport.h"
#include "support/CaptionsFit.h"

#include "app/FlexGrid.h"
#include "instrument/frmFsDialog.h"
#include "instrument/frmGasSel.h"
#include "model/clsInstrument.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTableView>

namespace {

const MessageCatalog::Language Languages[] = {MessageCatalog::Language::English, MessageCatalog::Language::Japanese};

const char* nameOf(MessageCatalog::Language language)
{
    return language == MessageCatalog::Language::Japanese ? "ja" : "en";
}

class DialogCaptionsFitTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        MainWindowTest::TearDown();
    }
};

} // namespace

// The dialog has one size. The station list holds identities at their full
// length of a wide letter, and is walked to its end, where the entry
// numbers are widest.
TEST_F(DialogCaptionsFitTest, DetailSettingsWithItsStationList)
{
    clsInstrument instrument;
    for (int n = 0; n < 128; ++n)
        instrument.setStationList(n, captionsfit::WideId);
    for (auto language : Languages) {
        MessageCatalog::setLanguage(language);
        for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints}) {
            const QString name = QStringLiteral("detail-settings-%1-%2pt").arg(nameOf(language)).arg(points);
            SCOPED_TRACE(name.toStdString());
            AppSettings().Font.Size = float(points);
            frmFsDialog dialog;
            dialog.setInstrument(&instrument);
            dialog.show();
            QApplication::processEvents();
            captionsfit::SavePicture(&dialog, name);
            EXPECT_EQ(captionsfit::Report(&dialog), "");
            dialog.vfgStation->scrollToBottom();
            QApplication::processEvents();
            captionsfit::SavePicture(&dialog, name + QStringLiteral("-end"));
            EXPECT_EQ(captionsfit::Report(&dialog), "");
        }
    }
}

// An italic face leans its last digit past where the pen stops: the entry
// numbers and the IDs are measured by the room a cell lays them out in, so
// neither is cut at any size.
TEST_F(DialogCaptionsFitTest, DetailSettingsStationListInItalicFaces)
{
    clsInstrument instrument;
    for (int n = 0; n < 128; ++n)
        instrument.setStationList(n, captionsfit::WideId);
    for (const char* face : {"DejaVu Serif", "Liberation Serif", "Liberation Sans"}) {
        for (double points : {9.0, 12.0, captionsfit::LargePoints, captionsfit::LargestPoints}) {
            SCOPED_TRACE(testing::Message() << face << " " << points << "pt");
            AppSettings().Font.Name = QString::fromLatin1(face);
            AppSettings().Font.Italic = true;
            AppSettings().Font.Size = float(points);
            frmFsDialog dialog;
            dialog.setInstrument(&instrument);
            dialog.show();
            QApplication::processEvents();
            dialog.vfgStation->scrollToBottom();
            QApplication::processEvents();
            EXPECT_EQ(captionsfit::Report(&dialog), "");
        }
    }
}

// The ID lists' rows grow with the operator's font as the settings grid's
// do, so a lower-case ID keeps its descenders at every size.
TEST_F(DialogCaptionsFitTest, DetailSettingsListRowsHoldTheirTextAtEveryFontSize)
{
    clsInstrument instrument;
    for (int n = 0; n < 128; ++n) {
        instrument.setStationList(n, QStringLiteral("gjpqy-station"));
        instrument.setUserList(n, QStringLiteral("gjpqy-user"));
    }
    for (double points : {9.0, 11.0, 12.0, 13.0, 14.0}) {
        SCOPED_TRACE(points);
        AppSettings().Font.Size = float(points);
        frmFsDialog dialog;
        dialog.setInstrument(&instrument);
        dialog.show();
        QApplication::processEvents();
        for (const QTableView* list : {dialog.vfgStation, dialog.vfgUser}) {
            SCOPED_TRACE(list->objectName().toStdString());
            const int gridLine = list->showGrid() ? 1 : 0;
            const int lineHeight = QFontMetrics(list->font()).height();
            for (int row : {0, 127}) {
                EXPECT_EQ(list->rowHeight(row), dialog.vfgDatas->rowHeight(1)) << "row " << row;
                EXPECT_GE(list->rowHeight(row) - gridLine, lineHeight) << "row " << row;
            }
        }
    }
}

// The program's own two candidates and a full channel of eight from the
// settings, at the size the dialog opens with and at the smallest the
// operator can drag it to.
TEST_F(DialogCaptionsFitTest, GasSelectAtItsOpeningAndSmallestSize)
{
    GasTableData builtIn;
    builtIn.ResetToBuiltIn();
    GasTableData full = builtIn;
    for (int j = 0; j < frmGasSel::Choices; ++j) {
        GasTableEntry* entry = full.entry(0, j);
        entry->Enabled = true;
        entry->Name = QStringLiteral("CH4-%1").arg(j);
        entry->Unit = QStringLiteral("%LEL");
        entry->FullScale = 100;
        entry->Points = 1;
    }
    for (auto language : Languages) {
        MessageCatalog::setLanguage(language);
        for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints})
            for (const auto& [table, tableName] : {std::pair{&builtIn, "built-in"}, std::pair{&full, "eight"}})
                for (bool smallest : {false, true}) {
                    const QString name = QStringLiteral("gas-select-%1-%2-%3pt%4")
                                             .arg(QLatin1String(tableName), nameOf(language))
                                             .arg(points)
                                             .arg(smallest ? "-smallest" : "");
                    SCOPED_TRACE(name.toStdString());
                    AppSettings().Font.Size = float(points);
                    GasTable() = *table;
                    frmGasSel dialog;
                    dialog.setGasNo(0);
                    dialog.show();
                    if (smallest)
                        dialog.resize(1, 1);
                    QApplication::processEvents();
                    captionsfit::SavePicture(&dialog, name);
                    EXPECT_EQ(captionsfit::Report(&dialog), "");
                }
    }
}
