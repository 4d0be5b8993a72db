/*
 * Encodes block headers with HeaderSpec and checks what the codec reads from them: identity, gas
 * slots, range words, date and length. decode() returns a header or nothing, while the apply
 * functions fill fields and gases and move a position forward. A header consists of 60 leading
 * bytes, 26 for each gas, an end code, 13 more bytes if range words follow, and 7 closing bytes.
 * The codes in between decide the layout, so a misread code shifts whatever comes after it.
 * LogBlockHeaderRules switches the rules that differ for snapshots.
 */
#include "support/ImageBuilder.h"

#include "platform/OleDate.h"
#include "records/LogBlockHeader.h"
#include "records/events/EventBlockHeader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace LogBlockHeaderCodec;

namespace {

QByteArray page(const HeaderSpec& spec, int at = 0)
{
    // The header sits in a block filled with 0xFF, and the final cut holds the page at 256 bytes
    // even if the header runs beyond it.
    QByteArray p(256, '\xFF');
    const QByteArray h = spec.encode();
    p.replace(at, h.size(), h);
    return p.left(256);
}

GasBlockSpec gas(quint8 code, quint8 format = 0x21)
{
    GasBlockSpec g;
    g.code = code;
    g.format = format;
    return g;
}

} // namespace

TEST(LogBlockHeader, DecodesIdentityGasesDateAndLength)
{
    HeaderSpec spec;
    spec.logNo = 0x0102;
    spec.userId = "  USER A ";
    // A station of zero bytes reads as 16 dashes, whereas blanks around a real name are trimmed.
    spec.stationId = QByteArray(16, '\0');
    spec.interval = 30;
    GasBlockSpec co = gas(0x03, 0x21);
    co.name = " CO ";
    // 0x01F4 is 500, and the low digit of format 0x21 gives one decimal, so Full reads 50.0; the
    // high digit selects the unit ppm.
    co.full = 0x01F4;
    co.desit = 5;
    co.warning = 0x0032;
    // Three words are markers and bypass the scaling: 0xFEFE reads as -118, 0xFFFF as -101 and
    // 0xDDDD as -121.
    co.alarm = 0xFEFE;
    co.stel = 0xFFFF;
    co.twa = 0xDDDD;
    co.ratio = 53249;
    spec.gases = {gas(0x02, 0x10), co};
    const QByteArray p = page(spec, 10);

    const auto h = decode(p, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->logNo, 0x0102);
    EXPECT_EQ(h->userId, "USER A");
    EXPECT_EQ(h->stationId, QString(16, '-'));
    EXPECT_EQ(h->serialNo, "SN00000001");
    EXPECT_EQ(h->interval, 30);
    // 60 + 52 + 1 + 7 = 120, counted from the start of the header, so the offset of 10 is not part
    // of it.
    EXPECT_EQ(h->length, 60 + 2 * 26 + 1 + 7);
    ASSERT_TRUE(h->gases[1]);
    const LogGasSlot& g = h->gases[1]->fields;
    EXPECT_EQ(g.Name, "CO");
    EXPECT_FLOAT_EQ(g.Full, 50.0f);
    EXPECT_FLOAT_EQ(g.Desit, 0.5f);
    EXPECT_EQ(g.Point, 1);
    EXPECT_EQ(g.Unit, "ppm");
    EXPECT_FLOAT_EQ(g.Warning, 5.0f);
    EXPECT_EQ(g.Alarm, -118.0f);
    EXPECT_EQ(g.Stel, -101.0f);
    EXPECT_EQ(g.Twa, -121.0f);
    // For 53249 this is (5324900 - 5274800) / 10 = 5010.
    EXPECT_FLOAT_EQ(g.Ratio, (53249.0f * 100 - 5274800) / 10);
    EXPECT_TRUE(g.Enable);
    EXPECT_FALSE(h->gases[2]);
    EXPECT_EQ(h->dates, *OleDate::make(2015, 6, 23, 10, 20, 30));
    EXPECT_FALSE(h->hasRanges);
}

TEST(LogBlockHeader, RangeWordsFollowTheirEndCodes)
{
    HeaderSpec spec;
    spec.endCode = 0x08;
    spec.ranges = {0xDDDD, 0x01F4, 3, 4, 5, 6};
    spec.afterRanges = 0x77; // passed over whatever it holds
    const auto h = decode(page(spec));
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->hasRanges);
    EXPECT_EQ(h->ranges[0], -121);
    // Range words are not scaled: 0x01F4 stays 500.
    EXPECT_EQ(h->ranges[1], 500);
    EXPECT_EQ(h->dates, *OleDate::make(2015, 6, 23, 10, 20, 30));
    EXPECT_EQ(h->length, 60 + 26 + 1 + 13 + 7);

    LogHeaderFields fields;
    LogGasSlots gases;
    int pos = 0;
    // End code 0x09 announces no range words, so the fields stay 0 although the spec has values,
    // and the position ends 13 bytes earlier than with 0x08.
    spec.endCode = 0x09;
    ASSERT_TRUE(applyLogBlockHeader(page(spec), pos, fields, gases));
    EXPECT_EQ(fields.Ranges, (std::array<qint32, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pos, 60 + 26 + 1 + 7);
}

TEST(LogBlockHeader, EventHeadsKeepRangeWordsAsPlainNumbers)
{
    // Alarm-event, trouble-event and history heads do not decode DD DD.
    HeaderSpec spec;
    spec.endCode = 0x28;
    spec.ranges = {0xDDDD, 0x01F4, 0xDDDD, 4, 5, 0xFFFF};
    LogHeaderFields fields;
    LogGasSlots gases;
    int pos = 0;
    ASSERT_TRUE(applyBlockHeader(page(spec), pos, fields, gases));
    EXPECT_EQ(fields.Ranges, (std::array<qint32, 6>{56797, 500, 56797, 4, 5, 65535}));
}

TEST(LogBlockHeader, SerialNumberEndingInEtxIsCutToTwelve)
{
    HeaderSpec spec;
    spec.serialNo = QByteArray("ABCDEF123456\x03", 13) + QByteArray(7, '\0');
    auto h = decode(page(spec));
    ASSERT_TRUE(h);
    // After the cut at ETX the text is filled up with blanks to the full 20 characters.
    EXPECT_EQ(h->serialNo, "ABCDEF123456" + QString(8, ' '));

    LogBlockHeaderRules snapshot;
    snapshot.serialEtxRule = false;
    h = decode(page(spec), 0, snapshot);
    // With the rule off, the ETX stays as the 13th character and just the zero bytes behind it are
    // dropped.
    EXPECT_EQ(h->serialNo, QStringLiteral("ABCDEF123456") + QChar(3));

    spec.serialNo = QByteArray(20, ' ');
    EXPECT_EQ(decode(page(spec))->serialNo, QString(20, '-'));
}

TEST(LogBlockHeader, GasCodeFamiliesAndSampling)
{
    // The low digit picks the slot, 2 being the first, so 0x02 and 0x42 share one. A code starting
    // with 0 sets sampling to 0, one starting with 4 sets it to 1, and the last one wins; 0x22 and
    // 0x23 leave it unset.
    const struct {
        std::vector<quint8> codes;
        std::optional<int> sampling;
        int described;
    } cases[] = {
        {{0x02, 0x42}, 1, 1},
        {{0x42, 0x02}, 0, 1},
        {{0x22, 0x23}, std::nullopt, 2},
        {{0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, 0, 6},
        {{0x32}, std::nullopt, 0}, // snapshot family ends the list elsewhere
    };
    for (const auto& c : cases) {
        HeaderSpec spec;
        spec.gases.clear();
        for (quint8 code : c.codes)
            spec.gases.push_back(gas(code));
        const auto h = decode(page(spec));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->sampling, c.sampling);
        int described = 0;
        for (const auto& g : h->gases)
            described += g ? 1 : 0;
        EXPECT_EQ(described, c.described);
    }
    LogBlockHeaderRules snapshot;
    snapshot.snapshotCodes = true;
    HeaderSpec spec;
    spec.gases = {gas(0x32), gas(0x35)};
    const auto h = decode(page(spec), 0, snapshot);
    ASSERT_TRUE(h);
    // 0x32 and 0x35 fill slots 0 and 3, leaving a gap between them.
    EXPECT_TRUE(h->gases[0] && h->gases[3]);
    EXPECT_FALSE(h->sampling);

    EXPECT_EQ(unitText(0), "vol%");
    EXPECT_EQ(unitText(3), "ppb");
    EXPECT_EQ(unitText(5), " ");
}

TEST(LogBlockHeader, HeaderRunningPastItsBufferIsRefused)
{
    HeaderSpec spec;
    spec.gases = std::vector<GasBlockSpec>(7, gas(0x02)); // 60 + 7*26 + 8 > 200
    const QByteArray full = spec.encode();
    EXPECT_TRUE(decode(full));
    // The cuts fall in the leading part, in the first and second gas blocks, and one byte before
    // the end.
    for (int cut : {10, 61, 100, int(full.size()) - 1}) {
        EXPECT_FALSE(decode(full.left(cut))) << cut;
        LogHeaderFields fields;
        LogGasSlots gases;
        int pos = 0;
        EXPECT_FALSE(applyLogBlockHeader(full.left(cut), pos, fields, gases));
        // A refused header must leave position and fields as they were, so the caller never
        // continues from half a header.
        EXPECT_EQ(pos, 0);
        EXPECT_EQ(fields.Interval, 0);
    }
    EXPECT_FALSE(decode(full, -1));
    EXPECT_FALSE(decode(full, int(full.size())));
}

TEST(LogBlockHeader, ScaledWordOfAnUndescribedSlot)
{
    EXPECT_EQ(scaled(0x01F4, 1), 50.0f);
    EXPECT_EQ(scaled(0xFFFF, 0), 65535.0f);
    EXPECT_EQ(scaled(0, -101), 0.0f);
    // With -101 for the decimals the scale is unknown. Zero is zero on any scale, but 5 has no
    // value.
    EXPECT_FALSE(scaled(5, -101));
}

// Every word at every number of decimals reads as the word divided by that
// power of ten, to the last bit of the float.
TEST(LogBlockHeader, ScaledWordIsTheWordOverItsPowerOfTen)
{
    for (int decimals = 0; decimals <= 15; ++decimals) {
        // Steps of 7 run from 0 to 65534, which is 9363 words for each number of decimals.
        for (int word = 0; word <= 0xFFFF; word += 7) {
            const auto value = scaled(quint16(word), decimals);
            ASSERT_TRUE(value);
            // The quotient is formed in double and narrowed once; a division done in float could
            // differ in the last bit and fail this exact comparison.
            ASSERT_EQ(*value, static_cast<float>(word / std::pow(10.0, decimals))) << word << " " << decimals;
        }
    }
}
