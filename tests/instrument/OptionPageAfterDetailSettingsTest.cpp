// The option page as the detail-settings dialog leaves it: the page is shown
// again from the model without a layout pass, and its set-point grid must
// keep the columns the layout fitted.
#include "app/frmMainTestSupport.h"
#include "support/CaptionsFit.h"

#include "app/FlexGrid.h"
#include "instrument/frmFsDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The side button "Set" (the option page).
constexpr int OptionSideButton = 4;

class OptionPageAfterDetailSettingsTest : public MainWindowTest {
protected:
    // The language is shared by the whole program, and a failed ASSERT can leave the test while it
    // is Japanese, so it is set back here and not at the end of the loop.
    void TearDown() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        MainWindowTest::TearDown();
    }

    static std::vector<int> columnPixels(const FlexGrid& grid)
    {
        std::vector<int> widths;
        for (int c = 0; c < grid.model().columnCount(); ++c)
            widths.push_back(grid.columnWidth(c));
        return widths;
    }
    static std::string cellProblems(const FlexGrid& grid)
    {
        QStringList problems;
        captionsfit::CheckCells(&grid, problems);
        return problems.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(OptionPageAfterDetailSettingsTest, EscapeLeavesTheGridsFittedColumns)
{
    for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (double points : {9.0, captionsfit::LargestPoints}) {
            SCOPED_TRACE(testing::Message()
                         << (language == MessageCatalog::Language::English ? "en " : "ja ") << points << "pt");
            MessageCatalog::setLanguage(language);
            // The font line has to be in the settings before start() creates the window that uses
            // it.
            writeSettings(captionsfit::FontLine(points) + QStringLiteral("\r\n"));
            frmMain& w = start(); // no instrument
            w.show();
            w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
            w.SwitchPage(OptionSideButton);
            QApplication::processEvents();
            ASSERT_TRUE(w.vfgOption->isVisible());
            const std::vector<int> fitted = columnPixels(*w.vfgOption);
            // The cells must fit before the dialog opens; otherwise the comparison after it would
            // prove nothing.
            ASSERT_EQ(cellProblems(*w.vfgOption), "");

            bool escaped = false;
            // Set up before the click, because a modal dialog runs its own event loop and the
            // click returns only when it has closed. The timer fires inside that loop. Another
            // dialog is closed too, so that the test fails on `escaped` instead of hanging.
            QTimer::singleShot(0, [&escaped] {
                QWidget* dialog = QApplication::activeModalWidget();
                if (qobject_cast<frmFsDialog*>(dialog)) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    escaped = true;
                } else if (dialog) {
                    dialog->close();
                }
            });
            w.cmdOptionDisp[5]->click();
            QApplication::processEvents();
            EXPECT_TRUE(escaped) << "no detail-settings dialog";

            EXPECT_EQ(columnPixels(*w.vfgOption), fitted);
            EXPECT_EQ(cellProblems(*w.vfgOption), "");
            // Each of the four passes needs a new window for its language and font size; w must
            // not be used after this.
            window.reset();
            modMain::CloseLogDatabase();
        }
}

} // namespace
