#pragma once
// The window side of the download sequences: the coloured lines of the
// communication log box, the progress window and the views that follow the
// instrument model. The main window implements it over its controls; tests
// keep the lines in a list. Everything but the log box is optional.
#include <QString>

#include <cstdint>

namespace LogBoxColor {
// Long RGB values as the log box takes them (red in the low byte).
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}
constexpr std::uint32_t Step = rgb(0, 192, 0);
constexpr std::uint32_t Failure = rgb(255, 0, 0);
constexpr std::uint32_t NoData = rgb(192, 64, 64);
constexpr std::uint32_t Connected = rgb(0, 0, 255);
constexpr std::uint32_t Relayed = rgb(0, 0, 192);
constexpr std::uint32_t AutoStart = rgb(128, 32, 0);
constexpr std::uint32_t AutoFinished = rgb(32, 128, 0);
constexpr std::uint32_t ConverterList = rgb(0, 128, 64);
} // namespace LogBoxColor

class DownloadReport {
public:
    virtual ~DownloadReport();
    virtual void AppendLogLine(const QString& text, std::uint32_t colour) = 0;

    // Hourglass while a sequence runs.
    virtual void setBusy(bool busy) { (void)busy; }
    // The progress window: opening an open one only sets its title.
    virtual void OpenProgress(const QString& title) { (void)title; }
    virtual void ShowProgressText(const QString& text) { (void)text; }
    virtual void CloseProgress() {}
    // The instrument views after the model was read from the instrument.
    virtual void RefreshInstrumentViews() {}
};
