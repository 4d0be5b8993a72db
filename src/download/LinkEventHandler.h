#pragma once
// The main window's answers to the link's events: the status lamps, the
// commands that need a connected instrument, the relayed progress and error
// lines, the memory-copy progress, the last live readings, and the
// automatic mode when an instrument connects and the settings ask for it.
#include "download/LinkOperations.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <functional>

class DownloadPageView;
class clsInstrument;

enum class LampKind { Ok, Off, Error };

// What the handler switches beyond the download buttons.
class LinkEventView {
public:
    virtual ~LinkEventView();
    // Lamps 0 (serial port), 1 (connect), 2 and 3 (calibration unit and gas).
    virtual void setLamp(int index, LampKind kind) = 0;
    virtual void setCalibrationLampsVisible(bool visible) = 0;
    // The option page's Update (0), Date/Time Set (1) and Calibration (2).
    virtual void setOptionCommandEnabled(int index, bool enabled) = 0;
    // The calibration frame is open: its grid shows the live reading.
    virtual bool CalibrationOpen() const = 0;
    virtual void ShowCalibrationReading(const QString& text) = 0;
    virtual void ReadingsChanged(const std::array<float, 4>& readings) { (void)readings; }
    // An OK-only box without icon; returns when it was closed.
    virtual void ShowPortError(const QString& text, const QString& title) = 0;
};

class LinkEventHandler : public LinkEventListener {
public:
    static constexpr float NoReading = -101.0f;

    LinkEventHandler(LinkOperations& link, DownloadPageView& page, LinkEventView& view, clsInstrument& instrument);

    // Run whole inside OnConnect while the settings ask for the automatic mode.
    void setAutomaticMode(std::function<void()> run) { automaticMode_ = std::move(run); }

    void OnConnect() override;
    void Densty(std::array<float, 5>& values) override;
    void ConnectRetry(qint16& retryCount) override;
    void InstMessage(const QString& text) override;
    void InterMessage(const QString& text) override;
    void AlarmMessage(const QString& text) override;
    void DumpMessage(const QString& text) override;
    void OnDisconnect() override;
    void IrDAError(qint16& errorNumber) override;

    const std::array<float, 4>& CurrentReadings() const { return readings_; }

private:
    LinkOperations& link_;
    DownloadPageView& page_;
    LinkEventView& view_;
    clsInstrument& instrument_;
    std::function<void()> automaticMode_;
    std::array<float, 4> readings_{0, 0, 0, 0};
    // When the progress window last showed a memory block's number.
    QElapsedTimer blockShown_;
    bool showingBlock_ = false;
};
