// The detail-settings and gas select dialogs show every text of the string
// tables, and a gas's name, as it stands: none takes an "&" as the marker of a
// shortcut key.
#include "app/frmMainTestSupport.h"
#include "support/ShortcutMarkers.h"

#include "app/UiTexts.h"
#include "instrument/frmFsDialog.h"
#include "instrument/frmGasSel.h"
#include "model/clsInstrument.h"

#include <QRadioButton>

namespace {

class DialogShortcutsTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        MainWindowTest::TearDown();
    }
};

} // namespace

// Every text of both tables with an "&" before it: no control of the dialogs
// takes one as a marker, and a gas named with an "&" shows it.
TEST_F(DialogShortcutsTest, NoTextGivesAControlOfTheDialogsAShortcut)
{
    const shortcutmarkers::MarkedTables marked;
    GasTable() = GasTableData{};
    GasTableEntry* entry = GasTable().entry(0, 1);
    entry->Enabled = true;
    entry->Name = QStringLiteral("A&B");
    entry->Unit = QStringLiteral("ppm");
    entry->FullScale = 500;
    entry->Points = 0;
    clsInstrument instrument;
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(language == MessageCatalog::Language::Japanese ? "ja" : "en");
        MessageCatalog::setLanguage(language);
        ASSERT_TRUE(modMain::LoadResText(UiTexts::TextOk).startsWith(QLatin1Char('&')));
        frmGasSel gas;
        gas.setGasNo(0);
        EXPECT_EQ(shortcutmarkers::Taken(&gas).join(QLatin1Char('\n')), QString());
        EXPECT_EQ(shortcutmarkers::Shown(gas.optGasList[1]), QStringLiteral("A&B(500ppm)"));
        frmFsDialog detail;
        detail.setInstrument(&instrument);
        EXPECT_EQ(shortcutmarkers::Taken(&detail).join(QLatin1Char('\n')), QString());
    }
}
