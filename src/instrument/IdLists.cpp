#include "instrument/IdLists.h"

#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

using namespace UiTexts;

namespace {

// Set on an editor whose limit was just shown in answer to a key.
constexpr char LimitPending[] = "mv4820LimitPending";
// A refused character or number field is named, never reprinted whole: the
// box stays readable whatever the file held.
constexpr int NamedCharacters = 8;
constexpr int ShownFieldLength = 20;

// A character as the operator can read it: a control or other invisible one
// by its code.
QString readable(char32_t ch)
{
    if (QChar::isPrint(ch) && !QChar::isSpace(ch))
        return QString::fromUcs4(&ch, 1);
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
}

QString shownField(const QString& field)
{
    QString shown;
    const QList<uint> characters = field.toUcs4();
    for (const char32_t ch : characters.mid(0, ShownFieldLength))
        shown += QChar::isPrint(ch) ? QString::fromUcs4(&ch, 1) : readable(ch);
    if (characters.size() > ShownFieldLength)
        shown += QChar(0x2026);
    return shown;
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
        if (value > IdLists::Entries)
            value = IdLists::Entries + 1; // stays past every entry, never overflows
    }
    return value > IdLists::Entries ? 0 : value;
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

QString faultText(const IdLists::LineFault& fault)
{
    switch (fault.error) {
    case IdLists::ImportError::LineTooLong:
        return modMain::LoadResText(MsgLineTooLong, {fault.line});
    case IdLists::ImportError::TooManyFields:
        return modMain::LoadResText(MsgTooManyFields, {fault.line});
    case IdLists::ImportError::NotText:
        return modMain::LoadResText(MsgLineNotText, {fault.line, fault.detail});
    case IdLists::ImportError::Blank:
        return modMain::LoadResText(MsgLineBlank, {fault.line});
    case IdLists::ImportError::NotANumber:
        return modMain::LoadResText(MsgLineNotANumber, {fault.line, shownField(fault.detail), IdLists::Entries});
    case IdLists::ImportError::WrongNumber:
        return modMain::LoadResText(MsgLineNumberedOther, {fault.line, shownField(fault.detail)});
    case IdLists::ImportError::BadId:
        return modMain::LoadResText(MsgLineIdFault, {fault.line, IdLists::IdFault(fault.detail)});
    case IdLists::ImportError::None:
        break;
    }
    return {};
}

QColor toColor(std::uint32_t longRgb)
{
    return QColor(int(longRgb & 0xFF), int((longRgb >> 8) & 0xFF), int((longRgb >> 16) & 0xFF));
}

// Keys and pastes into an ID cell. A single typed character that breaks the
// rule is swallowed with a beep, as the key filter always did; a paste keeps
// what the rule allows of it, also with a beep, so nothing else ever reaches
// the cell.
class IdValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        const QString kept = IdLists::KeepIdCharacters(input);
        if (kept == input) {
            last_ = input;
            return Acceptable;
        }
        QApplication::beep();
        IdLists::ShowLimit(qobject_cast<QWidget*>(parent()));
        // A typed key (also one replacing a selection) changes the length
        // by at most one: it is refused whole and the text stays.
        if (input.size() <= last_.size() + 1)
            return Invalid;
        input = kept;
        pos = std::min<int>(pos, int(input.size()));
        last_ = input;
        return Acceptable;
    }

private:
    // The box's text as last accepted (the box shows the new text already
    // while it asks).
    mutable QString last_;
};

// A full ID takes no further character; a character typed over a selection
// replaces it, as in every text box, so an entry opened with its text
// selected (F2, a double click) is typed over at once (editing keys, which
// carry no printable text, always pass).
class FullIdKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            auto* shown = qobject_cast<QLineEdit*>(watched);
            if (shown && shown->property(LimitPending).toBool()) {
                IdLists::ShowLimit(shown);
                shown->setProperty(LimitPending, false);
            }
            return QObject::eventFilter(watched, event);
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const auto* box = qobject_cast<const QLineEdit*>(watched);
        const QString typed = key->text();
        if (!box || typed.size() != 1 || !typed[0].isPrint()
            || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)
            || box->text().size() - box->selectedText().size() < IdLists::IdWidth)
            return QObject::eventFilter(watched, event);
        QApplication::beep();
        IdLists::ShowLimit(qobject_cast<QWidget*>(watched));
        return true;
    }
};

} // namespace

namespace IdLists {

QString LimitText()
{
    return modMain::LoadResText(UiTexts::TextIdListLimit, {IdWidth});
}

void ShowLimit(QWidget* box)
{
    if (!box)
        return;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), LimitText(), box);
    // A tooltip goes at the next key event, the release of the very key it
    // answers among them: FullIdKeyFilter shows it again then.
    box->setProperty(LimitPending, true);
}

bool IsValidId(const QString& id)
{
    return id.size() <= IdWidth && modMain::IsNameText(id);
}

QString IdFault(const QString& id)
{
    QStringList why;
    if (id.size() > IdWidth)
        why << modMain::LoadResText(TextIdTooLong, {int(id.size()), IdWidth});
    QStringList refused;
    bool moreRefused = false;
    for (const char32_t ch : id.toUcs4()) {
        if (ch < 0x80 && modMain::IsNameText(QString(QChar(ch))))
            continue;
        const QString named = readable(ch);
        if (refused.contains(named))
            continue;
        if (refused.size() == NamedCharacters) {
            moreRefused = true;
            break;
        }
        refused << named;
    }
    if (!refused.isEmpty())
        why << modMain::LoadResText(
            TextIdBadCharacters,
            {refused.join(QLatin1Char(' ')) + (moreRefused ? QStringLiteral(" ") + QChar(0x2026) : QString())});
    return why.join(QLatin1Char(' '));
}

QString ListedLines(const QStringList& lines)
{
    QStringList shown = lines.mid(0, MaxListed);
    if (lines.size() > MaxListed)
        shown << modMain::LoadResText(TextListedMore, {int(lines.size() - MaxListed)});
    return shown.join(QLatin1Char('\n'));
}

QString KeepIdCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.unicode() != 8 && modMain::IsNameKey(ch.unicode()))
            kept.append(ch);
    }
    kept.truncate(IdWidth);
    return kept;
}

QString SpaceCountCaption(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == QLatin1Char(' '))
        ++count;
    return QStringLiteral("(Left space %1)").arg(count);
}

QByteArray ExportText(const QStringList& ids)
{
    QByteArray out;
    out.reserve(Entries * 24);
    for (int k = 1; k <= Entries; ++k) {
        out += QByteArray::number(k);
        out += ',';
        if (k - 1 < ids.size())
            out += ids.at(k - 1).toLatin1();
        out += "\r\n";
    }
    return out;
}

bool Refuses(ImportError error)
{
    return error != ImportError::None && error != ImportError::BadId;
}

ImportResult ParseImport(const QByteArray& bytes, bool fileGoesOn)
{
    // Lines first, all of those read, so a fault in any refuses the whole
    // file and every fault is told at once.
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    for (qsizetype i = start; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(bytes.mid(start));

    ImportResult result;
    if (!fileGoesOn) {
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    if (lines.size() > Entries || fileGoesOn) {
        result.linesIgnored = true;
        lines.resize(std::min<qsizetype>(lines.size(), Entries));
    }
    static const QRegularExpression separators(QStringLiteral("[,\t]"));
    QStringList ids;
    for (int n = 1; n <= lines.size(); ++n) {
        const QByteArray& line = lines.at(n - 1);
        if (line.size() > MaxLineLength) {
            result.faults.append({ImportError::LineTooLong, n, {}});
            continue;
        }
        // A line that is no text is still split, so its number is checked
        // too; its ID is not shown, as it cannot be read.
        const qsizetype notText = firstNonUtf8(line);
        if (notText >= 0) {
            const auto byte = uint(static_cast<unsigned char>(line.at(notText)));
            result.faults.append({ImportError::NotText, n, QStringLiteral("0x") + QString::number(byte, 16).toUpper()});
        }
        const QString text = notText >= 0 ? QString::fromLatin1(line) : QString::fromUtf8(line);
        const QStringList fields = text.split(separators, Qt::SkipEmptyParts);
        if (fields.size() > MaxFields) {
            result.faults.append({ImportError::TooManyFields, n, {}});
            continue;
        }
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.trimmed().isEmpty(); })) {
            if (notText < 0)
                result.faults.append({ImportError::Blank, n, {}});
            continue;
        }
        // Its number must be its place: a line left out or moved would
        // otherwise shift every ID after it into another entry.
        const int number = entryNumber(fields.first());
        if (number < 0)
            result.faults.append({ImportError::NotANumber, n, fields.first()});
        else if (number != n)
            result.faults.append({ImportError::WrongNumber, n, fields.first().trimmed()});
        const QString id = fields.size() < 2 ? QString() : fields.mid(1).join(QLatin1Char(','));
        if (notText < 0 && !IsValidId(id))
            result.faults.append({ImportError::BadId, n, id});
        ids.append(id);
    }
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

QString ImportText(const ImportResult& result, const QString& listName)
{
    QStringList refusing;
    QStringList red;
    bool lineRule = false;
    for (const LineFault& fault : result.faults) {
        (Refuses(fault.error) ? refusing : red) << faultText(fault);
        lineRule = lineRule || fault.error == ImportError::Blank || fault.error == ImportError::NotANumber
            || fault.error == ImportError::WrongNumber;
    }
    QStringList parts;
    if (!result.ok()) {
        parts << modMain::LoadResText(MsgNothingImported) + QLatin1Char('\n') + ListedLines(refusing + red);
        if (lineRule)
            parts << modMain::LoadResText(MsgListLineRule);
    } else if (!red.isEmpty()) {
        parts << modMain::LoadResText(MsgImportedWithRedIds) + QLatin1Char('\n') + ListedLines(red);
    }
    if (!red.isEmpty())
        parts << LimitText();
    if (result.ok() && result.linesIgnored)
        parts << IgnoredLinesText(listName);
    return parts.join(QStringLiteral("\n\n"));
}

QString IgnoredLinesText(const QString& listName)
{
    return modMain::LoadResText(MsgLinesIgnored, {listName, Entries});
}

} // namespace IdLists

// ---- IdListModel ------------------------------------------------------------

IdListModel::IdListModel(QObject* parent) : QAbstractTableModel(parent)
{
    marks_.fill(Mark::None);
}

void IdListModel::Fill(const QStringList& ids)
{
    beginResetModel();
    for (int r = 0; r < IdLists::Entries; ++r) {
        ids_[size_t(r)] = r < ids.size() ? ids.at(r) : QString();
        marks_[size_t(r)] = Mark::None;
    }
    endResetModel();
}

QString IdListModel::Id(int row) const
{
    return row >= 0 && row < IdLists::Entries ? ids_[size_t(row)] : QString();
}

QStringList IdListModel::Ids() const
{
    QStringList out;
    out.reserve(IdLists::Entries);
    for (const QString& id : ids_)
        out.append(id);
    return out;
}

IdListModel::Mark IdListModel::MarkAt(int row) const
{
    return row >= 0 && row < IdLists::Entries ? marks_[size_t(row)] : Mark::None;
}

void IdListModel::paint(int row)
{
    marks_[size_t(row)] = IdLists::IsValidId(ids_[size_t(row)]) ? Mark::Valid : Mark::Invalid;
}

void IdListModel::EndEdit(int row, const QString& text)
{
    if (row < 0 || row >= IdLists::Entries)
        return;
    ids_[size_t(row)] = text;
    paint(row);
    emit dataChanged(index(row, 0), index(row, 1));
}

void IdListModel::Import(const QStringList& ids)
{
    for (int r = 0; r < IdLists::Entries && r < ids.size(); ++r)
        ids_[size_t(r)] = ids.at(r);
    for (int r = 0; r < IdLists::Entries; ++r)
        paint(r);
    emit dataChanged(index(0, 0), index(IdLists::Entries - 1, 1));
}

bool IdListModel::Valid() const
{
    for (const Mark m : marks_) {
        if (m == Mark::Invalid)
            return false;
    }
    return true;
}

QStringList IdListModel::Faults() const
{
    QStringList lines;
    for (int r = 0; r < IdLists::Entries; ++r) {
        if (marks_[size_t(r)] == Mark::Invalid)
            lines << modMain::LoadResText(UiTexts::TextIdEntryFault, {r + 1, IdLists::IdFault(ids_[size_t(r)])});
    }
    return lines;
}

int IdListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : IdLists::Entries;
}

int IdListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant IdListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= IdLists::Entries)
        return {};
    const int r = index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return index.column() == 0 ? QString::number(r + 1) : ids_[size_t(r)];
    if (role == Qt::BackgroundRole && index.column() == 1) {
        switch (marks_[size_t(r)]) {
        case Mark::Valid:
            return toColor(ValidColor);
        case Mark::Invalid:
            return toColor(InvalidColor);
        case Mark::None:
            break;
        }
    }
    // A red cell says why and what an ID may hold, to the eye and to a
    // screen reader alike.
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && index.column() == 1
        && marks_[size_t(r)] == Mark::Invalid)
        return IdLists::IdFault(ids_[size_t(r)]) + QLatin1Char('\n') + IdLists::LimitText();
    return {};
}

bool IdListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1)
        return false;
    EndEdit(index.row(), value.toString());
    return true;
}

Qt::ItemFlags IdListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// ---- IdListDelegate ---------------------------------------------------------

QWidget* IdListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("IdEditor"));
    box->setAccessibleName(QStringLiteral("ID"));
    box->setToolTip(IdLists::LimitText());
    box->setValidator(new IdValidator(box));
    box->installEventFilter(new FullIdKeyFilter(box));
    connect(box, &QLineEdit::textChanged, this, &IdListDelegate::editTextChanged);
    return box;
}
