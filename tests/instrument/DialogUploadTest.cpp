// What the detail-settings dialog changes reaches the instrument, and
// nothing else does: a settings download from the simulator, the dialog,
// then the upload of the flagged settings.
#include "support/ConnectedLink.h"

#include "common/MessageCatalog.h"
#include "instrument/frmFsDialog.h"

namespace {

class DialogUploadTest : public SettingsReadLinkTest {
protected:
    void SetUp() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        SettingsReadLinkTest::SetUp();
    }
};

} // namespace

TEST_F(DialogUploadTest, OneEditedStationEntrySendsExactlyItsFrame)
{
    frmFsDialog dialog;
    dialog.setInstrument(&model);
    dialog.Activate();
    dialog.StationModel().EndEdit(2, QStringLiteral("GATE-3"));
    dialog.cmdOK_Click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_EQ(sim().receivedBodies(), (QList<QByteArray>{"XS,W,0002,GATE-3" + QByteArray(10, ' '), "DW,W,"}));
}

TEST_F(DialogUploadTest, OpenAndOkSendsNothing)
{
    frmFsDialog dialog;
    dialog.setInstrument(&model);
    dialog.Activate();
    dialog.cmdOK_Click();
    link().SetInstrument(&model);
    EXPECT_TRUE(sim().receivedBodies().isEmpty());
}
