#include "common/ListCsvFile.h"

#include "common/SharedFunctions.h"

#include <QIODevice>

#include <algorithm>
#include <cerrno>

namespace {

constexpr char Quote = '"';

bool isSeparator(char c)
{
    return c == ',' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// One line of the file as read: its bytes (a quoted line end inside them
// included), its fields with their quotation marks taken off, and whether a
// line end closed it.
struct Record {
    QByteArray raw;
    QList<QByteArray> fields;
    bool ended = false;
};

// Where the quotation mark at `open` closes its field, -1 where it does not:
// no closing mark within the line's bounds, or one past a line end that does
// not end the field (a mark left open on one line must not take the next
// lines into it).
qsizetype closingQuote(const QByteArray& bytes, qsizetype open, qsizetype lineStart)
{
    const qsizetype size = bytes.size();
    bool crossesLine = false;
    for (qsizetype j = open + 1; j < size && j - lineStart < ListCsvFile::MaxLineLength; ++j) {
        const char c = bytes.at(j);
        if (isLineEnd(c)) {
            crossesLine = true;
        } else if (c == Quote) {
            if (j + 1 < size && bytes.at(j + 1) == Quote) {
                ++j;
                continue;
            }
            const bool endsField = j + 1 == size || isSeparator(bytes.at(j + 1)) || isLineEnd(bytes.at(j + 1));
            return !crossesLine || endsField ? j : -1;
        }
    }
    return -1;
}

// The lines of the file from `start`, split as a CSV reader splits them:
// runs of separators count as one and no field is empty.
QList<Record> records(const QByteArray& bytes, qsizetype start)
{
    QList<Record> out;
    const qsizetype size = bytes.size();
    qsizetype i = start;
    while (i < size) {
        Record record;
        const qsizetype lineStart = i;
        QByteArray field;
        bool fieldStart = true;
        const auto endField = [&] {
            if (!field.isEmpty())
                record.fields.append(field);
            field.clear();
            fieldStart = true;
        };
        while (i < size && !isLineEnd(bytes.at(i))) {
            const char c = bytes.at(i);
            if (c == Quote && fieldStart) {
                const qsizetype close = closingQuote(bytes, i, lineStart);
                fieldStart = false;
                if (close < 0) {
                    field += c; // left open: an ordinary character
                    ++i;
                    continue;
                }
                for (qsizetype j = i + 1; j < close; ++j) {
                    field += bytes.at(j);
                    if (bytes.at(j) == Quote)
                        ++j; // "" is one mark
                }
                i = close + 1;
                continue;
            }
            if (isSeparator(c)) {
                endField();
            } else {
                field += c;
                fieldStart = false;
            }
            ++i;
        }
        endField();
        record.raw = bytes.mid(lineStart, i - lineStart);
        if (i < size) {
            record.ended = true;
            if (bytes.at(i) == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
                ++i;
            ++i;
        }
        out.append(record);
    }
    return out;
}

// The entry number of a list line: a whole number, blanks around it and
// leading zeros allowed; 0 for one past any entry, -1 for no whole number.
int entryNumber(const QString& field)
{
    const QString number = field.trimmed();
    if (number.isEmpty())
        return -1;
    int value = 0;
    for (const QChar ch : number) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
        value = value * 10 + (ch.unicode() - '0');
        if (value > ListCsvFile::Entries)
            value = ListCsvFile::Entries + 1; // stays past every entry, never overflows
    }
    return value > ListCsvFile::Entries ? 0 : value;
}

// A line "n;..." (its number perhaps quoted): a file whose fields a
// spreadsheet separated by semicolons.
bool semicolonLine(const QByteArray& raw)
{
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && raw.at(i) == ' ')
            ++i;
    };
    skipBlanks();
    const bool quoted = i < raw.size() && raw.at(i) == Quote;
    if (quoted)
        ++i;
    const qsizetype digits = i;
    while (i < raw.size() && raw.at(i) >= '0' && raw.at(i) <= '9')
        ++i;
    if (i == digits)
        return false;
    if (quoted && (i >= raw.size() || raw.at(i++) != Quote))
        return false;
    skipBlanks();
    return i < raw.size() && raw.at(i) == ';';
}

// Where the first byte lies that is no part of well-formed UTF-8 (no
// overlong form, no surrogate, nothing past U+10FFFF); -1 when every byte is.
qsizetype firstNonUtf8(const QByteArray& bytes)
{
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + follow >= size)
            return i;
        if (at(i + 1) < low || at(i + 1) > high)
            return i;
        for (int k = 2; k <= follow; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return i;
        }
        i += follow + 1;
    }
    return -1;
}

bool beyondAscii(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

QStringList decoded(const QList<QByteArray>& fields, bool latin1)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QByteArray& f : fields)
        out.append(latin1 ? QString::fromLatin1(f) : QString::fromUtf8(f));
    return out;
}

QString idOf(const QStringList& fields)
{
    return fields.size() < 2 ? QString() : fields.mid(1).join(QLatin1Char(','));
}

// A UTF-8 file with letters past ASCII is also a file of one byte per
// character: it is the latter when more of its entries with such letters
// are then the ones the instrument holds (the export of an instrument whose
// IDs happen to form UTF-8).
bool readsAsHeldLatin1(const QList<Record>& lines, const QStringList& held)
{
    int asUtf8 = 0;
    int asLatin1 = 0;
    for (qsizetype n = 0; n < lines.size() && n < held.size(); ++n) {
        if (!beyondAscii(lines.at(n).raw))
            continue;
        asUtf8 += idOf(decoded(lines.at(n).fields, false)) == held.at(n) ? 1 : 0;
        asLatin1 += idOf(decoded(lines.at(n).fields, true)) == held.at(n) ? 1 : 0;
    }
    return asLatin1 > asUtf8;
}

// Whether a file is given up whole before its lines are read, and why.
ListCsvFile::ImportResult wholeFileFault(ListCsvFile::ImportError error)
{
    ListCsvFile::ImportResult result;
    result.error = error;
    result.line = 1;
    result.faults.append({error, 1, {}, 0});
    return result;
}

// The character a list file needs in quotation marks to read back as it is.
bool needsQuotes(QChar ch)
{
    return ch == QLatin1Char('"') || ch == QLatin1Char(',') || ch == QLatin1Char('\t') || ch == QLatin1Char('\r')
        || ch == QLatin1Char('\n');
}

} // namespace

namespace ListCsvFile {

bool IsValidId(const QString& id)
{
    return id.size() <= IdWidth && modMain::IsNameText(id);
}

bool TakesId(const QString& id, const QString& held)
{
    return id == held || IsValidId(id);
}

QByteArray ExportText(const QStringList& ids)
{
    // One byte per character, as the instrument answers its IDs; a text past
    // Latin-1 would lose its letters so, and makes the file UTF-8.
    const bool latin1 = std::all_of(ids.cbegin(), ids.cend(), [](const QString& id) {
        return std::all_of(id.cbegin(), id.cend(), [](QChar ch) { return ch.unicode() <= 0xFF; });
    });
    QByteArray out;
    out.reserve(Entries * 24);
    if (!latin1)
        out += "\xEF\xBB\xBF";
    for (int k = 1; k <= Entries; ++k) {
        out += QByteArray::number(k);
        out += ',';
        const QString id = k - 1 < ids.size() ? ids.at(k - 1) : QString();
        const QByteArray bytes = latin1 ? id.toLatin1() : id.toUtf8();
        if (std::any_of(id.cbegin(), id.cend(), needsQuotes)) {
            QByteArray quoted = bytes;
            quoted.replace("\"", "\"\"");
            out += Quote + quoted + Quote;
        } else {
            out += bytes;
        }
        out += "\r\n";
    }
    return out;
}

bool Refuses(ImportError error)
{
    return error != ImportError::None && error != ImportError::BadId && error != ImportError::CutLine;
}

ImportResult ParseImport(const QByteArray& bytes, bool fileGoesOn, const QStringList& held)
{
    // An editor's "Unicode" is UTF-16, which no line of it would tell: its
    // byte order mark does.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return wholeFileFault(ImportError::Utf16);
    const bool markedUtf8 = bytes.startsWith("\xEF\xBB\xBF");

    // Lines first, all of those read, so a fault in any refuses the whole
    // file and every fault is told at once.
    QList<Record> lines = records(bytes, markedUtf8 ? 3 : 0);
    ImportResult result;
    if (!fileGoesOn) {
        while (!lines.isEmpty() && lines.last().raw.isEmpty())
            lines.removeLast();
    }
    if (lines.size() > Entries || fileGoesOn) {
        result.linesIgnored = true;
        lines.resize(std::min<qsizetype>(lines.size(), Entries));
    } else if (!lines.isEmpty() && !lines.last().ended) {
        // The file ends inside its last line: whatever the line holds may be
        // the start of a longer ID. The bytes of a file that goes on were cut
        // by the read, past the last entry.
        result.faults.append({ImportError::CutLine, int(lines.size()), {}, 0});
        lines.removeLast();
    }
    result.latin1 = !markedUtf8 && (firstNonUtf8(bytes) >= 0 || (beyondAscii(bytes) && readsAsHeldLatin1(lines, held)));
    result.lines = int(lines.size());
    QStringList ids;
    QList<LineFault> faults;
    for (int n = 1; n <= lines.size(); ++n) {
        const Record& line = lines.at(n - 1);
        if (line.raw.size() > MaxLineLength) {
            faults.append({ImportError::LineTooLong, n, {}, 0});
            continue;
        }
        // A line that is no text is still split, so its number is checked
        // too; its ID is not shown, as it cannot be read.
        const qsizetype notText = result.latin1 ? -1 : firstNonUtf8(line.raw);
        if (notText >= 0)
            faults.append({ImportError::NotText, n, {}, int(static_cast<unsigned char>(line.raw.at(notText)))});
        const QStringList fields = decoded(line.fields, result.latin1 || notText >= 0);
        if (fields.size() > MaxFields) {
            faults.append({ImportError::TooManyFields, n, {}, 0});
            continue;
        }
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.trimmed().isEmpty(); })) {
            if (notText < 0)
                faults.append({ImportError::Blank, n, {}, 0});
            continue;
        }
        // Its number must be its place: a line left out or moved would
        // otherwise shift every ID after it into another entry.
        const int number = entryNumber(fields.first());
        if (number < 0 && semicolonLine(line.raw)) {
            faults.append({ImportError::Semicolons, n, {}, 0});
            continue;
        }
        if (number < 0)
            faults.append({ImportError::NotANumber, n, fields.first(), 0});
        else if (number != n)
            faults.append({ImportError::WrongNumber, n, fields.first().trimmed(), number});
        const QString id = idOf(fields);
        if (notText < 0 && !TakesId(id, n - 1 < held.size() ? held.at(n - 1) : QString()))
            faults.append({ImportError::BadId, n, id, 0});
        ids.append(id);
    }
    // The cut line is told after the lines before it.
    result.faults = faults + result.faults;
    // A zero byte is in no text an editor writes; in a file whose first line
    // is no list line it is a workbook, a picture or a program, whose
    // "lines" would each be told for nothing. (An exported list keeps a
    // zero byte an instrument's ID may hold: its first line is a list line.)
    const bool firstLineRefused = std::any_of(faults.cbegin(), faults.cend(), [](const LineFault& f) {
        return f.line == 1
            && (f.error == ImportError::LineTooLong || f.error == ImportError::TooManyFields
                || f.error == ImportError::Blank || f.error == ImportError::NotANumber);
    });
    if (bytes.contains('\0') && (firstLineRefused || lines.isEmpty()))
        return wholeFileFault(ImportError::NotATextFile);
    for (const LineFault& fault : result.faults) {
        if (Refuses(fault.error)) {
            result.error = fault.error;
            result.line = fault.line;
            return result;
        }
    }
    result.ids = ids;
    return result;
}

ListFile ReadListFile(QIODevice& file, const QString& path)
{
    constexpr qint64 Chunk = 64 * 1024;
    constexpr qint64 Looked = 1024 * 1024;
    ListFile read;
    QByteArray chunk(Chunk, Qt::Uninitialized);
    // One read: its bytes, 0 at the end of the file, -1 with why kept (the
    // system's reason taken right at the failed read).
    const auto next = [&](qint64 most) {
        errno = 0;
        const qint64 got = file.read(chunk.data(), most);
        const int systemError = errno;
        if (got < 0)
            read.failure = {FileFailure::Kind::NotRead, path, systemError != 0 ? systemError : EIO};
        return got;
    };
    while (read.bytes.size() <= ReadLimit) {
        const qint64 got = next(std::min(Chunk, ReadLimit + 1 - read.bytes.size()));
        if (got < 0) {
            read.bytes.clear();
            return read;
        }
        if (got == 0)
            return read;
        read.bytes.append(chunk.constData(), got);
    }
    // Past the bytes kept, only whether anything but line ends follows.
    for (qint64 looked = 0; looked < Looked;) {
        const qint64 got = next(Chunk);
        if (got < 0) {
            read.bytes.clear();
            return read;
        }
        if (got == 0)
            return read;
        looked += got;
        if (std::any_of(chunk.cbegin(), chunk.cbegin() + got, [](char c) { return c != '\r' && c != '\n'; })) {
            read.goesOn = true;
            return read;
        }
    }
    read.goesOn = true;
    return read;
}

} // namespace ListCsvFile
