#pragma once
// The download sequences' view of the main window: its log box, download
// buttons, automatic-mode boxes, status lamps, option commands, calibration
// grid and a progress window of its own.
#include "download/DownloadPage.h"
#include "download/LinkEventHandler.h"

#include <memory>

class frmMain;
class frmUpload;
class uclHlif;

class DownloadWindowView : public DownloadPageView, public LinkEventView {
public:
    explicit DownloadWindowView(frmMain& window, uclHlif* link = nullptr);
    ~DownloadWindowView() override;

    // DownloadReport
    void setBusy(bool busy) override;
    void OpenProgress(const QString& title) override;
    void ShowProgressText(const QString& text) override;
    void CloseProgress() override;
    void RefreshInstrumentViews() override;

    // DownloadPageView
    bool DownEnabled(int index) const override;
    void setDownEnabled(int index, bool enabled) override;
    bool OptionEnabled() const override;
    void setOptionEnabled(bool enabled) override;
    bool AutoLoadChecked(int index) const override;
    void setAutoLoadEnabled(int index, bool enabled) override;
    void setAutoLoadChecked(int index, bool checked) override;
    bool ProgressCanceled() const override;
    void setExitEnabled(bool enabled) override;
    void FinishPowerOff() override;
    // One line in the settings record file of the start folder; a failure
    // is logged for support and never shown.
    void AppendSettingsRecord(clsInstrument& model) override;

    // LinkEventView
    void setLamp(int index, LampKind kind) override;
    void setCalibrationLampsVisible(bool visible) override;
    void setOptionCommandEnabled(int index, bool enabled) override;
    bool CalibrationOpen() const override;
    void ShowCalibrationReading(const QString& text) override;
    void ReadingsChanged(const std::array<float, 4>& readings) override;
    void ShowPortError(const QString& text, const QString& title) override;

protected:
    void WriteLogLine(const QString& text, std::uint32_t colour) override;
    void ShowCancelableProgressText(const QString& text) override;

private:
    frmUpload& progress() const;

    frmMain& window_;
    uclHlif* link_ = nullptr;
    mutable std::unique_ptr<frmUpload> progress_;
};
