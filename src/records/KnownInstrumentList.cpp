/*
 * Keeps instrument identities as fixed-width keys in an array of slots, where an empty string
 * marks a free one. NoteInstrument ties it together: it builds the key, looks it up and, for a new
 * one, sets the message and stores it.
 */
#include "records/KnownInstrumentList.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"

namespace {

QString fitted(const QString& text, int width)
{
    return (text + QString(width, QLatin1Char(' '))).left(width);
}

constexpr int NewDataMessage = 2001;

} // namespace

QString KnownInstrumentList::MakeInstrumentKey(const QString& serialNo, const QString& stationID, const QString& userID)
{
    // Fixed widths keep the parts apart: serial "1" with station "23" and serial "12" with station
    // "3" give different 32-character keys.
    return fitted(serialNo, 12) + fitted(stationID, 10) + fitted(userID, 10);
}

void KnownInstrumentList::AddKnownInstrument(const QString& key)
{
    for (int i = 0; i < UsableSlots; ++i) {
        if (slots_[i].isEmpty()) {
            slots_[i] = key;
            return;
        }
    }
}

bool KnownInstrumentList::IsKnownInstrument(const QString& key) const
{
    // Keys fill the lowest free slot and Clear empties them together, so an empty first slot means
    // an empty list.
    if (slots_[0].isEmpty())
        return false;
    const QString wanted = key.trimmed();
    for (int i = 0; i < UsableSlots; ++i) {
        if (!slots_[i].isEmpty() && slots_[i].trimmed() == wanted)
            return true;
    }
    return false;
}

void KnownInstrumentList::Clear()
{
    for (int i = 0; i < UsableSlots; ++i)
        slots_[i].clear();
}

int KnownInstrumentList::size() const
{
    int n = 0;
    for (const QString& s : slots_)
        n += s.isEmpty() ? 0 : 1;
    return n;
}

QString KnownInstrumentList::slot(int index) const
{
    if (index < 0 || index >= SlotCount)
        return {};
    return slots_[index];
}

bool KnownInstrumentList::NoteInstrument(const QString& serialNo, const QString& stationID, const QString& userID,
                                         const QString& logKindName, QString& messageString)
{
    // With TestMode off, neither the list nor messageString is touched.
    if (!Globals::TestMode)
        return false;
    const QString key = MakeInstrumentKey(serialNo, stationID, userID);
    if (IsKnownInstrument(key))
        return false;
    messageString = modMain::LoadResText(NewDataMessage, {logKindName});
    AddKnownInstrument(key);
    return true;
}
