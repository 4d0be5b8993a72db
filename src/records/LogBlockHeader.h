#pragma once
// The header that opens every log in the memory image (except the power-event
// blocks): marker EE EE, log number, type byte, user, station and serial
// texts, the logging interval, one 26-byte gas block per channel, optional
// range words, the start date and the lunch-break byte.
//
//   0  EE EE            2  log number (BE16)     4  type (0x00, 0x40 bar-hole)
//   5  user ID (16)    21  station ID (16)      37  (not read)
//  38  serial (20)     58  interval s (BE16)    60  gas blocks, 26 bytes each
//   e  end code: 0x08/0x28/0x48 -> six BE16 range words + one skipped byte
//   d  date YY MM DD hh mm ss, then the lunch-break byte
//
// Gas block (offsets from its code byte): 1 name (10), 11 full scale, 13
// resolution step (BE16 / 10^P), 15 format (low nibble P decimals, high
// nibble unit), 16/18/20/22 warning, alarm, STEL, TWA (marker word or
// BE16 / 10^P), 24 ratio (DD DD, else expanded / 10^P).
//
// The decoder reads only inside the buffer it is given: a header that would
// run past its end is refused as a whole.
#include "logbook/LogRecordFields.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// What differs between the log kinds that share the header.
struct LogBlockHeaderRules {
    // Snapshots also accept the gas codes 0x32 to 0x37.
    bool snapshotCodes = false;
    // A serial number whose 13th character is the byte 0x03 becomes its first
    // 12 characters and 8 blanks (every log kind but the snapshot).
    bool serialEtxRule = true;
};

// One decoded gas block.
struct LogGasBlock {
    int slot = 0;      // 0 to 5
    int family = 0;    // 0x00, 0x20, 0x30 or 0x40: the code less the slot and 2
    LogGasSlot fields; // Name, Full, Desit, Point, Unit, alarm points, Ratio, Enable
};

struct LogBlockHeader {
    int logNo = 0;
    quint8 type = 0;
    QString userId; // through modMain::BlankToDashes
    QString stationId;
    QString serialNo;
    int interval = 0;
    // One entry per slot; a later block of a slot replaces an earlier one.
    std::array<std::optional<LogGasBlock>, 6> gases;
    // Set by a block of the families 0x00 (to 0) and 0x40 (to 1); the last
    // such block decides. Other families leave it unset.
    std::optional<int> sampling;
    quint8 endCode = 0;
    bool hasRanges = false;
    std::array<qint32, 6> ranges{}; // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi
    double dates = 2.0;             // the empty date when the bytes form none
    int lunchBreak = 0;
    int length = 0; // bytes from the first marker byte to after the lunch break
};

namespace LogBlockHeaderCodec {

// True for a gas block code under the rules (0x02-0x07, 0x22-0x27,
// 0x42-0x47, and with snapshotCodes 0x32-0x37).
bool isGasCode(quint8 code, const LogBlockHeaderRules& rules);
// The unit text of a format byte's high nibble: "vol%", "%LEL", "ppm", "ppb", " ".
QString unitText(int nibble);
// A 16-bit word of the image divided by 10^decimals; nullopt when the decimals
// are not a real count (a slot the header never described) and the word is
// not 0, as such a value cannot be scaled.
std::optional<float> scaled(quint16 word, int decimals);

// Decodes the header whose first marker byte is at `position`; nullopt when a
// byte it needs lies outside the buffer.
std::optional<LogBlockHeader> decode(const QByteArray& buffer, int position = 0, const LogBlockHeaderRules& rules = {});

// Puts a decoded header into a record's fields: LogNo, identity, Interval,
// the described gas slots, Sampling when a block set it, the range words when
// present, Dates and LunchBreak. Slots without a block are left as they are.
void apply(const LogBlockHeader& header, LogHeaderFields& fields, LogGasSlots& gases);

} // namespace LogBlockHeaderCodec

// Decodes and applies in one step, as the records' SetHeader does: on success
// `position` is left after the lunch-break byte; on failure nothing changes.
bool applyLogBlockHeader(const QByteArray& buffer, int& position, LogHeaderFields& fields, LogGasSlots& gases,
                         const LogBlockHeaderRules& rules = {});
