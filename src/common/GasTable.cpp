/*
 * Keeps the one program-wide table of candidate gases and hands out its entries by pointer. Both
 * entry() overloads go through contains(), so a bad index yields nullptr instead of a stray
 * reference, and callers must test for it.
 */
#include "common/GasTable.h"

bool GasTableData::contains(int channel, int entry)
{
    return channel >= 0 && channel < Channels && entry >= 0 && entry < Entries;
}

const GasTableEntry* GasTableData::entry(int channel, int entry) const
{
    if (!contains(channel, entry))
        return nullptr;
    return &entries_[static_cast<size_t>(channel)][static_cast<size_t>(entry)];
}

GasTableEntry* GasTableData::entry(int channel, int entry)
{
    if (!contains(channel, entry))
        return nullptr;
    return &entries_[static_cast<size_t>(channel)][static_cast<size_t>(entry)];
}

void GasTableData::ResetToBuiltIn()
{
    // Runs over 0 to 7, all inside the table, so dereferencing entry() needs no null test.
    for (int e = 0; e < Entries - 1; ++e) {
        GasTableEntry& x = *entry(0, e);
        x.Enabled = false;
        x.Name.clear();
    }
    // Both combustible-gas candidates share the same range and alarm points.
    const auto combustible = [this](int e, const QString& name) {
        // Ratio and Zero are not set here and keep what the entry held.
        GasTableEntry& x = *entry(0, e);
        x.Enabled = true;
        x.Name = name;
        x.Locked = false;
        x.Points = 0;
        x.Unit = QStringLiteral("%LEL");
        x.Warning = 10;
        x.Alarm = 50;
        x.Stel = -1;
        x.Twa = -1;
        x.Digit = 1;
        x.FullScale = 100;
        x.AutoCal = 10;
    };
    combustible(0, QStringLiteral("CH4"));
    combustible(1, QStringLiteral("HC "));
}

GasTableData& GasTable()
{
    // Built on first use with every entry absent; nothing here calls ResetToBuiltIn().
    static GasTableData table;
    return table;
}
