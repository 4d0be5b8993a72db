#pragma once
// The window side of the download sequences: the coloured lines of the
// communication log box, the progress window and the views that follow the
// instrument model. The main window implements it over its controls; tests
// keep the lines in a list. Everything but the log box is optional.
#include "common/LongRgb.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace LogBoxColor {
// Long RGB values as the log box takes them (red in the low byte).
using LongRgb::make;
constexpr std::uint32_t Step = make(0, 192, 0);
constexpr std::uint32_t Failure = make(255, 0, 0);
constexpr std::uint32_t NoData = make(192, 64, 64);
constexpr std::uint32_t Connected = make(0, 0, 255);
constexpr std::uint32_t Relayed = make(0, 0, 192);
constexpr std::uint32_t AutoStart = make(128, 32, 0);
constexpr std::uint32_t AutoFinished = make(32, 128, 0);
constexpr std::uint32_t ConverterList = make(0, 128, 64);
// Stored, and something the operator should know of it: a later record of a
// moment kept beside its log.
constexpr std::uint32_t Notice = make(160, 96, 0);
} // namespace LogBoxColor

class DownloadReport {
public:
    virtual ~DownloadReport();
    // One coloured line of the log box.
    void AppendLogLine(const QString& text, std::uint32_t colour);

    // From now on every failure line and every notice is also kept in
    // `lines` with its colour (each text once), until this is called with
    // nullptr: a run that ends by emptying the box writes them again
    // afterwards.
    using KeptLines = QList<std::pair<QString, std::uint32_t>>;
    void CollectFailureLines(KeptLines* lines) { failureLines_ = lines; }

    // Hourglass while a sequence runs.
    virtual void setBusy(bool busy) { (void)busy; }
    // The progress window: opening an open one only sets its title.
    virtual void OpenProgress(const QString& title) { (void)title; }
    virtual void ShowProgressText(const QString& text) { (void)text; }
    // The proof of a copy is reading block `nth` of `blocks` again: the
    // progress window says so and, whatever operation opened it, offers its
    // Cancel (and Escape), which ends the proof unproven, for as long as the
    // proof's progress is told; the next progress line of another step
    // takes that Cancel away again.
    void ShowProofProgress(int nth, int blocks);
    virtual void CloseProgress() {}
    // The instrument views after the model was read from the instrument.
    virtual void RefreshInstrumentViews() {}

protected:
    virtual void WriteLogLine(const QString& text, std::uint32_t colour) = 0;
    // A progress line of a step the operator may end by Cancel.
    virtual void ShowCancelableProgressText(const QString& text) { ShowProgressText(text); }

private:
    KeptLines* failureLines_ = nullptr;
};
