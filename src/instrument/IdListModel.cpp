/*
 * Holds one ID list for a table view in three arrays sharing the row index: the current texts, the
 * texts as filled, and the marks. Fill sets both texts alike and clears the marks; EndEdit and
 * Import change only the current texts, which paint then judges against the held ones. Cell
 * colour, tooltip, Valid and Faults all read the marks, so new code that changes an ID must call
 * paint too.
 */
#include "instrument/IdListModel.h"

#include "common/ListCsvFileTexts.h"
#include "common/MessageCatalog.h"

#include <QColor>

namespace {

QColor toColor(std::uint32_t longRgb)
{
    // Red sits in the lowest byte: 0x0000FF gives QColor(255, 0, 0).
    return QColor(int(longRgb & 0xFF), int((longRgb >> 8) & 0xFF), int((longRgb >> 16) & 0xFF));
}

} // namespace

IdListModel::IdListModel(QObject* parent) : QAbstractTableModel(parent)
{
    marks_.fill(Mark::None);
}

void IdListModel::Fill(const QStringList& ids)
{
    beginResetModel();
    for (int r = 0; r < ListCsvFile::Entries; ++r) {
        // A short list leaves the remaining entries empty, and IDs beyond the last entry are
        // ignored.
        ids_[size_t(r)] = r < ids.size() ? ids.at(r) : QString();
        held_[size_t(r)] = ids_[size_t(r)];
        marks_[size_t(r)] = Mark::None;
    }
    endResetModel();
}

QString IdListModel::Id(int row) const
{
    // A row out of range answers like an empty entry.
    return row >= 0 && row < ListCsvFile::Entries ? ids_[size_t(row)] : QString();
}

QStringList IdListModel::Ids() const
{
    return QStringList(ids_.cbegin(), ids_.cend());
}

QStringList IdListModel::Held() const
{
    return QStringList(held_.cbegin(), held_.cend());
}

QString IdListModel::HeldId(int row) const
{
    return row >= 0 && row < ListCsvFile::Entries ? held_[size_t(row)] : QString();
}

IdListModel::Mark IdListModel::MarkAt(int row) const
{
    return row >= 0 && row < ListCsvFile::Entries ? marks_[size_t(row)] : Mark::None;
}

void IdListModel::paint(int row)
{
    // Does not check the row; callers must pass one within the list.
    marks_[size_t(row)] = ListCsvFile::TakesId(ids_[size_t(row)], held_[size_t(row)]) ? Mark::Valid : Mark::Invalid;
}

void IdListModel::EndEdit(int row, const QString& text)
{
    if (row < 0 || row >= ListCsvFile::Entries)
        return;
    // Stored even when it breaks the rule: the fault shows as a mark and the text is not lost.
    ids_[size_t(row)] = text;
    paint(row);
    // Sent after the mark is set, so a view that repaints at once gets the new colour.
    emit dataChanged(index(row, 0), index(row, 1));
}

void IdListModel::Import(const QStringList& ids)
{
    // Three imported IDs replace entries 0 to 2 and leave the rest. held_ stays, so the entries
    // are still judged against the fill.
    for (int r = 0; r < ListCsvFile::Entries && r < ids.size(); ++r)
        ids_[size_t(r)] = ids.at(r);
    for (int r = 0; r < ListCsvFile::Entries; ++r)
        paint(r);
    emit dataChanged(index(0, 0), index(ListCsvFile::Entries - 1, 1));
}

bool IdListModel::Valid() const
{
    // Only Invalid counts, so a freshly filled list is valid whatever its texts.
    for (const Mark m : marks_) {
        if (m == Mark::Invalid)
            return false;
    }
    return true;
}

QStringList IdListModel::Faults() const
{
    QStringList lines;
    for (int r = 0; r < ListCsvFile::Entries; ++r) {
        // Entry numbers start at 1, as in column 0: row 0 is reported as entry 1.
        if (marks_[size_t(r)] == Mark::Invalid)
            lines << modMain::LoadResText(ListCsvFileTexts::TextIdEntryFault,
                                          {r + 1, ListCsvFile::IdFault(ids_[size_t(r)])});
    }
    return lines;
}

int IdListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a cell has no children, so a valid parent answers 0.
    return parent.isValid() ? 0 : ListCsvFile::Entries;
}

int IdListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant IdListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= ListCsvFile::Entries)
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
        // An unmarked cell answers no colour and keeps the view's own background.
        case Mark::None:
            break;
        }
    }
    // A red cell says why and what an ID may hold, to the eye and to a
    // screen reader alike.
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && index.column() == 1
        && marks_[size_t(r)] == Mark::Invalid)
        return ListCsvFile::IdFault(ids_[size_t(r)]) + QLatin1Char('\n') + ListCsvFile::LimitText();
    return {};
}

bool IdListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1)
        return false;
    // The answer is true for a faulty ID as well, since EndEdit keeps the text and marks it.
    EndEdit(index.row(), value.toString());
    return true;
}

Qt::ItemFlags IdListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The entry number can be neither selected nor edited, in step with setData, which refuses
    // column 0.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
