// The Calibration History page: the latest calibration and the latest bump
// test of every instrument ever downloaded, in the view each list's option
// buttons choose.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/UiTexts.h"
#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "instrument/HistoryLists.h"
#include "logbook/LogQueries.h"

#include <QDebug>
#include <QFileInfo>
#include <QRadioButton>

using namespace UiTexts;

namespace {

// The first selected option, or -1.
int selectedView(const std::array<QRadioButton*, 3>& options)
{
    for (int i = 0; i < int(options.size()); ++i)
        if (options[i]->isChecked())
            return i;
    return -1;
}

// The rows of the list, newest download first; nullopt when the database
// or the table cannot be read (logged).
std::optional<std::vector<LatestHistory>> readList(HistoryLists::Kind kind)
{
    const QString path = modMain::DatabasePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QString error;
    auto database = LogQueries::Open(path, &error);
    if (!database) {
        qWarning().noquote() << QStringLiteral("History list: the database cannot be opened: %1").arg(error);
        return std::nullopt;
    }
    auto rows = LogQueries::LatestHistories(*database, kind, &error);
    if (!rows)
        qWarning().noquote() << QStringLiteral("History list: %1").arg(error);
    return rows;
}

} // namespace

void frmMain::ShowCalHistory()
{
    const int view = selectedView(optHistory);
    // The lists by date turn the grid's wrapping on: with long identities
    // their dates break before the time rather than leave the view; the
    // full record keeps one line a row.
    vfgHistory->setWrapWhenNarrow(view != HistoryLists::FullRecord);
    if (view >= 0) {
        const auto rows = readList(HistoryLists::Kind::Calibration).value_or(std::vector<LatestHistory>());
        const int count = HistoryLists::Fill(vfgHistory->model(), HistoryLists::Kind::Calibration, view, rows,
                                             DueDates::CurrentClock());
        if (count == 0)
            Notifier::current().inform(modMain::LoadResText(TextCalibrationDataNotFound),
                                       modMain::LoadResText(TextDataNotFound), NoticeIcon::Error);
    }
    vfgHistory->viewport()->update();
    ArrangeControls();
}

void frmMain::ShowBumpHistory()
{
    const int view = selectedView(optBumpHistory);
    vfgBumpHistory->setWrapWhenNarrow(view != HistoryLists::FullRecord);
    if (view >= 0) {
        const auto rows = readList(HistoryLists::Kind::Bump).value_or(std::vector<LatestHistory>());
        const int count =
            HistoryLists::Fill(vfgBumpHistory->model(), HistoryLists::Kind::Bump, view, rows, DueDates::CurrentClock());
        // The frame follows the stored rows at every fill, so the list comes
        // back once a download has stored bump tests.
        NoteBumpHistoryRows(count);
    }
    vfgBumpHistory->viewport()->update();
    ArrangeControls();
}
