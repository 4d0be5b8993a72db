#pragma once
// The instrument identities a log collection has met while it lives. Used
// only to announce data of an instrument not seen before; the announcement is
// made while TestMode is on, so in normal use the list stays empty.
#include <QString>

#include <array>

class KnownInstrumentList {
public:
    // 101 slots as the collections always had; the last one is never used.
    static constexpr int SlotCount = 101;
    static constexpr int UsableSlots = 100;

    // SerialNo, StationID and UserID cut or blank-padded to 12, 10 and 10
    // characters: identities that agree on those characters share one key.
    static QString MakeInstrumentKey(const QString& serialNo, const QString& stationID, const QString& userID);

    // Stores the key, as passed, in the lowest free slot; a full list drops it.
    void AddKnownInstrument(const QString& key);
    // True when a stored key equals this one, both trimmed (case-sensitive).
    bool IsKnownInstrument(const QString& key) const;
    void Clear();

    int size() const;
    QString slot(int index) const; // empty outside 0..100

    // The step every list-holding collection runs after a parsed block: while
    // TestMode is on, an unknown identity sets `messageString` to message 2001
    // naming the log kind and joins the list. Returns true when it announced.
    bool NoteInstrument(const QString& serialNo, const QString& stationID, const QString& userID,
                        const QString& logKindName, QString& messageString);

private:
    std::array<QString, SlotCount> slots_;
};
