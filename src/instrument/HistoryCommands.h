#pragma once
// The Calibration History page's commands: switching the view of either
// table, keeping the calibration table's current row in step, its pop-up
// menu and deleting an instrument's latest-calibration rows after the
// program password.
#include <QObject>
#include <QString>

#include <functional>

class frmMain;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    // What a delete did: the rows removed, or the engine's reason.
    struct DeleteResult {
        bool ok = false;
        qint64 removed = 0;
        QString error;
    };
    // Removes every cLatestHist row of that serial number and user ID,
    // whatever its station (the values are bound, never pasted into the
    // statement). The bump-test table is not touched.
    static DeleteResult DeleteLatestCalibration(const QString& databasePath, const QString& serialNo,
                                                const QString& userId);

    // Connects the page's controls; the object lives as a child of the
    // window (findChild<HistoryCommands*>()).
    static HistoryCommands* attach(frmMain& window);

    // True when a press of that mouse button opens the pop-up menu: the
    // right button (2) in the "Time Limit" and "Calibration Date" views.
    bool vfgHistory_MouseDown(int button) const;
    void vfgHistory_RowColChange(int row, int col);
    void mnuHistDel_Click();

    // The program password; true when granted. Tests replace it.
    std::function<bool()> AskPassword;

private:
    explicit HistoryCommands(frmMain& window);

    frmMain& window_;
};
