// After an instrument download the instrument pages show the instrument:
// its identity and gas on the Instruments page, what Update would send on
// the option page, and its latest calibration (and bump test) in both
// history lists. With MV4820_PAGE_PICTURES set to a folder, the four pages
// are also saved there as pictures to look at.
#include "EndToEndFixture.h"
#include "support/CaptionsFit.h"
#include "support/CellTyping.h"

#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "common/MessageCatalog.h"
#include "model/clsInstrument.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace e2e;

namespace {

// Side buttons.
constexpr int InstrumentsButton = 1;
constexpr int HistoryButton = 3;
constexpr int OptionButton = 4;

void picture(frmMain& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("MV4820_PAGE_PICTURES");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// A cell's tooltip drawn where the operator sees it, over the window's picture.
QImage withToolTip(frmMain& window, const FlexGrid& grid, const QModelIndex& cell)
{
    QImage shown = window.grab().toImage();
    const QRect rect = grid.visualRect(cell);
    QToolTip::showText(grid.viewport()->mapToGlobal(rect.bottomLeft()), cell.data(Qt::ToolTipRole).toString(),
                       grid.viewport());
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QPainter painter(&shown);
            painter.drawPixmap(window.mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
        }
    }
    QToolTip::hideText();
    return shown;
}

// The operator types a warning of 150 over the alarm: the typed cell is red
// while it is the current one, and says the rule; Update refuses, naming
// the points and the rule, in a box as the program shows it.
void warningAboveTheAlarm(LiveProgram& p, frmMain& w)
{
    FlexGrid& grid = *w.vfgOption;
    const QModelIndex warning = grid.model().index(2, 1);
    const QString original = grid.TextMatrix(2, 1);
    ASSERT_TRUE(celltyping::TypeIntoCell(grid, warning, QStringLiteral("150")));
    EXPECT_FALSE(warning.data(Qt::ToolTipRole).toString().isEmpty());
    const QString folder = qEnvironmentVariable("MV4820_PAGE_PICTURES");
    if (!folder.isEmpty())
        withToolTip(w, grid, warning).save(QDir(folder).filePath(QStringLiteral("options-red-cell.png")));

    const qsizetype before = p.notices().size();
    LiveProgram::click(w.cmdOption[0]);
    ASSERT_EQ(p.notices().size(), before + 1);
    const QString refusal = p.notices().constLast();
    EXPECT_TRUE(refusal.startsWith(res(5361) + QStringLiteral("\n\n"))) << refusal.toStdString();
    if (!folder.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, res(5362), refusal, QMessageBox::Ok, &w);
        box.setTextFormat(Qt::PlainText);
        box.setFont(w.cmdOption[0]->font()); // the operator's font, as the program's boxes take it
        box.show();
        QApplication::processEvents();
        box.grab().save(QDir(folder).filePath(QStringLiteral("options-update-refused.png")));
    }
    // Back as it was, for the pages that follow.
    EXPECT_TRUE(grid.model().setData(warning, original, Qt::EditRole));
}

} // namespace

TEST_F(EndToEndTest, InstrumentPagesShowTheDownloadedInstrument)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    // MV4820_PAGE_POINTS and MV4820_PAGE_SIZE ("1366x768"): the operator's
    // font and the window's outer size, for looking at the pages.
    const double points = qEnvironmentVariable("MV4820_PAGE_POINTS").toDouble();
    if (points > 0) {
        ASSERT_TRUE(program->writeSettings({captionsfit::FontLine(points)}));
    }
    LiveProgram& p = startConnected();
    frmMain& w = p.window();
    const QStringList size = qEnvironmentVariable("MV4820_PAGE_SIZE").split(QLatin1Char('x'));
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        w.setOuterSize(size[0].toInt(), size[1].toInt());
    // MV4820_PAGE_LANGUAGE=ja: the pages in Japanese, for looking at them.
    const bool japanese = qEnvironmentVariable("MV4820_PAGE_LANGUAGE") == QLatin1String("ja");
    if (japanese) {
        MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
        w.ApplyCaptions();
    }

    w.SwitchPage(InstrumentsButton);
    picture(w, QStringLiteral("instruments-before"));
    EXPECT_EQ(w.fraMenu[frmMain::PageInstrument]->title(), res(5057));
    w.SwitchPage(HistoryButton);
    picture(w, QStringLiteral("history-before"));

    LiveProgram::click(w.cmdDown[0]);
    const clsInstrument& model = w.Instrument();
    ASSERT_EQ(model.SerialNo().trimmed(), QString::fromLatin1(SerialNo));

    w.SwitchPage(InstrumentsButton);
    picture(w, QStringLiteral("instruments"));
    EXPECT_EQ(w.fraMenu[frmMain::PageInstrument]->title(), res(5059));
    EXPECT_EQ(w.lblInst[3]->text(), model.SerialNo());
    EXPECT_EQ(w.vfgInst->TextMatrix(2, 0).left(model.GasName(0).size()), model.GasName(0));

    w.SwitchPage(OptionButton);
    picture(w, QStringLiteral("options"));
    EXPECT_FALSE(w.fraMenu[frmMain::PageOption]->isHidden());
    EXPECT_EQ(w.txtOption[0]->text(), model.SerialNo());
    EXPECT_EQ(w.cmbInterval->currentText(), QString::number(model.Intervals()));
    EXPECT_FALSE(model.Change_StationID());
    EXPECT_FALSE(model.Change_Interval());
    warningAboveTheAlarm(p, w);

    for (int view : {1, 2, 0}) {
        w.optHistory[view]->setChecked(true);
        w.optBumpHistory[view]->setChecked(true);
        if (view == 1) {
            EXPECT_EQ(w.vfgHistory->Rows(), 2);
            EXPECT_EQ(w.vfgHistory->TextMatrix(1, 1), model.SerialNo());
        }
    }
    w.optHistory[1]->setChecked(true);
    w.optBumpHistory[2]->setChecked(true);
    w.SwitchPage(HistoryButton);
    picture(w, QStringLiteral("history"));
    EXPECT_EQ(w.vfgHistory->TextMatrix(1, 1), model.SerialNo());
    if (model.BumpFunction() == 1) {
        EXPECT_FALSE(w.BumpHistoryEmpty);
        EXPECT_EQ(w.vfgBumpHistory->TextMatrix(1, 1), model.SerialNo());
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

namespace {

struct FilledView {
    std::string name;
    MessageCatalog::Language language;
    bool smallest;
    double points;
};

void PrintTo(const FilledView& view, std::ostream* out)
{
    *out << view.name;
}

class FilledPagesTest : public EndToEndTest, public ::testing::WithParamInterface<FilledView> {};

// The instrument's identities at their full length, the IDs of a wide letter, in
// what it answers and in every log it holds.
QString wideInstrumentState(const TempFolder& folder)
{
    const QString path = folder.file(QStringLiteral("wide-state.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral(R"({"identity": {"serialNo": "%1", "userId": "%2", "stationId": "%2"}})")
                   .arg(captionsfit::WideSerialNo, captionsfit::WideId)
                   .toLatin1());
    return path;
}

} // namespace

// The pages an instrument download fills, with the instrument's own gases,
// dates and full-length identities in their grids and boxes, at the 9 points
// the pages were laid out for and at larger sizes: every caption and cell
// still fits and stands clear. MV4820_CAPTION_PICTURES saves them as checked.
TEST_P(FilledPagesTest, DownloadedInstrumentPagesKeepEveryCaptionReadable)
{
    const FilledView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    const QString state = wideInstrumentState(instrumentFolder);
    ASSERT_FALSE(state.isEmpty());
    const LogIdentity wide{captionsfit::WideSerialNo.toLatin1(), captionsfit::WideId.toLatin1(),
                           captionsfit::WideId.toLatin1()};
    // The last serial number given is the one served.
    serve(MemoryImages::everyLogKind(wide).image.bytes(),
          {QStringLiteral("--state"), state, QStringLiteral("--serial"), captionsfit::WideSerialNo});
    ASSERT_FALSE(HasFatalFailure());
    if (view.points != 9) {
        ASSERT_TRUE(program->writeSettings({captionsfit::FontLine(view.points)}));
    }
    frmMain& w = startConnected().window();
    LiveProgram::click(w.cmdDown[0]);
    ASSERT_EQ(w.Instrument().SerialNo().trimmed(), captionsfit::WideSerialNo);
    ASSERT_EQ(w.Instrument().StationID().trimmed(), captionsfit::WideId);
    if (view.smallest)
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);

    const std::pair<const char*, std::function<void()>> pages[] = {
        {"download", [&] { w.SwitchPage(0); }},
        {"instruments", [&] { w.SwitchPage(InstrumentsButton); }},
        {"data with a log opened", [&] { w.ShowDataPageOpened(); }},
        {"Log Browse of that log", [&] { w.cmdDetail_Click(); }},
        {"its graph", [&] { w.optBrowse[1]->click(); }},
        {"its summary", [&] { LiveProgram::click(w.cmdBrowse[3]); }},
        {"history", [&] { w.SwitchPage(HistoryButton); }},
        {"history by date",
         [&] {
             w.optHistory[1]->setChecked(true);
             w.optBumpHistory[1]->setChecked(true);
         }},
        {"options", [&] { w.SwitchPage(OptionButton); }},
    };
    for (const auto& [name, show] : pages) {
        SCOPED_TRACE(name);
        show();
        QApplication::processEvents();
        captionsfit::SavePicture(&w,
                                 QStringLiteral("filled-%1-%2")
                                     .arg(QString::fromStdString(view.name), QString::fromLatin1(name))
                                     .replace(QLatin1Char(' '), QLatin1Char('-')));
        EXPECT_EQ(captionsfit::Report(&w), "");
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

namespace {

std::vector<FilledView> filledViews()
{
    std::vector<FilledView> views;
    for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints})
        for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
            for (bool smallest : {false, true}) {
                const std::string name = captionsfit::ViewName(
                    language == MessageCatalog::Language::Japanese ? "ja" : "en", points, smallest);
                views.push_back({name, language, smallest, points});
            }
    return views;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Languages, FilledPagesTest, ::testing::ValuesIn(filledViews()),
                         [](const ::testing::TestParamInfo<FilledView>& info) { return info.param.name; });
