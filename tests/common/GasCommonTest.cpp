/*
 * Pins down, with tables of inputs and exact results, how gas readings, status codes and event
 * codes become codes, display words, numbers, units and captions. Negative codes travel in the
 * same float or int as real readings, so many rows sit right beside a code or at the edge of a run
 * of them. The value -101 recurs: unknown events and statuses turn into it, and an empty channel
 * gets it as full scale and decimals. Captions and descriptors are tested through two small fakes,
 * one read from and one written to.
 */
#include "common/GasCommon.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using namespace modGasCommon;

// The decimals count only where kind is 0, an ordinary number; the row for -102 asks for two
// decimals and still expects the plain word.
struct ValueCase {
    float value;
    int decimals;
    const char* text;
    int kind;
};

TEST(ValueText, SpecialValuesAndNumbers)
{
    // A negative number without a word stays a number, as -108 does. Decimals of 5 or -101 fall
    // back to a whole number, so 12.34 gives "12", while 3 pads it to "12.340".
    const ValueCase cases[] = {
        {-101, 0, "-----", 9},      {-102, 2, "NORMAL", 1},       {-103, 0, "WARNING", 1},
        {-104, 0, "ALARM", 1},      {-105, 0, "STEL", 1},         {-106, 0, "TWA", 1},
        {-107, 0, "OVER", 1},       {-118, 0, "-----", 9},        {-121, 0, "*****", 9},
        {56797, 0, "*****", 9},     {65287, 0, "-----", 9},       {65535, 0, "-----", 9},
        {-130, 0, "Fail(Air)", 2},  {-132, 0, "Fail(Sen.)", 2},   {-137, 0, "Fail(Fol.)", 2},
        {-150, 0, "Fail(ALK.)", 3}, {-151, 0, "Fail(Li-ion)", 3}, {-157, 0, "Fail(CLO.)", 3},
        {-158, 0, "NORMAL", 3},     {-170, 0, "CAL ON", 4},       {-172, 0, "CLEAR", 4},
        {-175, 0, "vol", 4},        {-176, 0, "ELE ON", 4},       {-177, 0, "ELE OFF", 4},
        {-180, 0, "AIR", 4},        {-193, 0, "-WARNING", 1},     {-197, 0, "-OVER", 1},
        {12.34f, 1, "12.3", 0},     {12.34f, 2, "12.34", 0},      {12.34f, 3, "12.340", 0},
        {12.34f, 5, "12", 0},       {12.34f, 0, "12", 0},         {12.34f, -101, "12", 0},
        {-5.0f, 1, "-5.0", 0},      {-108.0f, 0, "-108", 0},      {0.0f, 2, "0.00", 0},
    };
    for (const ValueCase& c : cases) {
        // No row expects -1, so a call that leaves the kind unset fails the check.
        int kind = -1;
        EXPECT_EQ(ValueText(c.value, c.decimals, &kind), c.text) << c.value;
        EXPECT_EQ(kind, c.kind) << c.value;
        // LastValueKind takes no argument and reports on the preceding ValueText call, so it is
        // read before any other conversion can come between them.
        EXPECT_EQ(LastValueKind(), c.kind) << c.value;
        EXPECT_EQ(ValueKindOf(c.value), c.kind) << c.value;
    }
}

TEST(CodeText, StatusWords)
{
    // These words are a separate set from those of ValueText: -121 is "NODATA" here and "*****"
    // there, -172 is "CLR" against "CLEAR". The entries for -102, -151, -158 and -197 read the
    // same in both.
    const QMap<int, QString> differing = {
        {-118, "*****"},  {-121, "NODATA"}, {-132, "Fail(Sens.)"}, {-158, "NORMAL"},       {-170, "CALON"},
        {-171, "CALOFF"}, {-172, "CLR"},    {-176, "EL. ON"},      {-177, "EL.OFF"},       {-178, "CATON"},
        {-179, "CATOFF"}, {-102, "NORMAL"}, {-197, "-OVER"},       {-151, "Fail(Li-ion)"},
    };
    for (auto it = differing.cbegin(); it != differing.cend(); ++it)
        EXPECT_EQ(CodeText(it.key()), it.value()) << it.key();
    // A code without a word gives empty text, not dashes. That includes -101, 56797 and 65535,
    // which ValueText does treat as special.
    for (int code : {-101, 0, 1, -100, -108, -138, -159, -181, -192, -198, 56797, 65535})
        EXPECT_EQ(CodeText(code), "") << code;
}

TEST(OverText, AgainstFullScale)
{
    // Any negative number counts as over, and a reading equal to full scale does not. Words pass
    // through unchanged, but a full scale of -101 turns even a word into dashes.
    EXPECT_EQ(OverText("10", 5), "OVER");
    EXPECT_EQ(OverText("-1", 100), "OVER");
    EXPECT_EQ(OverText("100", 100), "100");
    EXPECT_EQ(OverText("0", 100), "0");
    EXPECT_EQ(OverText("ALARM", 100), "ALARM");
    EXPECT_EQ(OverText("12", -101), "-----");
    EXPECT_EQ(OverText("ALARM", -101), "-----");
}

TEST(UnitSuffix, ModeOrUnit)
{
    // While the second argument is positive the mode code alone picks the unit, and the "ppm"
    // passed last is ignored: -175 gives vol%. A mode without a unit gives empty text, without the
    // leading space.
    EXPECT_EQ(UnitSuffix(-173, 1.0f, 0, 100, "", "ppm"), " %LEL");
    EXPECT_EQ(UnitSuffix(-174, 0.5f, 0, 100, "", "ppm"), " ppm");
    EXPECT_EQ(UnitSuffix(-175, 0.5f, 0, 100, "", "ppm"), " vol%");
    EXPECT_EQ(UnitSuffix(-101, 0.5f, 0, 100, "", "ppm"), "");
    EXPECT_EQ(UnitSuffix(-173, 0.0f, 50, 100, "", "%LEL"), " %LEL");
    // With the second argument at zero or below, the third is compared with the fourth: 150
    // against 100 takes the first unit, while exactly 100 stays with the second.
    EXPECT_EQ(UnitSuffix(-101, 0.0f, 150, 100, "vol%", "%LEL"), " vol%");
    EXPECT_EQ(UnitSuffix(-101, -1.0f, 100, 100, "vol%", "%LEL"), " %LEL");
}

TEST(EventCodes, ToSpecialValues)
{
    // Each run of events has its own offset: 0 to 5 count down from -102, so " 3 " is trimmed and
    // gives -105, and 6 to 10 run from -193 to -197. Numbers in the gaps, and fractions, give
    // -101, but empty or non-numeric text gives 0.
    const std::pair<const char*, int> cases[] = {
        {"0", -102},  {"5", -107},  {"6", -193},   {"10", -197},  {"11", -101}, {"15", -101}, {"16", -130},
        {"23", -137}, {"24", -101}, {"32", -150},  {"40", -158},  {"41", -101}, {"48", -170}, {"58", -180},
        {"59", -101}, {"-1", -101}, {"2.5", -101}, {" 3 ", -105}, {"", 0},      {"AB", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(EventCodeToValue(text), value) << text;
    // An image byte given as a number means what its decimal text means.
    for (int code = -1; code <= 256; ++code)
        EXPECT_EQ(EventCodeToValue(code), EventCodeToValue(QString::number(code))) << code;
}

TEST(StatusToCode, BitOrder)
{
    // One code is chosen when several bits are set: 24 is 16 + 8 and gives the -105 of bit 8, 3 is
    // 2 + 1 and gives the -104 of bit 2. 255 has every bit set, yet means -101 and not the -107 of
    // bit 128.
    const std::pair<int, int> cases[] = {
        {255, -101}, {0, -101}, {9, -105}, {8, -105}, {16, -106}, {24, -105}, {128, -107},
        {130, -107}, {2, -104}, {3, -104}, {1, -103}, {4, -101},  {64, -101},
    };
    for (const auto& [status, code] : cases)
        EXPECT_EQ(StatusToCode(status), code) << status;
}

TEST(TextToValue, NumbersAndWords)
{
    // Case and outer spaces don't matter. FAIL, MAX and MIN are known words worth 0, whereas
    // unknown or empty text gives -101, unlike the 0 that EventCodeToValue returns for it.
    const std::pair<const char*, float> cases[] = {
        {"12.5", 12.5f}, {" 7 ", 7.0f},  {"OVER", -107}, {"over", -107},   {"  warn", -103},
        {"ALRM", -104},  {"STEL", -105}, {"TWA", -106},  {"NORMAL", -102}, {"FAIL", 0},
        {"MAX", 0},      {"MIN", 0},     {"XYZ", -101},  {"", -101},       {"AL", -101},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TextToValue(text), value) << text;
}

TEST(ExpandHeaderValue, StepsAbove53248)
{
    EXPECT_EQ(ExpandHeaderValue(0), 0.0f);
    EXPECT_EQ(ExpandHeaderValue(53248), 53248.0f);
    // Above 53248 each step counts 100: 65535 * 100 - 5274800 = 1278700, and 53249 becomes 50100.
    // These floats are whole numbers below 2^24, so exact comparison holds.
    EXPECT_EQ(ExpandHeaderValue(53249), 53249.0f * 100 - 5274800);
    EXPECT_EQ(ExpandHeaderValue(65535), 1278700.0f);
}

TEST(NumberFormats, DecimalFormatAndFormatValue5)
{
    EXPECT_EQ(DecimalFormat(0), "#0");
    EXPECT_EQ(DecimalFormat(1), "#0.0");
    EXPECT_EQ(DecimalFormat(9), "#0.000000000");
    EXPECT_EQ(DecimalFormat(10), "");
    EXPECT_EQ(DecimalFormat(-101), "");
    EXPECT_EQ(FormatByDecimals(500.0f, -101), "500");
    EXPECT_EQ(FormatByDecimals(0.5f, 4), "0.5000");

    EXPECT_EQ(FormatValue5(0.5f, 1), "  0.5");
    // The field keeps the last five characters, so "1000.5" loses its leading digit. FitsValue5 is
    // the way to notice this beforehand; it returns false for the same pair.
    EXPECT_EQ(FormatValue5(1000.5f, 1), "000.5");
    EXPECT_EQ(FormatValue5(-1.0f, 1), "*****");
    EXPECT_EQ(FormatValue5(50.0f, 0), "   50");
    EXPECT_EQ(FormatValue5(12.345f, 5), "   12");
    EXPECT_TRUE(FitsValue5(99999.0f, 0));
    EXPECT_FALSE(FitsValue5(1000.5f, 1));
    // A negative value still fits, since FormatValue5 shows it as five stars.
    EXPECT_TRUE(FitsValue5(-1.0f, 1));
}

TEST(NumberFormats, DecimalsStepsAndIntervals)
{
    EXPECT_EQ(DecimalsOf("  5.00"), 2);
    EXPECT_EQ(DecimalsOf("  100"), 0);
    EXPECT_EQ(DecimalsOf("5."), 0);
    // Everything after the first point is counted, the second point included: "2.3" is three
    // characters.
    EXPECT_EQ(DecimalsOf("1.2.3"), 3);

    // 7.3 / 0.5 = 14.6 rounds to 15 steps, which is 7.5. Negative values and a zero step both give
    // 0.
    EXPECT_EQ(RoundToStep(7.3f, 0.5f), 7.5f);
    EXPECT_EQ(RoundToStep(-1.0f, 0.5f), 0.0f);
    EXPECT_EQ(RoundToStep(7.3f, 0.0f), 0.0f);
    EXPECT_EQ(RoundToStep(0.25f, 0.5f), 0.0f); // a half goes to the even multiple
    EXPECT_EQ(RoundToStep(0.75f, 0.5f), 1.0f);
    EXPECT_EQ(RoundToStep(40000.0f, 1.0f), 40000.0f); // no 16-bit limit on the quotient

    // Index 5 belongs to 300 seconds and is also the fallback for unlisted, zero and negative
    // intervals, so it does not prove that the interval was 300.
    const std::pair<int, int> intervals[] = {{10, 0},  {20, 1},  {30, 2}, {60, 3}, {180, 4},
                                             {300, 5}, {600, 6}, {45, 5}, {0, 5},  {-10, 5}};
    for (const auto& [seconds, index] : intervals)
        EXPECT_EQ(IntervalIndex(seconds), index) << seconds;
}

// Only gas 0 exists; other gases and unused indexes answer with an invalid QVariant, as a record
// without that entry would. Tests change the fields between calls.
class FakeRecord : public GasInfoSource {
public:
    QVariant GasListInfo(int gas, int index) const override
    {
        if (gas != 0)
            return {};
        switch (index) {
        case 0:
            return name;
        case 1:
            return fullScale;
        case 3:
            return point;
        case 4:
            return unit;
        default:
            return {};
        }
    }
    QString name = "CO";
    float fullScale = 500;
    int point = 0;
    QString unit = "ppm";
};

TEST(GasCaption, FromRecords)
{
    FakeRecord record;
    EXPECT_EQ(GasCaption(&record, 0), "CO(500ppm)");
    record.point = 1;
    record.fullScale = 25;
    EXPECT_EQ(GasCaption(record, 0), "CO(25.0ppm)");
    record.fullScale = -101;
    record.point = -101;
    EXPECT_EQ(GasCaption(record, 0), "CO(-101ppm)");
    record.fullScale = -1;
    record.point = 0;
    EXPECT_EQ(GasCaption(record, 0), "CO(-1ppm)"); // only the caption of loose values knows -1
    // Gas 3 yields no name, and a missing or blank name replaces the whole caption, as does a null
    // record.
    EXPECT_EQ(GasCaption(record, 3), "----(---)");
    EXPECT_EQ(GasCaption(nullptr, 0), "----(---)");
    record.name = "   ";
    EXPECT_EQ(GasCaption(record, 0), "----(---)");
}

TEST(GasCaption, FromValues)
{
    EXPECT_EQ(GasCaptionOf("CH4", "%LEL", 100, 0), "CH4(100%LEL)");
    EXPECT_EQ(GasCaptionOf("O2", "vol%", 25, 1), "O2(25.0vol%)");
    // A full scale of -1 drops the number and keeps the unit. The blank name is tested first, so
    // "" with -1 still gives the dashes.
    EXPECT_EQ(GasCaptionOf("H2S", "ppm", -1, 1), "H2S(ppm)");
    EXPECT_EQ(GasCaptionOf("  ", "ppm", 100, 0), "----(---)");
    EXPECT_EQ(GasCaptionOf("", "", -1, 0), "----(---)");
}

// SetGasDescriptor accepts this type without a common base class, so it relies on the setter names
// and argument types matching. The log records call order, and the "old" texts show whether a
// field was written at all.
struct FakeModel {
    void setGasName(int s, const QString& v)
    {
        slot = s;
        log << "name";
        name = v;
    }
    void setGasEnabled(int, bool v)
    {
        log << "enabled";
        enabled = v;
    }
    void setGasFullScale(int, float v)
    {
        log << "full";
        full = v;
    }
    void setGasDesit(int, float v)
    {
        log << "desit";
        desit = v;
    }
    void setGasPoint(int, qint16 v)
    {
        log << "point";
        point = v;
    }
    void setGasUnit(int, const QString& v)
    {
        log << "unit";
        unit = v;
    }
    int slot = -1;
    QString name = "old", unit = "old";
    bool enabled = false;
    float full = 0, desit = 0;
    qint16 point = 0;
    QStringList log;
};

TEST(GasDescriptor, FillsTheSlotInOrder)
{
    FakeModel model;
    //                         1234567890 12345 12345 1234
    EXPECT_TRUE(SetGasDescriptor("CH4       x100.0  1.0%LEL", model, 2));
    EXPECT_EQ(model.slot, 2);
    EXPECT_EQ(model.name, "CH4");
    EXPECT_TRUE(model.enabled);
    EXPECT_EQ(model.full, 100.0f);
    EXPECT_EQ(model.desit, 1.0f);
    EXPECT_EQ(model.point, 1);
    EXPECT_EQ(model.unit, "%LEL");
    // The order of the setter calls is part of the contract, so reordering them in
    // SetGasDescriptor fails here even when the final values agree.
    EXPECT_EQ(model.log, QStringList({"name", "enabled", "full", "desit", "point", "unit"}));
}

TEST(GasDescriptor, EmptyChannelAndBadText)
{
    FakeModel model;
    // 25 stars, the full descriptor length of 10 + 1 + 5 + 5 + 4, mark an empty channel. That
    // counts as success and overwrites the slot with cleared values.
    EXPECT_TRUE(SetGasDescriptor(QString(25, '*'), model, 0));
    EXPECT_EQ(model.name, "");
    EXPECT_FALSE(model.enabled);
    EXPECT_EQ(model.full, -101.0f);
    EXPECT_EQ(model.desit, 0.0f);
    EXPECT_EQ(model.point, -101);
    EXPECT_EQ(model.unit, "");

    FakeModel untouched;
    // Both 25-character texts have one bad number field: "abcde" in the first, a blank second
    // number in the next. The others are too short.
    EXPECT_FALSE(SetGasDescriptor("CO         abcde  0.5ppm ", untouched, 0));
    EXPECT_FALSE(SetGasDescriptor("CO          500       ppm", untouched, 0));
    EXPECT_FALSE(SetGasDescriptor("CO", untouched, 0));
    EXPECT_FALSE(SetGasDescriptor("", untouched, 0));
    // One model serves all four refusals, so a single setter call in any of them would show. The
    // text must therefore be checked completely before the first setter runs.
    EXPECT_TRUE(untouched.log.isEmpty());
    EXPECT_EQ(untouched.name, "old");
}

} // namespace
