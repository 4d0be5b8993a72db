// The detail-settings and gas select dialogs show every caption, button text
// and list entry whole and clear of one another and of their frames, in
// English and Japanese, at the size they open with and at their smallest.
#include "app/frmMainTestSupport.h"
#include "support/CaptionsFit.h"

#include "instrument/frmFsDialog.h"
#include "instrument/frmGasSel.h"
#include "model/clsInstrument.h"

#include <QApplication>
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

// The dialog has one size. The station list is walked to its end, where the
// entry numbers are widest.
TEST_F(DialogCaptionsFitTest, DetailSettingsWithItsStationList)
{
    for (auto language : Languages) {
        SCOPED_TRACE(nameOf(language));
        MessageCatalog::setLanguage(language);
        clsInstrument instrument;
        frmFsDialog dialog;
        dialog.setInstrument(&instrument);
        dialog.show();
        QApplication::processEvents();
        captionsfit::SavePicture(&dialog, QStringLiteral("detail-settings-%1").arg(nameOf(language)));
        EXPECT_EQ(captionsfit::Report(&dialog), "");
        dialog.vfgStation->scrollToBottom();
        QApplication::processEvents();
        captionsfit::SavePicture(&dialog, QStringLiteral("detail-settings-end-%1").arg(nameOf(language)));
        EXPECT_EQ(captionsfit::Report(&dialog), "");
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
        for (const auto& [table, tableName] : {std::pair{&builtIn, "built-in"}, std::pair{&full, "eight"}})
            for (bool smallest : {false, true}) {
                const QString name = QStringLiteral("gas-select-%1-%2%3")
                                         .arg(QLatin1String(tableName), nameOf(language), smallest ? "-smallest" : "");
                SCOPED_TRACE(name.toStdString());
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
