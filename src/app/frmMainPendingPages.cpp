// Page work that the download, data, instrument and print parts of the
// program provide. Until each of them lands here its member does the least
// the window needs: nothing is filled and nothing is stored, and every
// function keeps the guards of the window (the busy flags, the armed check
// boxes) so callers already behave as they will.
//
// Seam: each part takes over its member by moving the definition into its
// own file and deleting it here.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "common/DatabaseFile.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"

#include <QDebug>
#include <QFileInfo>
#include <QPushButton>

void frmMain::ShowConnectedIdentity() {}

void frmMain::ShowInstrumentInfo(clsInstrument&) {}

void frmMain::ShowCalHistory() {}

void frmMain::ShowBumpHistory()
{
    // The frame's presence follows the stored rows each time, so the bump
    // list comes back once rows exist.
    const QString path = modMain::DatabasePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    auto database = LogDatabase::open(path, &error);
    if (!database)
        return;
    auto rows = database->query(QStringLiteral("SELECT COUNT(*) AS RowCount FROM cLatestBumpHist"), {}, &error);
    if (rows && rows->next())
        NoteBumpHistoryRows(rows->value(QStringLiteral("RowCount")).toLongLong());
}

void frmMain::ShowOptionPage() {}

void frmMain::UpdateOptionClocks() {}

bool frmMain::CheckAutoCalRange(int gas, float value)
{
    if (value < 0)
        return true;
    const clsInstrument& model = Instrument();
    static constexpr float DefaultLimits[] = {10.0f, 19.5f, 10.0f, 25.0f};
    const float limit = gas >= 0 && gas < 4 ? DefaultLimits[gas] : 0.0f;
    const float warning = model.Warning(gas);
    const QString name = model.GasName(gas).trimmed();
    if (name == QLatin1String("O2") || name == QLatin1String("OXY")) {
        if (model.AlarmO2() != 2 && warning >= 0)
            return value <= warning;
        return value <= limit;
    }
    return warning >= 0 ? value >= warning : value >= limit;
}
