/*
 * Checks the list that remembers which instruments have been seen, from building a key to
 * announcing a new identity. MakeInstrumentKey() reduces serial number, station and user to one
 * text of 32 characters, which the list stores and looks up. NoteInstrument() joins these steps
 * with the message catalog and depends on the global test mode, so its test sets both and puts
 * them back at the end.
 */
#include "records/KnownInstrumentList.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* serial;
    const char* station;
    const char* user;
    const char* key;
};

TEST(KnownInstrumentListTest, KeyCutsAndPadsTheIdentity)
{
    // The key is 12 characters of serial number, 10 of station and 10 of user, each part cut or
    // filled with blanks: SN1 gets nine blanks, STATION-16-CHARS becomes STATION-16.
    const KeyCase cases[] = {
        {"SN1", "ST", "U", "SN1         ST        U         "},
        {"SERIAL-NUMBER-20CHAR", "STATION-16-CHARS", "USER-ID-16-CHARS", "SERIAL-NUMBESTATION-16USER-ID-16"},
        {"--------------------", "----------------", "----------------", "--------------------------------"},
    };
    for (const KeyCase& c : cases) {
        const QString key = KnownInstrumentList::MakeInstrumentKey(
            QString::fromLatin1(c.serial), QString::fromLatin1(c.station), QString::fromLatin1(c.user));
        EXPECT_EQ(key.size(), 32);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.serial;
    }
    // Identities that agree on the characters that take part share a key.
    EXPECT_EQ(KnownInstrumentList::MakeInstrumentKey("ABCDEFGHIJKL-ONE", "STATION-1-A", "USER-000-1-A"),
              KnownInstrumentList::MakeInstrumentKey("ABCDEFGHIJKL-TWO", "STATION-1-B", "USER-000-1-B"));
}

TEST(KnownInstrumentListTest, HoldsAHundredKeysAndMatchesTrimmed)
{
    KnownInstrumentList list;
    EXPECT_FALSE(list.IsKnownInstrument(QStringLiteral("A")));
    list.AddKnownInstrument(QStringLiteral("KEY WITH BLANKS   "));
    // Blanks at the end do not count in a comparison, but upper and lower case do.
    EXPECT_TRUE(list.IsKnownInstrument(QStringLiteral("KEY WITH BLANKS")));
    EXPECT_FALSE(list.IsKnownInstrument(QStringLiteral("key with blanks")));
    // With the key added above, these 99 fill the list to its limit of 100. A further key is
    // dropped silently, without pushing out an older one.
    for (int i = 1; i < 100; ++i)
        list.AddKnownInstrument(QStringLiteral("K%1").arg(i));
    EXPECT_EQ(list.size(), 100);
    list.AddKnownInstrument(QStringLiteral("ONE TOO MANY"));
    EXPECT_FALSE(list.IsKnownInstrument(QStringLiteral("ONE TOO MANY")));
    EXPECT_TRUE(list.slot(100).isEmpty());
    list.Clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.IsKnownInstrument(QStringLiteral("K1")));
}

TEST(KnownInstrumentListTest, AnnouncesANewIdentityOnlyInTestMode)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    MessageCatalog::setTableText(MessageCatalog::Language::English, QStringLiteral("2001\tNew Data! Name - ~1\n"));
    KnownInstrumentList list;
    QString message;
    // Outside test mode the identity is not even remembered, so the same one still counts as new
    // once the mode is on.
    EXPECT_FALSE(list.NoteInstrument("SN", "ST", "US", "Alarm Events", message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(list.size(), 0);

    Globals::TestMode = true;
    EXPECT_TRUE(list.NoteInstrument("SN", "ST", "US", "Alarm Events", message));
    EXPECT_EQ(message, QStringLiteral("New Data! Name - Alarm Events"));
    message.clear();
    EXPECT_FALSE(list.NoteInstrument("SN", "ST", "US", "Alarm Events", message));
    EXPECT_TRUE(message.isEmpty());
    // Test mode and table text are global and would otherwise carry over into later tests.
    Globals::TestMode = false;
    MessageCatalog::setTableText(MessageCatalog::Language::English, QString());
}

} // namespace
