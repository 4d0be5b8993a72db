#pragma once
// The program's own settings (not the instrument's), one program-wide set.
// modMain::ReadSettings fills it from MV4820.ini, modMain::WriteSettings writes
// it back (common/SettingsFile.h). The values below are those the program has
// before the file is read; the main window's reset then applies its own
// start-up rules and the file overrides both.
//
// The font and the colours are plain values so the core needs no GUI library;
// the windows apply them to their widgets and copy them back before a write.
// Colours are Long RGB values as the file holds them: red in the low byte
// (0x00BBGGRR), see graph/LongRgb.h for QColor conversion.
#include "common/ValueCodes.h"

#include <QString>

#include <array>
#include <cstdint>

struct FontSetting {
    // The face every window was laid out for; empty: the application's font.
    QString Name = QStringLiteral("Arial");
    float Size = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int Weight = 400;
    int Charset = 0;
};

// Values shipped with the program where the code would otherwise need a
// literal: the program password given when the settings hold none (one per
// language tag) and the user password a reset instrument model starts with.
// They come from the resource ":/defaults/defaults.ini", lines of a key, TAB
// and a value as in MV4820.ini; MV4820.ini, read later, overrides them.
// Keys match without regard to case. A missing key gives an empty text and is
// logged once (by its key, never its value).
QString ShippedDefault(const QString& key);
// "DefaultPassword" + the tag (text 101 of the string table; an empty tag
// counts as "EN"), else "DefaultPassword" for any other language.
QString ShippedDefaultPassword(const QString& languageTag);
// Replaces the shipped text, as if the resource held it (tests); Reset goes
// back to the resource.
void SetShippedDefaultsText(const QString& text);
void ResetShippedDefaults();

constexpr std::uint32_t longRgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red & 0xFF) | (static_cast<std::uint32_t>(green & 0xFF) << 8)
        | (static_cast<std::uint32_t>(blue & 0xFF) << 16);
}

// The default instrument model as the settings file keeps it: the lines
// DefaultValue1, DefaultValue2 and "Gas Inst" (gas 1 only). Before the file is
// read the values are those of a new clsInstrument; the model side builds its
// clsInstrument from them (model/DefaultInstrument.h), so the settings need
// no model.
struct DefaultModelValues {
    qint16 CalLimit = 1;
    qint16 LcdBackLight = 0;
    qint16 AlarmMode = 0;
    qint16 Intervals = 0;
    qint16 DispCalLimit = 0;
    qint16 CalCheck = 0;
    qint16 LogOverWrite = 0;
    qint16 FlowValue = 0;
    qint16 AlarmO2 = 1;
    qint16 AutoZero = 0;
    qint16 DemandZero = 0;

    // Gas 1.
    QString GasName;
    bool GasEnabled = false;
    qint16 GasPoint = SpecialValue::NoData;
    QString GasUnit;
    float Warning = SpecialValue::NoData;
    float Alarm = SpecialValue::NoData;
    float Stel = SpecialValue::NoData;
    float Twa = SpecialValue::NoData;
    float GasDesit = 0;
    float GasFullScale = SpecialValue::NoData;
    float AutoCalib = SpecialValue::NoData;
};

// The link's settings as the link can work with them, the same for the
// settings file's reader and writer, so that what is saved is what was used.
// 0 means "not set", as the writer has always written it: a time-out and a
// retry count of 3, a delay of 300.
namespace LinkSettingBounds {
// Reply time-out, seconds: 0 or less would time every block out; beyond a
// minute no reply of the instrument is still on its way.
constexpr qint16 MinTimeout = 1;
constexpr qint16 MaxTimeout = 60;
// Retries of an exchange and probes of a connection: at least the one probe
// that finds the instrument; ten probes take twelve seconds.
constexpr qint16 MinRetry = 1;
constexpr qint16 MaxRetry = 10;
// Ticks of 100 ms before each completion check of a data clear: at most a
// minute, so the check follows the clear without a wait of minutes.
constexpr qint16 MinDelay = 1;
constexpr qint16 MaxDelay = 600;

qint16 timeout(qint16 value);
qint16 retry(qint16 value);
qint16 delay(qint16 value);
} // namespace LinkSettingBounds

struct AppSettingsData {
    qint32 ExecuteCount = 0;  // counts the writes of the settings file
    bool SerialLogOn = false; // keep the serial logs of earlier runs
    QString FactoryRecordSuffix;
    qint16 UsbComPort = 0; // port of the USB serial converter, 0 = none
    QString UsbSerialSettings;
    // The link's settings; the file's values are bounded (LinkSettingBounds).
    qint16 Timeout = 3; // link reply time-out, seconds
    qint16 Delay = 0;   // link wait before polling a data clear, ticks
    qint16 Retry = 3;
    bool AutoLoad = false;
    bool AutoRemove = false;
    FontSetting Font;

    // Colours of the main window's trend graph. Without a "Graph Color" line the
    // graph keeps its own look (white plot, red cursor); the grey and blue the
    // reader falls back to stand only for a value in the file that is no number.
    std::uint32_t ScaleColor = 1;
    std::uint32_t BackColor = longRgb(255, 255, 255);
    std::uint32_t CursorColor = longRgb(255, 0, 0);
    std::array<std::uint32_t, 1> GraphColor{longRgb(0, 255, 0)}; // per gas; gas 1 only

    qint16 LimitDays = 0;                   // days before a due date that count as due
    std::array<float, 1> CalibRange{50};    // per gas; gas 1 only
    std::array<bool, 2> GasLocked{};        // gases 1 and 2
    std::array<float, 1> FactAutoCal{-101}; // per gas; gas 1 only

    qint16 CalUnitOnWait = 45;
    qint16 CalSpanOnWait = 90;
    qint16 CalSpanOffWait = 45;

    // Tree grouping boxes chkLog(0..2): serial number, station ID, user ID.
    std::array<bool, 3> DataSelect{};
    // Main window: 0 normal, 1 minimised, 2 maximised; size in twips.
    qint16 WindowState = 0;
    float WindowWidth = 12195;
    float WindowHeight = 9765;

    std::array<float, 2> PrintWidth{1, 1}; // data line, frame and scale lines
    bool CompletelyView = true;
    bool CompletelyRead = false;
    // Program login password: a hash made by ProgramPassword::SetPassword.
    // A plain text here (a shipped default) is hashed before it is written.
    QString Password;
    QString DataLocation; // data root; the start folder when empty
    // The instrument's user password that a reset model starts with; the
    // model sends it to the instrument, so it is kept as text (scrambled in
    // the file). Never logged.
    QString InstrumentUserPassword = ShippedDefault(QStringLiteral("InstrumentPassword"));

    // The default instrument model (the original's GasInst).
    DefaultModelValues DefaultModel;
};

AppSettingsData& AppSettings();
