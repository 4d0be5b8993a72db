#include "platform/Rows.h"

#include "platform/OleDate.h"

#include <QDebug>

namespace {
// Up to this many columns a name is looked up by walking them: cheaper than
// making a hash for every query (most name a column or two).
constexpr qsizetype WalkedColumns = 16;
std::optional<double> dateOf(const QVariant& field)
{
    if (field.isNull())
        return std::nullopt;
    switch (field.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return field.toDouble();
    default:
        return OleDate::fromSqlText(field.toString());
    }
}

} // namespace

Rows::Rows(QStringList columns, std::vector<QVariantList> data) : columns_(std::move(columns)), data_(std::move(data))
{
    if (columns_.size() <= WalkedColumns)
        return;
    for (int i = 0; i < columns_.size(); ++i) {
        const QString key = columns_.at(i).toLower();
        // The first of two equally named columns wins, as a join's "Select *" would show it.
        if (!index_.contains(key))
            index_.insert(key, i);
    }
}

int Rows::count() const
{
    return static_cast<int>(data_.size());
}

bool Rows::next()
{
    if (current_ < count())
        ++current_;
    return current_ < count();
}

void Rows::rewind()
{
    current_ = -1;
}

const QVariantList* Rows::currentRow() const
{
    if (current_ < 0 || current_ >= count())
        return nullptr;
    return &data_[static_cast<size_t>(current_)];
}

int Rows::columnIndex(const QString& column) const
{
    if (columns_.size() <= WalkedColumns) {
        // The first of two equally named columns wins here too.
        for (int i = 0; i < columns_.size(); ++i) {
            if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    return index_.value(column.toLower(), -1);
}

QVariant Rows::value(int column) const
{
    const QVariantList* row = currentRow();
    if (!row || column < 0 || column >= row->size())
        return {};
    return row->at(column);
}

QVariant Rows::value(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0) {
        qWarning().noquote() << "Rows: no column" << column << "in" << columns_.join(',');
        return {};
    }
    return value(index);
}

bool Rows::isNull(const QString& column) const
{
    return value(column).isNull();
}

bool Rows::hasColumn(const QString& column) const
{
    return columnIndex(column) >= 0;
}

std::optional<double> Rows::date(const QString& column) const
{
    return dateOf(value(column));
}

std::optional<double> Rows::date(int column) const
{
    return dateOf(value(column));
}

QStringList Rows::columns() const
{
    return columns_;
}
