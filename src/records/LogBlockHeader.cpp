/*
 * Decodes the header that starts a log block in the memory image and copies it into a record.
 * decode reads the fixed fields, then a run of gas blocks up to the first byte that is no gas
 * code, then optional ranges and the date, and checks the buffer before each part. apply writes
 * the result to the caller's fields. applyLogBlockHeader joins the two and moves the position on
 * only when the whole header was read.
 */
#include "records/LogBlockHeader.h"

#include "common/BinaryDump.h"
#include "common/GasCommon.h"
#include "common/SharedFunctions.h"

#include <cmath>

namespace LogBlockHeaderCodec {

namespace {

// One code byte, ten of name, two words, a format byte and five more words: 1 + 10 + 4 + 1 + 10 =
// 26.
constexpr int GasBlockSize = 26;
constexpr int GasListStart = 60;
constexpr int RangeBytes = 13; // six words and the byte after them

bool isRangeEndCode(quint8 code)
{
    // The low digit 8 lies outside the 2 to 7 of gas codes, so these bytes also end the gas list.
    return code == 0x08 || code == 0x28 || code == 0x48;
}

// A level: a marker word gives its special value, anything else the scaled word.
float level(const QByteArray& b, int at, int decimals)
{
    // The marker test comes first; scaled as a number, a marker would pass for a real level.
    const int code = modBinaryDump::SentinelCode(modBinaryDump::ByteAt(b, at), modBinaryDump::ByteAt(b, at + 1));
    if (code != 0)
        return static_cast<float>(code);
    return scaled(modBinaryDump::WordAt(b, at), decimals).value_or(NoData);
}

float ratio(const QByteArray& b, int at, int decimals)
{
    if (modBinaryDump::ByteAt(b, at) == 0xDD && modBinaryDump::ByteAt(b, at + 1) == 0xDD)
        return -121.0f;
    const double expanded = modGasCommon::ExpandHeaderValue(modBinaryDump::WordAt(b, at));
    return static_cast<float>(expanded / std::pow(10.0, decimals));
}

LogGasBlock gasBlock(const QByteArray& b, int q, quint8 code)
{
    LogGasBlock block;
    // Code 0x43 less 2 is 0x41: family 0x40, slot 1. isGasCode has let through only low digits 2
    // to 7, so the subtraction never borrows from the family and slots run from 0 to 5.
    block.family = (code - 2) & 0xF0;
    block.slot = (code - 2) & 0x0F;
    LogGasSlot& g = block.fields;
    // The low half holds the decimals, the high half the unit: 0x21 means one decimal and ppm. The
    // decimals scale the figures of this gas that follow.
    const quint8 format = modBinaryDump::ByteAt(b, q + 15);
    const int decimals = format & 0x0F;
    g.Name = modMain::TrimBlanks(modBinaryDump::ImageText(b, q + 1, 10));
    g.Full = scaled(modBinaryDump::WordAt(b, q + 11), decimals).value_or(NoData);
    g.Desit = scaled(modBinaryDump::WordAt(b, q + 13), decimals).value_or(NoData);
    g.Point = static_cast<qint16>(decimals);
    g.Unit = unitText(format >> 4);
    g.Warning = level(b, q + 16, decimals);
    g.Alarm = level(b, q + 18, decimals);
    g.Stel = level(b, q + 20, decimals);
    g.Twa = level(b, q + 22, decimals);
    g.Ratio = ratio(b, q + 24, decimals);
    g.Enable = true;
    return block;
}

QString serialText(const QByteArray& b, int at, const LogBlockHeaderRules& rules)
{
    QString serial = modMain::BlankToDashes(modBinaryDump::ImageText(b, at, 20), modMain::SerialNoKind);
    // A 0x03 in the thirteenth place ends the serial number: the twelve characters before it are
    // kept and eight blanks bring it back to 20.
    if (rules.serialEtxRule && serial.size() >= 13 && serial.at(12) == QChar(0x03))
        serial = serial.left(12) + QString(8, QLatin1Char(' '));
    return serial;
}

} // namespace

bool isGasCode(quint8 code, const LogBlockHeaderRules& rules)
{
    const int low = code & 0x0F;
    if (low < 2 || low > 7)
        return false;
    switch (code & 0xF0) {
    case 0x00:
    case 0x20:
    case 0x40:
        return true;
    case 0x30:
        return rules.snapshotCodes;
    default:
        return false;
    }
}

QString unitText(int nibble)
{
    switch (nibble) {
    case 0:
        return QStringLiteral("vol%");
    case 1:
        return QStringLiteral("%LEL");
    case 2:
        return QStringLiteral("ppm");
    case 3:
        return QStringLiteral("ppb");
    default:
        return QStringLiteral(" ");
    }
}

std::optional<float> scaled(quint16 word, int decimals)
{
    // Every power of ten up to 1e15 is exact in a double: the table holds
    // what std::pow(10, decimals) gives, without its cost for every sample.
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Outside the table only a zero word has a certain value. Within it, word 205 with one decimal
    // gives 20.5.
    if (decimals < 0 || decimals > 15)
        return word == 0 ? std::optional<float>(0.0f) : std::nullopt;
    return static_cast<float>(word / PowersOfTen[decimals]);
}

std::optional<LogBlockHeader> decode(const QByteArray& buffer, int position, const LogBlockHeaderRules& rules)
{
    const int p = position;
    // The 61 bytes are the 60 fixed ones and the first byte of the gas list, which is there even
    // when no gas follows.
    if (p < 0 || !modBinaryDump::InRange(buffer, p, GasListStart + 1))
        return std::nullopt;
    LogBlockHeader h;
    h.logNo = modBinaryDump::WordAt(buffer, p + 2);
    h.type = modBinaryDump::ByteAt(buffer, p + 4);
    h.userId = modMain::BlankToDashes(modBinaryDump::ImageText(buffer, p + 5, 16), modMain::UserIdKind);
    h.stationId = modMain::BlankToDashes(modBinaryDump::ImageText(buffer, p + 21, 16), modMain::StationIdKind);
    h.serialNo = serialText(buffer, p + 38, rules);
    h.interval = modBinaryDump::WordAt(buffer, p + 58);

    int q = p + GasListStart;
    // Ends at the first byte that is not a gas code; a list that runs off the buffer, or a gas
    // block cut short, fails the whole header.
    while (true) {
        if (!modBinaryDump::InRange(buffer, q, 1))
            return std::nullopt;
        const quint8 code = modBinaryDump::ByteAt(buffer, q);
        if (!isGasCode(code, rules))
            break;
        if (!modBinaryDump::InRange(buffer, q, GasBlockSize))
            return std::nullopt;
        LogGasBlock block = gasBlock(buffer, q, code);
        // Families 0x20 and 0x30 leave sampling as it is; among several blocks that set it, the
        // last one decides.
        if (block.family == 0x00)
            h.sampling = 0;
        else if (block.family == 0x40)
            h.sampling = 1;
        // A second block for the same slot replaces the first.
        h.gases[static_cast<size_t>(block.slot)] = std::move(block);
        q += GasBlockSize;
    }

    h.endCode = modBinaryDump::ByteAt(buffer, q);
    int d = q + 1;
    if (isRangeEndCode(h.endCode)) {
        if (!modBinaryDump::InRange(buffer, q + 1, RangeBytes))
            return std::nullopt;
        h.hasRanges = true;
        for (int i = 0; i < 6; ++i) {
            const int at = q + 1 + 2 * i;
            const bool marker =
                modBinaryDump::ByteAt(buffer, at) == 0xDD && modBinaryDump::ByteAt(buffer, at + 1) == 0xDD;
            h.ranges[static_cast<size_t>(i)] = marker ? -121 : modBinaryDump::WordAt(buffer, at);
        }
        d = q + 1 + RangeBytes;
    }
    if (!modBinaryDump::InRange(buffer, d, 7))
        return std::nullopt;
    h.dates = modBinaryDump::ImageDate(buffer, d);
    h.lunchBreak = modBinaryDump::ByteAt(buffer, d + 6);
    // Counted from the block's start: two gases without ranges take 60 + 52 + 1 + 7 = 120 bytes,
    // and with ranges 133.
    h.length = d + 7 - p;
    return h;
}

void apply(const LogBlockHeader& header, LogHeaderFields& fields, LogGasSlots& gases)
{
    fields.LogNo = header.logNo;
    fields.UserID = header.userId;
    fields.StationID = header.stationId;
    fields.SerialNo = header.serialNo;
    fields.Interval = header.interval;
    // Only slots with a block are written, so the others keep what the caller had; the same holds
    // for Sampling and Ranges below. Clear them beforehand if old values must not remain.
    for (const auto& block : header.gases) {
        if (block)
            gases[static_cast<size_t>(block->slot)] = block->fields;
    }
    if (header.sampling)
        fields.Sampling = static_cast<qint16>(*header.sampling);
    if (header.hasRanges)
        fields.Ranges = header.ranges;
    fields.Dates = header.dates;
    fields.LunchBreak = static_cast<qint16>(header.lunchBreak);
}

} // namespace LogBlockHeaderCodec

bool applyLogBlockHeader(const QByteArray& buffer, int& position, LogHeaderFields& fields, LogGasSlots& gases,
                         const LogBlockHeaderRules& rules)
{
    const auto header = LogBlockHeaderCodec::decode(buffer, position, rules);
    // decode works on a header of its own, so after a failure the fields, the gases and the
    // position are unchanged.
    if (!header)
        return false;
    LogBlockHeaderCodec::apply(*header, fields, gases);
    position += header->length;
    return true;
}
