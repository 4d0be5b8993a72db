#pragma once
// The candidate gases that the gas select dialog offers for a gas channel,
// one channel of nine entries. Entries are counted from 0 here; the settings
// file numbers channels and entries from 1 ("ChgGas" TAB 1 TAB 1 is channel 0,
// entry 0).
#include <QString>

#include <array>

struct GasTableEntry {
    bool Enabled = false; // present; the dialog offers only present entries
    QString Name;
    bool Locked = false;
    QString Unit;
    float FullScale = 0;
    float Digit = 0;   // resolution step
    qint16 Points = 0; // decimal places
    float Warning = 0;
    float Alarm = 0;
    float Stel = 0;
    float Twa = 0;
    float Ratio = 0;
    float AutoCal = 0;
    qint16 Zero = 0;
};

class GasTableData {
public:
    static constexpr int Channels = 1;
    static constexpr int Entries = 9;

    static bool contains(int channel, int entry);
    // nullptr outside the table.
    const GasTableEntry* entry(int channel, int entry) const;
    GasTableEntry* entry(int channel, int entry);

    // The program's own candidates: entries 0 to 7 emptied (not present, no
    // name), then "CH4" and "HC " in entries 0 and 1. Entry 8 is left alone.
    void ResetToBuiltIn();

private:
    std::array<std::array<GasTableEntry, Entries>, Channels> entries_{};
};

GasTableData& GasTable();
