// The detail-settings and gas select dialogs open on their owner's screen by
// the main window's rule: at the operator's font where the dialog fits the
// screen's available area, at the largest size that fits where it does not,
// centred on that area and wholly inside it, OK and Cancel within reach.
#include "support/CaptionsFit.h"
#include "support/ScreenFit.h"

#include "app/FlexGrid.h"
#include "app/FontScale.h"
#include "app/MessageBoxNotifier.h"
#include "common/AppSettings.h"
#include "common/FontSizes.h"
#include "common/GasTable.h"
#include "common/MessageCatalog.h"
#include "instrument/frmFsDialog.h"
#include "instrument/frmGasSel.h"
#include "model/clsInstrument.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const MessageCatalog::Language Languages[] = {MessageCatalog::Language::English, MessageCatalog::Language::Japanese};

// Labels a failure with the screen's name and " ja" or " en", because one test body loops over the
// combinations.
std::string nameOf(screenfit::ScreenSize size, MessageCatalog::Language language)
{
    return screenfit::Name(size) + (language == MessageCatalog::Language::Japanese ? " ja" : " en");
}

// Each test runs on the process-wide settings and gas table, filled with long content at the
// largest font. The fixture builds directly on testing::Test, so it saves those globals itself in
// SetUp and puts them back in TearDown.
class DialogScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copies must be taken before the assignments below, or TearDown would put back the
        // test's own values.
        previousSettings_ = AppSettings();
        previousGases_ = GasTable();
        AppSettings() = AppSettingsData{};
        AppSettings().Font.Size = FontSizes::Largest;
        // Station IDs at their full length of a wide letter: the widest
        // the dialog grows.
        for (int n = 0; n < 128; ++n)
            instrument.setStationList(n, captionsfit::WideId);
        GasTable() = GasTableData{};
        // Fills entries 0 to 7 of the channel that the tests open with setGasNo(0), giving names
        // from H2S-0 to H2S-7.
        for (int j = 0; j < 8; ++j) {
            GasTableEntry* e = GasTable().entry(0, j);
            e->Enabled = true;
            e->Name = QStringLiteral("H2S-%1").arg(j);
            e->Unit = "ppm";
            e->FullScale = 500;
        }
    }
    void TearDown() override
    {
        // SetUp does not save the language, so English is set outright for whichever test runs
        // next.
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        AppSettings() = previousSettings_;
        GasTable() = previousGases_;
    }

    // The controls that screenfit::Report is asked about. The pointers belong to the dialog and
    // hold only while it lives, so the list is built anew for each one.
    static std::vector<const QWidget*> reachable(const frmFsDialog& d)
    {
        return {d.cmdOK,    d.cmdCancel,  d.cmdStationExport, d.cmdStationImport,
                d.vfgDatas, d.vfgStation, d.Label3[1],        d.lblSpaceCount};
    }
    static std::vector<const QWidget*> reachable(const frmGasSel& d)
    {
        std::vector<const QWidget*> controls{d.cmdGasSel[0], d.cmdGasSel[1], d.fraGasSel};
        for (const QRadioButton* option : d.optGasList)
            controls.push_back(option);
        return controls;
    }

    // Handed to the dialogs by address. As a member of the fixture it outlives them, since they
    // are local to the test bodies.
    clsInstrument instrument;

private:
    AppSettingsData previousSettings_;
    GasTableData previousGases_;
};

} // namespace

// At 14 points the detail settings are higher than a 1366 x 768 screen.
TEST_F(DialogScreenFitTest, DetailSettingsAtTheLargestFontOnSmallScreens)
{
    for (const screenfit::ScreenSize size : screenfit::SmallScreens) {
        QScreen* screen = screenfit::Screen(size);
        ASSERT_NE(screen, nullptr) << screenfit::Name(size);
        screenfit::Owner owner(screen);
        for (auto language : Languages) {
            // Set before the dialog is constructed, so that the texts it loads are in this
            // language from the start.
            MessageCatalog::setLanguage(language);
            SCOPED_TRACE(nameOf(size, language));
            frmFsDialog dialog(&owner);
            dialog.setInstrument(&instrument);
            dialog.show();
            // Lets the pending show and layout events run, so that the reports measure the final
            // geometry.
            QApplication::processEvents();
            EXPECT_EQ(screenfit::Report(&dialog, reachable(dialog)), "");
            EXPECT_EQ(captionsfit::Report(&dialog), "");
            // The largest size that fits: one point more would not, with the
            // frame the placement reckons with before the dialog shows.
            const double taken = dialog.cmdOK->font().pointSizeF();
            EXPECT_GE(taken, FontSizes::Designed);
            // At the largest size there is no bigger one to compare with, so the check applies
            // just to a dialog that was reduced.
            if (taken < FontSizes::Largest) {
                QFont larger = dialog.cmdOK->font();
                larger.setPointSizeF(taken + 1);
                // Ratio of the next size's scale to the scale the window has now. With a ratio of
                // 1.1, a dialog 700 pixels high would become 770, and the frame's top and bottom
                // are added before comparing with the screen. Height alone is compared, so height
                // must be what limits this dialog.
                const double grown = FontScale::of(larger) / FontScale::ofWindow(&dialog);
                const QMargins frame = WindowPlacement::UnknownFrame;
                EXPECT_GT(std::lround(dialog.height() * grown) + frame.top() + frame.bottom(),
                          screen->availableGeometry().height());
            }
            // The reduction belongs to the dialog: the operator's setting must still hold the size
            // that was asked for.
            EXPECT_EQ(AppSettings().Font.Size, FontSizes::Largest);
        }
    }
    // Makes sure at least one screen really forces a reduction; otherwise the check inside the
    // loop could be skipped throughout and prove nothing. The font is read without show(), so the
    // size must already be settled once the constructor returns.
    QScreen* laptop = screenfit::Screen(screenfit::SmallScreens[0]);
    screenfit::Owner owner(laptop);
    frmFsDialog dialog(&owner);
    EXPECT_LT(dialog.cmdOK->font().pointSizeF(), FontSizes::Largest) << "the 1366 x 768 screen is too low for 14";
}

TEST_F(DialogScreenFitTest, GasSelectAtTheLargestFontOnSmallScreens)
{
    for (const screenfit::ScreenSize size : screenfit::SmallScreens) {
        screenfit::Owner owner(screenfit::Screen(size));
        for (auto language : Languages) {
            MessageCatalog::setLanguage(language);
            SCOPED_TRACE(nameOf(size, language));
            frmGasSel dialog(&owner);
            dialog.setGasNo(0);
            dialog.show();
            QApplication::processEvents();
            EXPECT_EQ(screenfit::Report(&dialog, reachable(dialog)), "");
            // Unlike the detail settings, this dialog has to fit without any reduction, even on
            // the small screens.
            EXPECT_DOUBLE_EQ(dialog.cmdGasSel[0]->font().pointSizeF(), FontSizes::Largest);
        }
    }
}

TEST_F(DialogScreenFitTest, OnTheReferenceScreenTheLargestFontIsTaken)
{
    screenfit::Owner owner(screenfit::Screen(screenfit::ReferenceScreen));
    frmFsDialog detail(&owner);
    detail.setInstrument(&instrument);
    detail.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(detail.cmdOK->font().pointSizeF(), FontSizes::Largest);
    EXPECT_EQ(screenfit::Report(&detail, reachable(detail)), "");
    frmGasSel gas(&owner);
    gas.setGasNo(0);
    gas.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(gas.cmdGasSel[0]->font().pointSizeF(), FontSizes::Largest);
    EXPECT_EQ(screenfit::Report(&gas, reachable(gas)), "");
}

// The boxes the station list's import answers with, as the operator reads
// them: the longest each kind of file gives, in both languages, take the
// operator's 14 points and lie whole on every screen (a box that does not
// fit is drawn smaller).
TEST_F(DialogScreenFitTest, ImportBoxesAtTheLargestFont)
{
    // Local to the test, and installed by address, so it has to be taken out again before the test
    // returns.
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray removed;
    QByteArray quotedIds;
    QByteArray badLines;
    // Builds three file bodies at once: one without entry 5, one with each ID in quotation marks
    // after a space, and one whose numbers get a leading 1 (7 becomes 17) and whose IDs are forty
    // asterisks.
    for (int k = 1; k <= ListCsvFile::Entries; ++k) {
        if (k != 5)
            removed += QByteArray::number(k) + ",ST-" + QByteArray::number(k) + "\r\n";
        quotedIds += QByteArray::number(k) + ", \"TANK FARM " + QByteArray::number(k) + "\"\r\n";
        badLines += "1" + QByteArray::number(k) + "," + QByteArray(40, '*') + "\r\n";
    }
    // The byte order mark is a literal of its own because "\xBF1" would be read as one longer hex
    // escape. The arrays holding zero bytes are given their length, or they would end at the first
    // zero. The cut file keeps four characters from "12," on, so it ends in a number, comma and
    // space with no ID. In the file with two lines added, number 9 occurs three times and 5 not at
    // all.
    const std::pair<const char*, QByteArray> files[] = {
        {"Latin-1 marked as UTF-8 and a line of its own",
         "\xEF\xBB\xBF"
         "1,M\xdcLLER\r\n3,B\xc4R\r\n1"
             + QByteArray(300, 'x') + "\r\n\r\n5,x.y\r\n"},
        {"semicolons", QByteArray(removed).replace(',', ';')},
        {"a cut last line", quotedIds.left(quotedIds.indexOf("12,") + 4)},
        {"a line removed, two added",
         removed.left(removed.indexOf("40,")) + "9,A\r\n9,B\r\n" + removed.mid(removed.indexOf("40,"))},
        {"a workbook", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(4000, 'x')},
        {"UTF-16", QByteArray("\xff\xfe\x31\x00", 4)},
        {"IDs in quotation marks, a short file", quotedIds.left(quotedIds.indexOf("120,"))},
        {"every line wrong", badLines},
        {"a missing file", {}},
    };
    for (const screenfit::ScreenSize size : {screenfit::SmallScreens[0], screenfit::ReferenceScreen}) {
        screenfit::Owner owner(screenfit::Screen(size));
        for (auto language : Languages) {
            MessageCatalog::setLanguage(language);
            frmFsDialog dialog(&owner);
            dialog.setInstrument(&instrument);
            dialog.show();
            QApplication::processEvents();
            for (const auto& [name, bytes] : files) {
                SCOPED_TRACE(nameOf(size, language) + " " + name);
                const QString path = folder.filePath(QStringLiteral("Station list of the north shaft, site A.csv"));
                // The path is the same for each case, so the previous case's file has to go first;
                // the missing-file case depends on it.
                QFile::remove(path);
                // Null, from the {} in the table, means that no file is written. An empty but
                // non-null array would create an empty file instead.
                if (!bytes.isNull()) {
                    // Declared inside this block so that its destructor flushes and closes the
                    // file before ImportList reads it.
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write(bytes);
                }
                std::string report = "no message box";
                int lines = 0;
                double points = 0;
                // Queued before the import because the modal box blocks ImportList; the box's own
                // event loop then runs this lambda. If no box is active, the report keeps its
                // starting text and the expectation below fails with it.
                QTimer::singleShot(0, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box)
                        return;
                    report = screenfit::Report(box, {box->button(QMessageBox::Ok)});
                    // Qt gives the message label this object name. If it is not found, points
                    // stays 0 and the font check fails.
                    if (const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                        points = text->font().pointSizeF();
                        // Counts line breaks in the text, not wrapped lines: two breaks make three
                        // lines.
                        lines = int(box->text().count(QLatin1Char('\n'))) + 1;
                    }
                    // Comes last, since closing the box ends what can be measured and lets
                    // ImportList return.
                    box->button(QMessageBox::Ok)->click();
                });
                dialog.ImportList(true, path);
                EXPECT_EQ(report, "");
                EXPECT_DOUBLE_EQ(points, FontSizes::Largest);
                // Every reason in one box, bounded whatever the file holds.
                EXPECT_LE(lines, 1 + ListCsvFile::MaxListed + 1 + 8);
            }
        }
    }
    // Takes the notifier out before boxes is destroyed, so that no later message reaches a dead
    // object.
    Notifier::install(nullptr);
}
