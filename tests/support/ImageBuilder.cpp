/*
 * Turns descriptions of logs into bytes and lays them into one fixed-size memory array. The encode
 * methods and byte helpers only build byte strings; the builder's region methods and its
 * RingWriter choose the addresses, and their writes all end in put, which keeps them inside the
 * array. RingWriter holds a reference to its builder and a cursor, so its calls must follow the
 * order of the stream: header, data, trailer. DenseImage and FourGasLog combine these pieces into
 * ready-made contents.
 */
#include "ImageBuilder.h"

#include "common/ImageBuffer.h"

#include <QFile>

namespace ImageBytes {

// The bytes are plain binary and the century is dropped: 2024-03-01 10:00:00 gives 24, 3, 1, 10,
// 0, 0.
QByteArray date(int year, int month, int day, int hour, int minute, int second)
{
    QByteArray b;
    for (int v : {year % 100, month, day, hour, minute, second})
        b.append(static_cast<char>(v));
    return b;
}

QByteArray date(const QDateTime& dateTime)
{
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return date(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QByteArray be16(quint16 value)
{
    QByteArray b;
    b.append(static_cast<char>(value >> 8));
    b.append(static_cast<char>(value & 0xFF));
    return b;
}

QByteArray field(const QByteArray& text, int width, char pad)
{
    QByteArray b = text.left(width);
    while (b.size() < width)
        b.append(pad);
    return b;
}

} // namespace ImageBytes

using namespace ImageBytes;

QByteArray GasBlockSpec::encode() const
{
    QByteArray b;
    b.append(static_cast<char>(code));
    b.append(field(name, 10));
    b.append(be16(full));
    b.append(be16(desit));
    b.append(static_cast<char>(format));
    for (quint16 w : {warning, alarm, stel, twa, ratio})
        b.append(be16(w));
    return b;
}

// The length varies: 60 bytes, 26 per gas, the end code, 13 more if ranges follow, then 7. Five
// gases without ranges take 198 bytes, four gases with ranges 185. Whatever is placed after a
// header moves with that length.
QByteArray HeaderSpec::encode() const
{
    QByteArray b("\xEE\xEE", 2);
    b.append(be16(logNo));
    b.append(static_cast<char>(type));
    b.append(field(userId, 16));
    b.append(field(stationId, 16));
    b.append(static_cast<char>(byte37));
    b.append(field(serialNo, 20));
    b.append(be16(interval));
    for (const GasBlockSpec& g : gases)
        b.append(g.encode());
    b.append(static_cast<char>(endCode));
    if (endCode == 0x08 || endCode == 0x28 || endCode == 0x48) {
        for (quint16 w : ranges)
            b.append(be16(w));
        b.append(static_cast<char>(afterRanges));
    }
    b.append(field(date, 6, '\0'));
    b.append(static_cast<char>(lunchBreak));
    return b;
}

namespace IntervalItem {

// Bit 0x80 of the third byte tells a run from an event. Value 300, slot 2, count 5 gives 01 2C 82
// 05. The count has one byte, so 256 would be stored as 0.
QByteArray run(quint16 value, int slot, int count)
{
    QByteArray b = be16(value);
    b.append(static_cast<char>(0x80 | (slot & 0x0F)));
    b.append(static_cast<char>(count & 0xFF));
    return b;
}

QByteArray event(quint16 offset, int slot, quint8 code)
{
    QByteArray b = be16(offset);
    b.append(static_cast<char>(slot & 0x0F));
    b.append(static_cast<char>(code));
    return b;
}

} // namespace IntervalItem

QByteArray TrailerSection::encode() const
{
    QByteArray b;
    b.append(static_cast<char>(code));
    b.append(be16(average));
    b.append(be16(maximum));
    b.append(field(maxDate, 6, '\0'));
    b.append(be16(minimum));
    b.append(field(minDate, 6, '\0'));
    return b;
}

QByteArray TrailerSpec::encode() const
{
    // The explicit length keeps the two zero bytes, at which a plain C string would end. The whole
    // trailer takes 11 bytes plus 19 per section, so 106 for five.
    QByteArray b("\xEE\xEE\x00\x00", 4);
    for (const TrailerSection& s : sections)
        b.append(s.encode());
    b.append(static_cast<char>(endCode));
    b.append(field(endDate, 6, '\0'));
    return b;
}

ImageBuilder::ImageBuilder() : image_(ImageSize, static_cast<char>(0xFF)) {}

ImageBuilder& ImageBuilder::put(qint64 address, const QByteArray& bytes)
{
    // Bytes that fall outside the image are dropped one by one, so a block reaching over either
    // end is stored in part and the image never grows.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (address + i >= 0 && address + i < image_.size())
            image_[address + i] = bytes[i];
    }
    return *this;
}

ImageBuilder& ImageBuilder::fill(qint64 address, qint64 length, quint8 byte)
{
    return put(address, QByteArray(length, static_cast<char>(byte)));
}

quint8 ImageBuilder::at(qint64 address) const
{
    // Outside the image the answer is 0, not the erased value 0xFF, so a caller cannot tell it
    // from a stored zero.
    if (address < 0 || address >= image_.size())
        return 0;
    return static_cast<quint8>(image_[address]);
}

bool ImageBuilder::write(const QString& path, qint64 length) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A negative length means the whole image; 0 makes an empty file.
    const QByteArray data = length < 0 ? image_ : image_.left(length);
    return file.write(data) == data.size();
}

ImageBuffer ImageBuilder::image() const
{
    return ImageBuffer::fromBytes(image_);
}

// ---- interval ring ---------------------------------------------------------

void ImageBuilder::RingWriter::advance(qint64 by)
{
    at_ += by;
    // Past 0x4FFFF the cursor comes back to the bottom page: 0x50000 becomes 0x40000. This takes
    // off one lap only, which is enough as putByte moves by 1.
    if (at_ > IntervalTopPage + 0xFF)
        at_ = IntervalFirstPage + (at_ - (IntervalTopPage + 0x100));
}

void ImageBuilder::RingWriter::putByte(quint8 byte)
{
    image_.put(at_, QByteArray(1, static_cast<char>(byte)));
    advance(1);
}

void ImageBuilder::RingWriter::ensureRoom(int bytes)
{
    // The room left is 1 to 256 bytes, 256 at a page start. A block may therefore be at most 256
    // bytes long; a longer one would skip a page and still cross a page end.
    const qint64 left = 0x100 - (at_ & 0xFF);
    if (left < bytes)
        nextPage();
}

// Writes 0xFF up to the page end instead of just moving the cursor, so that old bytes vanish when
// the ring is written over. From 0x400F0 it fills 16 bytes and stops at 0x40100; at a page start
// it erases that whole page.
ImageBuilder::RingWriter& ImageBuilder::RingWriter::nextPage()
{
    const qint64 left = 0x100 - (at_ & 0xFF);
    for (qint64 i = 0; i < left; ++i)
        putByte(0xFF);
    return *this;
}

ImageBuilder::RingWriter& ImageBuilder::RingWriter::raw(const QByteArray& bytes)
{
    for (char c : bytes)
        putByte(static_cast<quint8>(c));
    return *this;
}

ImageBuilder::RingWriter& ImageBuilder::RingWriter::header(const HeaderSpec& spec)
{
    const QByteArray b = spec.encode();
    ensureRoom(static_cast<int>(b.size()));
    return raw(b);
}

ImageBuilder::RingWriter& ImageBuilder::RingWriter::data(const std::vector<QByteArray>& items)
{
    // Six bytes are the marker and one four-byte item, so the marker never stands at a page end
    // without its first item.
    ensureRoom(6);
    raw(QByteArray("\xEE\xEE", 2));
    for (const QByteArray& item : items) {
        // An item is not split: with three bytes left on the page, those become 0xFF and the item
        // starts the next page. No new marker is written there.
        ensureRoom(static_cast<int>(item.size()));
        raw(item);
    }
    return *this;
}

ImageBuilder::RingWriter& ImageBuilder::RingWriter::trailer(const TrailerSpec& spec)
{
    const QByteArray b = spec.encode();
    ensureRoom(static_cast<int>(b.size()));
    return raw(b);
}

ImageBuilder& ImageBuilder::eraseIntervalPages(qint64 page, int count)
{
    // Any address within a page selects that page. From 0x4FF00 a count of 2 erases the top page
    // and then 0x40000.
    qint64 p = page & ~0xFFLL;
    for (int i = 0; i < count; ++i) {
        erase(p, 0x100);
        p = p >= IntervalTopPage ? IntervalFirstPage : p + 0x100;
    }
    return *this;
}

// ---- alarm-trend ring ------------------------------------------------------

ImageBuilder& ImageBuilder::alarmBlock(int block, const HeaderSpec& header, const std::vector<AlarmRow>& rows)
{
    const qint64 base = AlarmFirstBlock + block * AlarmBlockSize;
    // The block is zeroed first, since the header and rows cover only part of it. From offset 384
    // there is room for 744 rows of 16 bytes; more would run into the next block.
    fill(base, AlarmBlockSize, 0x00);
    put(base, header.encode());
    qint64 at = base + 384;
    for (const AlarmRow& row : rows) {
        QByteArray b(1, '\0');
        b.append(static_cast<char>(row.mask));
        for (quint16 w : row.words)
            b.append(be16(w));
        b.append(QByteArray(4, '\0'));
        put(at, b);
        at += 16;
    }
    return *this;
}

std::vector<AlarmRow> ImageBuilder::alarmRows(quint16 base, quint8 mask)
{
    std::vector<AlarmRow> rows(720);
    for (int k = 0; k < 720; ++k) {
        rows[static_cast<size_t>(k)].mask = mask;
        // Row 5 of gas 2 with base 100 holds 125. Values rise by one per row, so gas 1 reaches the
        // same 125 in row 15.
        for (int g = 0; g < 5; ++g)
            rows[static_cast<size_t>(k)].words[static_cast<size_t>(g)] = static_cast<quint16>(base + g * 10 + k);
    }
    return rows;
}

ImageBuilder& ImageBuilder::eraseAlarmBlock(int block)
{
    return erase(AlarmFirstBlock + block * AlarmBlockSize, AlarmBlockSize);
}

// ---- snapshots -------------------------------------------------------------

ImageBuilder& ImageBuilder::snapShot(int slot, const HeaderSpec& header, const std::array<quint16, 5>& values,
                                     const std::array<quint8, 5>& statuses)
{
    const qint64 base = SnapShotFirstSlot + slot * 0x100;
    QByteArray b = header.encode();
    b.append(QByteArray(2, '\0'));
    for (size_t i = 0; i < 5; ++i) {
        b.append(be16(values[i]));
        b.append(static_cast<char>(statuses[i]));
    }
    fill(base, 0x100, 0x00);
    // The cut at 256 bytes protects the next slot from a long header. With a 198-byte header the
    // readings start at offset 200 and end at 215.
    return put(base, b.left(0x100));
}

// ---- a dense image -----------------------------------------------------------

namespace {

HeaderSpec fiveGasHeader(bool barHole)
{
    HeaderSpec h;
    h.type = barHole ? 0x40 : 0x00;
    h.interval = 10;
    h.gases.clear();
    const char* names[] = {"CH4", "O2", "H2S", "CO", "CO2"};
    for (int g = 0; g < 5; ++g) {
        GasBlockSpec gas;
        gas.code = static_cast<quint8>((barHole ? 0x42 : 0x02) + g);
        gas.name = names[g];
        h.gases.push_back(gas);
    }
    return h;
}

TrailerSpec fiveGasTrailer(bool barHole)
{
    TrailerSpec t;
    t.sections.clear();
    for (int g = 0; g < 5; ++g) {
        TrailerSection s;
        s.code = static_cast<quint8>((barHole ? 0x60 : 0x20) + g);
        s.average = static_cast<quint16>(50 + g);
        s.maximum = static_cast<quint16>(90 + g);
        s.minimum = static_cast<quint16>(10 + g);
        t.sections.push_back(s);
    }
    t.endCode = barHole ? 0x66 : 0x26;
    return t;
}

} // namespace

DenseImage DenseImage::build()
{
    DenseImage d;
    // The fixed seed makes every build give the same image. The number and order of next() calls
    // are part of that: one more draw changes all that follows.
    quint32 seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };

    // Logs of 80 to 600 items, every seventh a bar-hole log, until the ring is
    // full up to its top page, which stays erased as the ring's end.
    auto writer = d.image.ring();
    // The margin of 0x1000 is more than the longest log needs: 198 header bytes, the marker, 600
    // items of 4 bytes and a 106-byte trailer make 2706, plus page-end filler. The last log thus
    // ends below the top page and the writer never wraps.
    while (writer.address() < ImageBuilder::IntervalTopPage - 0x1000) {
        const bool barHole = d.intervalLogs % 7 == 6;
        HeaderSpec h = fiveGasHeader(barHole);
        h.logNo = static_cast<quint16>(d.intervalLogs + 1);
        const int n = d.intervalLogs;
        // Months count 28 days, so each date exists and none repeats: log 30 falls on 2021-02-03
        // at 08:30.
        h.date = ImageBytes::date(2021 + n / 336, 1 + (n / 28) % 12, 1 + n % 28, 8, n % 60, 0);
        std::vector<QByteArray> items;
        const int length = 80 + static_cast<int>(next() % 521);
        for (int i = 0; i < length; ++i) {
            const int slot = i % 5;
            // Item 0 is always a run, as a data section's first item must not be an event of slot
            // 0. Events come at items 96, 193 and so on, and add nothing to intervalSamples.
            if (i % 97 == 96) {
                items.push_back(IntervalItem::event(static_cast<quint16>(next() % 600), slot, 2));
                continue;
            }
            const int count = 1 + static_cast<int>(next() % 20);
            items.push_back(IntervalItem::run(static_cast<quint16>(100 + next() % 500), slot, count));
            d.intervalSamples += count;
        }
        writer.header(h).data(items).trailer(fiveGasTrailer(barHole));
        ++d.intervalLogs;
        if (barHole)
            ++d.barHoleLogs;
    }
    d.image.eraseIntervalPages(ImageBuilder::IntervalTopPage, 1);

    for (int block = 0; block < 9; ++block) {
        HeaderSpec h = fiveGasHeader(false);
        h.logNo = static_cast<quint16>(block);
        h.interval = 5;
        h.date = ImageBytes::date(2022, 3, 1 + block, 14, 5, block);
        d.image.alarmBlock(block, h, ImageBuilder::alarmRows(static_cast<quint16>(100 + block)));
        ++d.alarmTrends;
    }
    d.image.eraseAlarmBlock(9);

    for (int slot = 0; slot < 256; ++slot) {
        HeaderSpec h = fiveGasHeader(false);
        h.logNo = static_cast<quint16>(slot);
        // The same 28-day months as above; slot 255 gives 2023-10-04 09:15:04.
        h.date = ImageBytes::date(2023, 1 + slot / 28 % 12, 1 + slot % 28, 9, slot % 60, slot / 60);
        d.image.snapShot(slot, h, {100, 209, 5, 12, 400}, {0, 0, 0, 0, 0});
        ++d.snapShots;
    }
    return d;
}

namespace FourGasLog {

GasBlockSpec gas(quint8 code, const char* name, quint16 full, quint8 format, quint16 warning, quint16 alarm)
{
    GasBlockSpec g;
    g.code = code;
    g.name = name;
    g.full = full;
    g.desit = 1;
    g.format = format;
    g.warning = warning;
    g.alarm = alarm;
    return g;
}

HeaderSpec header(const QByteArray& serialNo, quint16 logNo, const QByteArray& date, quint8 type)
{
    HeaderSpec h;
    h.logNo = logNo;
    h.type = type;
    h.userId = "J.SMITH";
    h.stationId = "TANK-7";
    h.serialNo = serialNo;
    h.interval = 10;
    // The gas codes and the end code must change together with the type. Both end codes used here,
    // 0x08 and 0x48, make encode write the ranges.
    const quint8 f = type == 0x40 ? 0x40 : 0x00;
    h.gases = {gas(f + 0x02, "CH4", 1000, 0x11, 100, 500), gas(f + 0x03, "O2", 250, 0x01, 195, 180),
               gas(f + 0x04, "H2S", 300, 0x20, 50, 100), gas(f + 0x05, "CO", 500, 0x20, 250, 500)};
    h.endCode = type == 0x40 ? 0x48 : 0x08;
    h.ranges = {0, 1000, 0, 300, 0, 250};
    h.date = date;
    return h;
}

TrailerSpec trailer(quint8 family, const QByteArray& end, quint16 ch4Max)
{
    TrailerSpec t;
    t.sections.clear();
    const quint16 average[] = {12, 209, 2, 5};
    const quint16 maximum[] = {ch4Max, 209, 30, 40};
    const quint16 minimum[] = {0, 195, 0, 0};
    for (int g = 0; g < 4; ++g) {
        TrailerSection s;
        // The family here is the trailer's, 0x20 or 0x60, not the 0x00 or 0x40 of the header's
        // gases. 0x20 gives sections 0x20 to 0x23 and end code 0x26.
        s.code = static_cast<quint8>(family + g);
        s.average = average[g];
        s.maximum = maximum[g];
        s.minimum = minimum[g];
        s.maxDate = end;
        s.minDate = end;
        t.sections.push_back(s);
    }
    t.endCode = static_cast<quint8>(family + 6);
    t.endDate = end;
    return t;
}

ImageBuilder oneSnapShot()
{
    ImageBuilder image;
    // The header names four gases, yet five readings are stored; the fifth, 400, has no gas block.
    image.snapShot(0, header("SN00000001", 1, ImageBytes::date(2024, 3, 1, 10, 0, 0)), {100, 209, 5, 12, 400},
                   {0, 0, 0, 0, 0});
    return image;
}

} // namespace FourGasLog
