#pragma once
// Composes memory images (MV4820.DAT) for tests, fuzz seeds and benchmarks:
// log block headers with their gas blocks, interval-ring streams of data
// sections that cross page ends, trailers, alarm-trend pages of 720 rows and
// snapshot slots, and the ring states (blank, no wrap, wrapped, header in the
// middle of a page). A fresh builder is a blank image: 0x80000 bytes of 0xFF.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class ImageBuffer;

namespace ImageBytes {
// YY MM DD hh mm ss of a date and time (year 2000 to 2099).
QByteArray date(int year, int month, int day, int hour, int minute, int second);
QByteArray date(const QDateTime& dateTime);
QByteArray be16(quint16 value);
// A text field of `width` bytes: the text's Latin-1 bytes, padded with
// blanks (or cut).
QByteArray field(const QByteArray& text, int width, char pad = ' ');
} // namespace ImageBytes

// One gas block of a header. code = family + slot + 2 (0x02 interval gas of
// slot 0, 0x42 bar-hole, 0x22 third family, 0x32 snapshot only).
struct GasBlockSpec {
    quint8 code = 0x02;
    QByteArray name = "CH4";
    quint16 full = 1000;
    quint16 desit = 1;
    quint8 format = 0x11; // 1 decimal, %LEL
    quint16 warning = 100;
    quint16 alarm = 200;
    quint16 stel = 0xFFFF;
    quint16 twa = 0xFFFF;
    quint16 ratio = 0;

    QByteArray encode() const; // 26 bytes
};

struct HeaderSpec {
    quint16 logNo = 1;
    quint8 type = 0x00; // 0x40 for a bar-hole trend
    QByteArray userId = "USER01";
    QByteArray stationId = "STATION01";
    QByteArray serialNo = "SN00000001";
    quint8 byte37 = 0;
    quint16 interval = 60;
    std::vector<GasBlockSpec> gases{GasBlockSpec{}};
    // 0x08, 0x28 or 0x48 is followed by the six range words and one byte.
    quint8 endCode = 0x09;
    std::array<quint16, 6> ranges{0, 0, 0, 0, 0, 0};
    quint8 afterRanges = 0;
    QByteArray date = ImageBytes::date(2015, 6, 23, 10, 20, 30);
    quint8 lunchBreak = 0;

    // Raw field bytes (blank-padded), so tests can put any byte there.
    QByteArray encode() const;
};

// Data items of the interval ring.
namespace IntervalItem {
// A run of `count` equal samples of a slot: the value word, 0x80 | slot, count.
QByteArray run(quint16 value, int slot, int count);
// An event: offset in seconds, slot (0-4 or 15 for all), instrument event code.
QByteArray event(quint16 offset, int slot, quint8 code);
} // namespace IntervalItem

// One trailer section: code 0x20 + slot (0x60 + slot for bar-hole trends).
struct TrailerSection {
    quint8 code = 0x20;
    quint16 average = 0;
    quint16 maximum = 0;
    QByteArray maxDate = ImageBytes::date(2015, 6, 23, 11, 0, 0);
    quint16 minimum = 0;
    QByteArray minDate = ImageBytes::date(2015, 6, 23, 11, 0, 0);

    QByteArray encode() const; // 19 bytes
};

struct TrailerSpec {
    std::vector<TrailerSection> sections{TrailerSection{}};
    quint8 endCode = 0x26; // 0x66 for bar-hole trends
    QByteArray endDate = ImageBytes::date(2015, 6, 23, 12, 0, 0);

    QByteArray encode() const; // EE EE, two bytes, the sections, end code, date
};

// One row of an alarm trend: the present-gas mask and five value words.
struct AlarmRow {
    quint8 mask = 0x1F;
    std::array<quint16, 5> words{0, 0, 0, 0, 0};
};

class ImageBuilder {
public:
    static constexpr qint64 ImageSize = 0x80000;
    static constexpr qint64 IntervalFirstPage = 0x40000;
    static constexpr qint64 IntervalTopPage = 0x4FF00;
    static constexpr qint64 AlarmFirstBlock = 0x10000;
    static constexpr qint64 AlarmBlockSize = 0x3000;
    static constexpr qint64 SnapShotFirstSlot = 0x30000;

    ImageBuilder();

    // Raw access.
    ImageBuilder& put(qint64 address, const QByteArray& bytes);
    ImageBuilder& fill(qint64 address, qint64 length, quint8 byte);
    ImageBuilder& erase(qint64 address, qint64 length) { return fill(address, length, 0xFF); }
    quint8 at(qint64 address) const;
    const QByteArray& bytes() const { return image_; }
    QByteArray& bytes() { return image_; }
    // The first `length` bytes only (a short image).
    QByteArray truncated(qint64 length) const { return image_.left(length); }

    // Writes the image (or its first `length` bytes) to a file; false on failure.
    bool write(const QString& path, qint64 length = -1) const;
    ImageBuffer image() const;

    // ---- interval ring -------------------------------------------------
    // A writer that lays a stream of logs into the interval ring from a start
    // address, page by page: anything that must not cross a page end (header,
    // marker, trailer) moves to the next page, the rest of the old page left
    // erased; data items run on across page ends; the top page wraps to the
    // bottom one.
    class RingWriter {
    public:
        RingWriter(ImageBuilder& image, qint64 start) : image_(image), at_(start) {}
        qint64 address() const { return at_; }
        RingWriter& header(const HeaderSpec& spec);
        // A data section: the marker EE EE, then the items (the first item's
        // slot byte is the section's type byte, so it must be a run or an
        // event of a slot other than 0, or the walk reads a header there).
        RingWriter& data(const std::vector<QByteArray>& items);
        RingWriter& trailer(const TrailerSpec& spec);
        // Leaves the rest of the current page erased and goes to the next one.
        RingWriter& nextPage();
        // Raw bytes at the cursor (no page rule).
        RingWriter& raw(const QByteArray& bytes);

    private:
        void ensureRoom(int bytes);
        void putByte(quint8 byte);
        void advance(qint64 by);

        ImageBuilder& image_;
        qint64 at_;
    };
    RingWriter ring(qint64 start = IntervalFirstPage) { return RingWriter(*this, start); }
    // Erases `count` pages from `page` (in ring order, wrapping).
    ImageBuilder& eraseIntervalPages(qint64 page, int count = 1);

    // ---- alarm-trend ring ----------------------------------------------
    // Block k (0-9) at 0x10000 + k * 0x3000: header at 0, rows from 384.
    ImageBuilder& alarmBlock(int block, const HeaderSpec& header, const std::vector<AlarmRow>& rows);
    // 720 rows; row k (0-719) of gas g holds base + g * 10 + k unless given.
    static std::vector<AlarmRow> alarmRows(quint16 base = 100, quint8 mask = 0x1F);
    ImageBuilder& eraseAlarmBlock(int block);

    // ---- snapshots -------------------------------------------------------
    // Slot k (0-255) at 0x30000 + k * 256: header, two bytes, five readings of
    // a value word and a status byte.
    ImageBuilder& snapShot(int slot, const HeaderSpec& header, const std::array<quint16, 5>& values,
                           const std::array<quint8, 5>& statuses);

private:
    QByteArray image_;
};

// A four-gas instrument (CH4, O2, H2S, CO), as its log headers and trailers
// describe it; type 0x40 is a bar-hole trend, whose gases are of the bar-hole
// family. `date` and `end` are six image date bytes.
namespace FourGasLog {
GasBlockSpec gas(quint8 code, const char* name, quint16 full, quint8 format, quint16 warning, quint16 alarm);
HeaderSpec header(const QByteArray& serialNo, quint16 logNo, const QByteArray& date, quint8 type = 0x00);
// Average, maximum and minimum of each gas, every extreme at the end.
TrailerSpec trailer(quint8 family, const QByteArray& end, quint16 ch4Max = 590);
// A memory holding one log that the data clear erases: a snapshot of
// serial number SN00000001 in the first slot, taken 2024-03-01 10:00:00.
ImageBuilder oneSnapShot();
} // namespace FourGasLog

// A memory image with every trend area in use, as an instrument leaves it
// after long service: the interval ring written up to its top page with
// interval and bar-hole logs of five gases (runs of equal samples and now
// and then an event), nine alarm trends (the tenth block erased, as the ring
// keeps one) and all 256 snapshot slots. Every log has a start of its own;
// one instrument identity throughout.
struct DenseImage {
    ImageBuilder image;
    int intervalLogs = 0; // interval and bar-hole logs
    int barHoleLogs = 0;  // of which bar-hole logs
    int alarmTrends = 0;
    int snapShots = 0;
    qint64 intervalSamples = 0;

    int logs() const { return intervalLogs + alarmTrends + snapShots; }
    static DenseImage build();
};
