#pragma once
// The download page's commands: the all download, the instrument
// information, the logger data, the factory "get & save" and the local
// import of an image file left by an earlier download. While a command runs
// the Option side button, every download button and both automatic-mode
// check boxes are disabled, so no second command can start; afterwards the
// page is left in the state that fits the result.
#include "download/ClearsInDoubt.h"
#include "download/DataClear.h"
#include "download/DownloadReport.h"
#include "download/DownloadSequences.h"
#include "download/IdentityCheck.h"
#include "download/PowerOff.h"

#include <QString>

#include <array>
#include <optional>

class LinkOperations;
class clsInstrument;

// The controls of the page the commands guard, and the progress window's
// Cancel, as the window holds them.
class DownloadPageView : public DownloadReport {
public:
    static constexpr int DownButtons = 6;
    virtual bool DownEnabled(int index) const = 0;
    virtual void setDownEnabled(int index, bool enabled) = 0;
    virtual bool OptionEnabled() const = 0;
    virtual void setOptionEnabled(bool enabled) = 0;
    virtual bool AutoLoadChecked(int index) const = 0;
    virtual void setAutoLoadEnabled(int index, bool enabled) = 0;
    virtual void setAutoLoadChecked(int index, bool checked)
    {
        (void)index;
        (void)checked;
    }
    // The operator pressed Cancel in the progress window since it opened.
    virtual bool ProgressCanceled() const = 0;
    // One settings record of the model (factory use).
    virtual void AppendSettingsRecord(clsInstrument& model) { (void)model; }
    // The Exit side button, off while the instrument is switched off.
    virtual void setExitEnabled(bool enabled) { (void)enabled; }
    // Brings the window back to its state after start-up (the window's own
    // power-off end: its complete line, the model's defaults, an empty log box).
    virtual void FinishPowerOff() {}
};

class DownloadPage {
public:
    enum Button : int {
        AllDownload = 0,
        InstrumentInfo = 1,
        LoggerData = 2,
        ClearData = 3,
        PowerOff = 4,
        GetAndSave = 5
    };

    // `startFolder` holds the memory image and the serial log; empty: the
    // program's start folder when they are used.
    DownloadPage(LinkOperations& link, DownloadPageView& view, clsInstrument& instrument, QString startFolder);

    // One handler for the whole button array.
    void cmdDown_Click(int index);
    void cmdInportDat_Click();

    // The commands an instrument that connects may be given (clearing waits
    // for a read of its information).
    static void EnableConnectedCommands(DownloadPageView& view);

    void SaveDownloadButtons();
    void RestoreDownloadButtons();
    void EndAllDownload();

    // The stored-data tree must be rebuilt; the caller clears it after it did.
    bool TreeDirty() const { return treeDirty_; }
    void setTreeDirty(bool dirty) { treeDirty_ = dirty; }
    DownloadSequences& Sequences() { return sequences_; }
    // Just before `step`: the instrument answering now is the one the page's
    // model was read from. Otherwise the operator is told which instrument
    // is connected, its information is read anew, and false.
    bool SameInstrument(IdentityCheck::Step step);
    // The identity the instrument gave the page's model in the link's present
    // connection, the rest of its information read or not; none when it gave
    // none since it connected.
    std::optional<InstrumentIdentity> IdentityOfThisConnection() const;

    // The clear of the instrument whose pages were read with `identity`.
    DataClear::Target ClearTarget(const std::optional<InstrumentIdentity>& identity);
    // The power off of the button and the automatic mode.
    ::PowerOff& PowerOffs() { return powerOff_; }

private:
    void allDownload();
    void instrumentOnly(bool saveRecord);
    void loggerData();
    // False when the operator did not confirm: the click ends at once.
    bool clearData();
    // The clear of a connected instrument whose information was read in this
    // connection: the memory read and held against the database, the
    // question, the clear. None when nothing was sent on purpose (the
    // operator said No, or was told why).
    std::optional<ClearEnd> readAndClear();
    // The clear is not sent, and `why`: the box and the serial log.
    void tellClearNotSent(const QString& why);
    bool powerOff();
    void releaseButtons();
    void checkClocks();

    LinkOperations& link_;
    DownloadPageView& view_;
    clsInstrument& instrument_;
    DownloadSequences sequences_;
    QString startFolder_;
    std::array<bool, DownloadPageView::DownButtons> savedDown_{};
    bool savedOption_ = false;
    bool treeDirty_ = false;
    // The instruments whose clear may still run, across connections.
    ClearsInDoubt clearsInDoubt_;
    ::PowerOff powerOff_;
};
