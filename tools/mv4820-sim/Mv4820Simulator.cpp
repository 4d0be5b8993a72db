#include "Mv4820Simulator.h"

#include <QFile>

#include <utility>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char CR = 0x0D;
constexpr char NAK = 0x15;
constexpr char ETB = 0x17;
constexpr char SUB = 0x1A;

// Longest run of bytes without a frame end that is kept while waiting.
constexpr int kMaxInput = 64 * 1024;

QByteArray checksumDigits(const QByteArray& stxThroughEtx)
{
    int sum = 0;
    for (const char c : stxThroughEtx)
        sum += static_cast<unsigned char>(c);
    const int check = (256 - (sum % 256)) % 256;
    return QByteArray::number(check, 16).toUpper().rightJustified(2, '0');
}

QByteArray frameOf(const QByteArray& body, char terminator)
{
    QByteArray frame;
    frame += STX;
    frame += "0001";
    frame += body;
    frame += ETX;
    frame += checksumDigits(frame);
    frame += terminator;
    return frame;
}

QByteArray padded(const QString& text, int width)
{
    return text.toLatin1().leftJustified(width, ' ', true);
}

// Name in 11 characters, full scale and resolution in 5 each, unit in 4.
QByteArray descriptor(const char* name, const char* fullScale, const char* step, const char* unit)
{
    return QByteArray(name).leftJustified(11, ' ', true) + QByteArray(fullScale).rightJustified(5, ' ', true)
        + QByteArray(step).rightJustified(5, ' ', true) + QByteArray(unit).leftJustified(4, ' ', true);
}

std::optional<int> hexIndex(const QByteArray& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    if (!ok || text.size() != 4)
        return std::nullopt;
    return value;
}

} // namespace

Mv4820Simulator::Mv4820Simulator(QObject* parent) : QObject(parent)
{
    image_ = QByteArray(ImageSize, char(0xFF));
    resetToDefaults();
}

void Mv4820Simulator::resetToDefaults()
{
    registers_.clear();
    registers_.insert("RC", "MV-4820 Ver1.00");
    registers_.insert("VP", "482010");
    registers_.insert("XZ", padded(QStringLiteral("USER01"), 16));
    registers_.insert("XS", padded(QStringLiteral("STATION01"), 16));
    registers_.insert("IN", padded(QStringLiteral("4820A00001"), 20));
    registers_.insert("HN", padded(QStringLiteral("M4820-0001"), 20));
    registers_.insert("AP", "0");
    registers_.insert("XP", "003C");
    registers_.insert("SD", "1");
    registers_.insert("SM", "0");
    registers_.insert("SC", "00B4");
    registers_.insert("XB", "0005");
    registers_.insert("XW", "1");
    registers_.insert("XT", "001E");
    registers_.insert("GJ",
                      descriptor("CH4", "100.0", "  0.1", "%LEL") + ',' + descriptor("O2", " 25.0", "  0.1", "vol%")
                          + ',' + descriptor("H2S", " 30.0", "  0.1", "ppm") + ','
                          + descriptor("CO", "  500", "    1", "ppm") + ',' + QByteArray(25, '*'));
    registers_.insert("A1", " 10.0, 18.0,  5.0,   25,*****");
    registers_.insert("A2", " 50.0, 19.5, 10.0,   50,*****");
    registers_.insert("SA", " 50.0, 20.9, 25.0,  250,*****");
    registers_.insert("AS", "*****,*****,  5.0,  200,*****");
    registers_.insert("AW", "*****,*****,  1.0,   25,*****");
    registers_.insert("HA", "0100,0200,0300,0400,0500,0600,0700,0800,41200000");
    registers_.insert("VS", "A5C3");
    registers_.insert("UJ", "0");
    registers_.insert("SJ", "1");
    registers_.insert("SG", "0");
    registers_.insert("CP", "0064");
    registers_.insert("BU", "1,2,0,1");
    registers_.insert("AF", "1");
    registers_.insert("BJ", "1");
    registers_.insert("BK", "001E");
    registers_.insert("BL", "1");
    registers_.insert("BV", "1");
    registers_.insert("LP", "0");
    registers_.insert("AM", "1");
    registers_.insert("UQ", "0");
    registers_.insert("AT", "0");
    registers_.insert("WB", "0,1,0");
    registers_.insert("UZ", "1111");
    registers_.insert("AO", "0000");
    registers_.insert("SZ", "0,0,0,0");
    registers_.insert("S1", "0,0,0,0");
    registers_.insert("BP", "0");
    registers_.insert("UG", "0");
    registers_.insert("LS", "00,CH4,100.0,0.1,%LEL,0001,3F800000");
    registers_.insert("LI", "CH4,100.0,0.1,%LEL,0001,3F800000");
    // Latest calibration and bump test: YYMMDDhhnnss, then two readings of
    // five characters each.
    registers_.insert("SO",
                      "140615093000 25.0 24.9,"
                      "140615093000 20.9 20.9,"
                      "140615093000 15.0 15.1,"
                      "140615093000  250  251,"
                      "000101000000----------");
    registers_.insert("BO",
                      "140616100000 48.0 50.0,"
                      "140616100000 20.9 20.9,"
                      "140616100000 14.8 15.0,"
                      "140616100000 FAIL  250,"
                      "140616100000 FAIL*****");
    registers_.insert("DN", "0.0,20.9,0.0,0,0");
    for (int n = 0; n < ListEntries; ++n) {
        stations_[size_t(n)] = padded(QStringLiteral("ST%1").arg(n + 1, 3, 10, QLatin1Char('0')), 16);
        users_[size_t(n)] = padded(QStringLiteral("US%1").arg(n + 1, 3, 10, QLatin1Char('0')), 16);
    }
    clockText_.clear();
    clockOffset_ = 0;
}

void Mv4820Simulator::setUserId(const QString& id)
{
    registers_.insert("XZ", padded(id, 16));
}
void Mv4820Simulator::setStationId(const QString& id)
{
    registers_.insert("XS", padded(id, 16));
}
void Mv4820Simulator::setSerialNo(const QString& serial)
{
    registers_.insert("IN", padded(serial, 20));
}
QString Mv4820Simulator::serialNo() const
{
    return QString::fromLatin1(registers_.value("IN")).trimmed();
}

void Mv4820Simulator::setGasDescriptor(int gas, const QByteArray& descriptor)
{
    QList<QByteArray> gases = registers_.value("GJ").split(',');
    if (gas < 0 || gas >= gases.size())
        return;
    gases[gas] = descriptor;
    registers_.insert("GJ", gases.join(','));
}

QByteArray Mv4820Simulator::gasDescriptor(int gas) const
{
    const QList<QByteArray> gases = registers_.value("GJ").split(',');
    return gas >= 0 && gas < gases.size() ? gases.at(gas) : QByteArray();
}

QByteArray Mv4820Simulator::stationEntry(int n) const
{
    return n >= 0 && n < ListEntries ? stations_[size_t(n)] : QByteArray();
}

void Mv4820Simulator::setStationEntry(int n, const QByteArray& id)
{
    if (n >= 0 && n < ListEntries)
        stations_[size_t(n)] = id;
}

QByteArray Mv4820Simulator::userEntry(int n) const
{
    return n >= 0 && n < ListEntries ? users_[size_t(n)] : QByteArray();
}

void Mv4820Simulator::setUserEntry(int n, const QByteArray& id)
{
    if (n >= 0 && n < ListEntries)
        users_[size_t(n)] = id;
}

QDateTime Mv4820Simulator::clock() const
{
    return QDateTime::currentDateTime().addSecs(clockOffset_);
}

void Mv4820Simulator::setImage(const QByteArray& image)
{
    image_ = image.left(ImageSize);
    if (image_.size() < ImageSize)
        image_.append(QByteArray(ImageSize - image_.size(), char(0xFF)));
}

bool Mv4820Simulator::loadImageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    setImage(file.read(ImageSize));
    return true;
}

int Mv4820Simulator::countReceived(const QByteArray& head) const
{
    int n = 0;
    for (const QByteArray& body : received_)
        n += body.startsWith(head) ? 1 : 0;
    return n;
}

void Mv4820Simulator::clearHistory()
{
    received_.clear();
    badFrames_ = 0;
    dataClears_ = 0;
    powerClears_ = 0;
    bytesReceived_ = 0;
}

// ---------------------------------------------------------------------------
// Receiving

void Mv4820Simulator::receive(const QByteArray& bytes)
{
    bytesReceived_ += bytes.size();
    input_ += bytes;
    for (;;) {
        const int start = input_.indexOf(STX);
        if (start < 0) {
            input_.clear();
            return;
        }
        if (start > 0)
            input_.remove(0, start);
        int end = -1;
        for (int i = 1; i < input_.size(); ++i) {
            if (input_.at(i) == EOT || input_.at(i) == ETB) {
                end = i;
                break;
            }
        }
        if (end < 0) {
            if (input_.size() > kMaxInput)
                input_.clear();
            return;
        }
        const QByteArray frame = input_.left(end + 1);
        input_.remove(0, end + 1);
        // STX "0001" body ETX c c terminator
        const bool wellFormed = frame.size() >= 9 && frame.mid(1, 4) == "0001" && frame.at(frame.size() - 4) == ETX
            && checksumDigits(frame.left(frame.size() - 3)) == frame.mid(frame.size() - 3, 2);
        if (!wellFormed) {
            ++badFrames_;
            continue;
        }
        handleFrame(frame.mid(5, frame.size() - 9), frame.back());
    }
}

void Mv4820Simulator::handleFrame(const QByteArray& body, char terminator)
{
    if (terminator == ETB && (body.endsWith(ACK) || body.endsWith(NAK)))
        handleBlockAnswer(body);
    else
        handleCommand(body);
}

Mv4820Simulator::Fault* Mv4820Simulator::takeFault(const QByteArray& head, const QByteArray& body)
{
    // A memory block, or a station-list entry (the markers between blocks).
    const int block = head == "EP,R" || head == "XS,R" ? hexIndex(body.mid(5)).value_or(-1) : -1;
    // A fault that counts commands down to the one it spoils counts every
    // matching command, also one that another such fault spoils.
    Fault* counted = nullptr;
    for (Fault& fault : faults_) {
        if (fault.times == 0 || !(fault.code.isEmpty() || fault.code == head))
            continue;
        if (fault.block >= 0 && fault.block != block)
            continue;
        if (fault.kind == FaultKind::OtherBlockFirst || fault.kind == FaultKind::PreviousBlockFirst
            || fault.kind == FaultKind::LostAnswer || fault.kind == FaultKind::Unheard) {
            if (fault.times < 0 || --fault.times > 0 || counted)
                continue;
            current_ = fault;
            counted = &current_;
            continue;
        }
        if (fault.kind == FaultKind::Stall) {
            // Counts matching commands down to the one it stalls on; the
            // commands before it take the next fault or none.
            if (fault.times < 0 || --fault.times > 0)
                continue;
            stallUntil_ = qMax(stallUntil_, now_ + qMax(fault.param, 1));
            continue;
        }
        if (counted)
            continue;
        if (fault.times > 0)
            --fault.times;
        current_ = fault;
        return &current_;
    }
    return counted;
}

void Mv4820Simulator::handleCommand(const QByteArray& body)
{
    received_.append(body);
    emit frameReceived(body);
    if (poweredOff_ && !answerWhenOff_)
        return;
    if (body.size() < 5 || body.at(2) != ',' || body.at(4) != ',')
        return;
    const QByteArray head = body.left(4);
    Fault* fault = takeFault(head, body);
    // Lost on its way in: the instrument never knew of it.
    if (fault && fault->kind == FaultKind::Unheard)
        return;
    const int blockBefore = lastBlockAsked_;
    if (head == "EP,R")
        lastBlockAsked_ = hexIndex(body.mid(5)).value_or(-1);
    if (fault && (fault->kind == FaultKind::NoAnswer || fault->kind == FaultKind::LostAnswer))
        return;

    if (head == "EF,R") {
        listingFrame_ = 1;
        sendListingFrame(fault);
        return;
    }
    bool raw = false;
    QByteArray reply = answer(body, raw);
    if (reply.isEmpty() || (fault && fault->kind == FaultKind::CarriedOutAnswerLost))
        return;
    if (raw) {
        // A memory block goes out unframed; a short one leaves the PC waiting.
        if (fault && fault->kind == FaultKind::ShortFrame)
            reply.chop(12);
        if (fault && (fault->kind == FaultKind::OtherBlockFirst || fault->kind == FaultKind::PreviousBlockFirst)) {
            const int block = hexIndex(body.mid(5)).value_or(0);
            const int first = fault->kind == FaultKind::OtherBlockFirst ? block - 1 : blockBefore;
            emitInOrder(image_.mid(qint64(qBound(0, first, BlockCount - 1)) * BlockSize, BlockSize));
            holdBack(reply, qMax(fault->param, 1));
            return;
        }
        send(reply, fault);
        return;
    }
    if (fault && fault->kind == FaultKind::Refuse) {
        if (reply.endsWith(ACK))
            reply.back() = NAK;
        else if (head.endsWith('W'))
            reply = head + ',' + NAK;
        else
            reply = head + ",?";
    } else if (fault && fault->kind == FaultKind::EchoMismatch) {
        char& last = reply.back();
        last = (last >= '0' && last <= '8') ? char(last + 1) : 'X';
    }
    sendFramed(reply, EOT, fault, replyTextAt_);
}

void Mv4820Simulator::handleBlockAnswer(const QByteArray& body)
{
    received_.append(body);
    emit frameReceived(body);
    if (listingFrame_ == 0 || (poweredOff_ && !answerWhenOff_))
        return;
    Fault* fault = takeFault(body.left(4));
    if (fault && fault->kind == FaultKind::NoAnswer)
        return;
    if (body.endsWith(ACK))
        ++listingFrame_;
    sendListingFrame(fault);
}

void Mv4820Simulator::sendListingFrame(const Fault* fault)
{
    const bool last = listingFrame_ >= memoryListFrames_;
    const QByteArray body = listingFrameBody(listingFrame_);
    if (last)
        listingFrame_ = 0;
    sendFramed(body, last ? EOT : ETB, fault);
}

QByteArray Mv4820Simulator::listingFrameBody(int frame) const
{
    const QByteArray bytes = image_.mid(qint64(frame - 1) * ListingChunk, ListingChunk);
    return "EF,R,00," + QByteArray::number(frame) + "," + QByteArray::number(bytes.size()) + ","
        + bytes.toHex().toUpper();
}

// ---------------------------------------------------------------------------
// Answers

QByteArray Mv4820Simulator::answer(const QByteArray& body, bool& raw)
{
    const QByteArray code = body.left(2);
    const char access = body.at(3);
    const QByteArray param = body.mid(5);
    raw = false;
    replyTextAt_ = -1;
    if (access == 'R' && code == "EP") {
        const auto block = hexIndex(param);
        if (!block || *block >= BlockCount)
            return {};
        raw = true;
        return image_.mid(qint64(*block) * BlockSize, BlockSize);
    }
    if (access == 'R')
        return answerRead(code, param);
    if (access == 'W')
        return answerWrite(code, param, body);
    if (access == 'C')
        return answerCheck(code);
    return {};
}

QByteArray Mv4820Simulator::answerRead(const QByteArray& code, const QByteArray& param)
{
    const QByteArray head = code + ",R,";
    if (code == "HC")
        return head + (clockText_.isEmpty() ? clock().toString(QStringLiteral("yyMMddHHmmss")).toLatin1() : clockText_);
    if (code == "XS" || code == "XZ") {
        const bool station = code == "XS";
        if (station ? param == "****" : param.isEmpty()) {
            const QByteArray before = head + (station ? param + "," : QByteArray());
            replyTextAt_ = before.size();
            return before + registers_.value(code);
        }
        const auto index = hexIndex(param);
        if (!index)
            return {};
        const QByteArray entry =
            (*index < ListEntries) ? (station ? stations_ : users_)[size_t(*index)] : QByteArray(16, ' ');
        replyTextAt_ = head.size() + param.size() + 1;
        return head + param + "," + entry;
    }
    if (code == "LI")
        return head + param + "," + registers_.value("LI");
    if (code.at(0) == 'Y' && code.at(1) >= 'A' && code.at(1) <= 'V')
        return head + "0";
    if (code == "IN" || code == "HN")
        replyTextAt_ = head.size();
    if (registers_.contains(code))
        return head + registers_.value(code);
    return {};
}

QByteArray Mv4820Simulator::answerWrite(const QByteArray& code, const QByteArray& data, const QByteArray& body)
{
    const QByteArray ack = code + ",W," + ACK;
    // An instrument still clearing refuses another clear: the one running
    // goes on, and nothing more is erased.
    if ((code == "XC" || code == "XY") && busyLeft_ > 0 && busyRefusesClear_)
        return code + ",W," + NAK;
    if (code == "XC") {
        ++dataClears_;
        faults_.append(std::exchange(faultsAfterClear_, {}));
        // The data clear keeps the power events.
        constexpr qint64 kept = modBinaryDump::PowerEventArea.end();
        image_.replace(kept, ImageSize - kept, QByteArray(ImageSize - kept, char(0xFF)));
        busyLeft_ = clearBusyChecks_;
        return ack;
    }
    if (code == "XY") {
        ++powerClears_;
        constexpr qint64 power = modBinaryDump::PowerEventArea.end();
        image_.replace(0, power, QByteArray(power, char(0xFF)));
        busyLeft_ = clearBusyChecks_;
        return ack;
    }
    if (code == "UX") {
        const QByteArray rc = registers_.value("RC");
        resetToDefaults();
        registers_.insert("RC", rc);
        busyLeft_ = defaultBusyChecks_;
        return ack;
    }
    if (code == "RO") {
        poweredOff_ = true;
        return ack;
    }
    if (code == "SZ") {
        busyLeft_ = zeroBusyChecks_;
        return ack;
    }
    if (code == "DW" || code == "UD" || code == "UP")
        return ack;
    if (code == "S1" || code == "S2")
        return code + ",W," + spanResult_;
    if (code == "HC") {
        const QDateTime set = QDateTime::fromString(QString::fromLatin1("20" + data), QStringLiteral("yyyyMMddHHmmss"));
        if (set.isValid()) {
            clockOffset_ = QDateTime::currentDateTime().secsTo(set);
            clockText_.clear();
        }
        return body;
    }
    if (code == "XS" || code == "XZ") {
        const bool station = code == "XS";
        const auto index = hexIndex(data.left(4));
        if (data.size() > 5 && data.at(4) == ',' && index && *index < ListEntries)
            (station ? stations_ : users_)[size_t(*index)] = data.mid(5);
        else if (station && data.startsWith("****,"))
            registers_.insert("XS", data.mid(5));
        else if (!station)
            registers_.insert("XZ", data);
        return body;
    }
    if (code == "GJ") {
        setGasDescriptor(0, data.left(25));
        return body;
    }
    if (registers_.contains(code)) {
        registers_.insert(code, data);
        return body;
    }
    return {};
}

QByteArray Mv4820Simulator::answerCheck(const QByteArray& code)
{
    const QByteArray head = code + ",C,";
    const bool busy = busyLeft_ > 0;
    if (busy)
        --busyLeft_;
    if (code == "XC" || code == "XY" || code == "UX")
        return head + (busy ? SUB : ACK);
    if (code == "SZ")
        return busy ? head + SUB : head + zeroResult_;
    if (code == "S2")
        return head + spanResult_;
    return {};
}

// ---------------------------------------------------------------------------
// Sending

void Mv4820Simulator::sendFramed(const QByteArray& body, char terminator, const Fault* fault, qsizetype textAt)
{
    // The head ("XS,R,") keeps its comma; only the separators behind it
    // change, never a byte of the instrument's own text.
    constexpr int kHead = 5;
    QByteArray fields = body.mid(kHead);
    if (fieldsByCr_) {
        const qsizetype textBegins = textAt >= kHead ? textAt - kHead : fields.size();
        for (qsizetype i = 0; i < textBegins && i < fields.size(); ++i) {
            if (fields.at(i) == ',')
                fields[i] = CR;
        }
    }
    QByteArray frame = frameOf(body.left(kHead) + fields, terminator);
    if (fault) {
        switch (fault->kind) {
        case FaultKind::BadChecksum: {
            const int at = frame.size() - 3;
            frame[at] = frame[at] == '0' ? '1' : '0';
            break;
        }
        case FaultKind::Garbage:
            frame = frameOf("ZZ,Z,@#%&*!", EOT);
            break;
        case FaultKind::ShortFrame:
            frame = frame.left(10) + EOT;
            break;
        case FaultKind::BrokenFrame:
            frame = frame.left(frame.size() / 2) + CR;
            break;
        default:
            break;
        }
    }
    send(frame, fault);
}

void Mv4820Simulator::send(const QByteArray& bytes, const Fault* fault)
{
    if (const qsizetype cr = bytes.indexOf(CR); fault && fault->kind == FaultKind::PauseAtCr && cr >= 0) {
        emitInOrder(bytes.left(cr + 1));
        holdBack(bytes.mid(cr + 1), fault->param > 0 ? fault->param : 10);
        return;
    }
    if (fault && fault->kind == FaultKind::Slow && fault->param > 0) {
        holdBack(bytes, fault->param);
        return;
    }
    if (fault && fault->kind == FaultKind::Split && fault->param > 0) {
        for (qsizetype at = 0; at < bytes.size(); at += fault->param)
            emitInOrder(bytes.mid(at, fault->param));
        return;
    }
    emitInOrder(bytes);
}

void Mv4820Simulator::emitInOrder(const QByteArray& bytes)
{
    if (answersInOrder_ && !delayed_.isEmpty()) {
        holdBack(bytes, 0);
        return;
    }
    emitOutput(bytes);
}

void Mv4820Simulator::holdBack(const QByteArray& bytes, int ticks)
{
    qint64 due = now_ + ticks;
    // One at a time: a tick after the answer before it.
    if (answersInOrder_ && !delayed_.isEmpty())
        due = qMax(due, delayed_.last().due + 1);
    delayed_.append({due, bytes});
}

void Mv4820Simulator::emitOutput(const QByteArray& bytes)
{
    if (stalled()) {
        stallHeld_.append(bytes);
        return;
    }
    emit output(bytes);
}

void Mv4820Simulator::endStall()
{
    const QList<QByteArray> held = std::exchange(stallHeld_, {});
    for (const QByteArray& bytes : held)
        emit output(bytes);
}

void Mv4820Simulator::tick()
{
    ++now_;
    if (!stalled() && !stallHeld_.isEmpty())
        endStall();
    while (!delayed_.isEmpty() && delayed_.first().due <= now_)
        emitOutput(delayed_.takeFirst().bytes);
}
