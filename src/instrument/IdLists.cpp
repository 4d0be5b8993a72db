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
QString readable(QChar ch)
{
    if (ch.isPrint() && !ch.isSpace())
        return QString(ch);
    return QStringLiteral("U+") + QStringLiteral("%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

QString shownField(const QString& field)
{
    QString shown;
    for (const QChar ch : field.left(ShownFieldLength))
        shown += ch.isPrint() ? QString(ch) : readable(ch);
    if (field.size() > ShownFieldLength)
        shown += QChar(0x2026);
    return shown;
}

// The entry number of a list line: a whole number from 1 to the last entry,
// blanks around it allowed.
bool isEntryNumber(const QString& field)
{
    const QString number = field.trimmed();
    if (number.isEmpty() || number.size() > 8)
        return false;
    for (const QChar ch : number) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    const int n = number.toInt();
    return n >= 1 && n <= IdLists::Entries;
}

QString faultText(const IdLists::LineFault& fault)
{
    switch (fault.error) {
    case IdLists::ImportError::LineTooLong:
        return modMain::LoadResText(MsgLineTooLong, {fault.line});
    case IdLists::ImportError::TooManyFields:
        return modMain::LoadResText(MsgTooManyFields, {fault.line});
    case IdLists::ImportError::NotANumber:
        return modMain::LoadResText(MsgLineNotANumber, {fault.line, shownField(fault.number), IdLists::Entries});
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
    for (const QChar ch : id) {
        if (modMain::IsNameText(QString(ch)))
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

ImportResult ParseImport(const QByteArray& bytes, bool fileGoesOn)
{
    // Lines first, all of those read, so a fault in any refuses the whole
    // file.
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
    for (int n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        if (line.size() > MaxLineLength) {
            result.faults.append({ImportError::LineTooLong, n + 1, {}});
            continue;
        }
        const QStringList fields = QString::fromLatin1(line).split(separators, Qt::SkipEmptyParts);
        if (fields.size() > MaxFields) {
            result.faults.append({ImportError::TooManyFields, n + 1, {}});
            continue;
        }
        // A line that is not "number, ID" would fill its entry by its place
        // alone with whatever it holds.
        if (!fields.isEmpty() && !isEntryNumber(fields.first())) {
            result.faults.append({ImportError::NotANumber, n + 1, fields.first()});
            continue;
        }
        ids.append(fields.size() < 2 ? QString() : fields.mid(1).join(QLatin1Char(',')));
    }
    if (!result.faults.isEmpty()) {
        result.error = result.faults.first().error;
        result.line = result.faults.first().line;
        return result;
    }
    result.ids = ids;
    return result;
}

QString ImportErrorText(const ImportResult& result)
{
    if (result.ok())
        return {};
    QStringList lines;
    for (const LineFault& fault : result.faults)
        lines << faultText(fault);
    if (lines.isEmpty())
        lines << faultText({result.error, result.line, {}});
    return modMain::LoadResText(MsgNothingImported) + QLatin1Char('\n') + ListedLines(lines);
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
