#pragma once
// The option page's "Font And Color" buttons cmdOptionDisp(0..6): the
// display font, the gas trace colour of the graph, the factory settings
// dialog and, in factory mode, the instrument's memory list into DumpEF.dat.
// The font and colour choosers are injected so the buttons are tested
// without modal dialogs.
#include "common/AppSettings.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class frmMain;

class OptionDisplayButtons : public QObject {
    Q_OBJECT
public:
    enum Button : int { FontButton = 0, ColourButton = 1, FactorySettingsButton = 5, MemoryListButton = 6 };

    // Lives as the window's child (found with findChild).
    explicit OptionDisplayButtons(frmMain& window);

    // nullopt: the operator cancelled.
    std::function<std::optional<FontSetting>(const FontSetting& current)> chooseFont;
    std::function<std::optional<std::uint32_t>(std::uint32_t current)> chooseColour;
    // The factory settings dialog on the live model, shown modally; the
    // page is shown again after it. Without one the button does nothing.
    std::function<void()> openFactorySettings;

    void Click(int index);

    // The memory list file in the start folder, with or without a trailing
    // separator on the folder.
    static QString MemoryListPath(const QString& startFolder);
    // True when the listing was written.
    bool DownloadMemoryList();

private:
    void chooseDisplayFont();
    void chooseTraceColour();

    frmMain& window_;
};
