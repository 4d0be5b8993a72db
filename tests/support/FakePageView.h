/*
 * Lets tests preset what the download page's code reads and check what it did. Getters and setters
 * share public flags, so a test can set or read those directly. Log and progress calls go on to
 * the ListReport, while the power-off and settings-record calls are counted.
 */
#pragma once
// The download page's controls as plain flags, over the listed log box.
#include "support/FakeLink.h"

#include "download/DownloadPage.h"

#include <array>

class FakePageView : public DownloadPageView {
public:
    std::array<bool, DownButtons> down{true, true, true, false, true, false};
    bool option = false;
    std::array<bool, 2> autoChecked{false, false};
    // No method here reads this back; a test looks at the field itself.
    std::array<bool, 2> autoEnabled{true, false};
    bool canceled = false;
    int settingsRecords = 0;
    ListReport log;

    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // throws too.
    bool DownEnabled(int index) const override { return down.at(size_t(index)); }
    void setDownEnabled(int index, bool enabled) override { down.at(size_t(index)) = enabled; }
    bool OptionEnabled() const override { return option; }
    void setOptionEnabled(bool enabled) override { option = enabled; }
    bool AutoLoadChecked(int index) const override { return autoChecked.at(size_t(index)); }
    void setAutoLoadEnabled(int index, bool enabled) override { autoEnabled.at(size_t(index)) = enabled; }
    void setAutoLoadChecked(int index, bool checked) override { autoChecked.at(size_t(index)) = checked; }
    int finished = 0;
    void FinishPowerOff() override
    {
        ++finished;
        log.lines.clear();
    }
    bool ProgressCanceled() const override { return canceled; }
    void AppendSettingsRecord(clsInstrument&) override { ++settingsRecords; }

    void OpenProgress(const QString& title) override
    {
        // Opening clears an earlier cancel, so a test has to set canceled after this call for
        // ProgressCanceled to report it.
        canceled = false;
        log.OpenProgress(title);
    }
    void ShowProgressText(const QString& text) override { log.ShowProgressText(text); }
    void CloseProgress() override { log.CloseProgress(); }

protected:
    void WriteLogLine(const QString& text, std::uint32_t colour) override { log.AppendLogLine(text, colour); }
};
