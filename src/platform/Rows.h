#pragma once
// The rows a query gave, held in memory so the count is exact before the first
// move and the caller may walk them at leisure after the statement is gone.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

class Rows {
public:
    Rows() = default;
    Rows(QStringList columns, std::vector<QVariantList> data);

    int count() const;
    // The first call moves to row 0; false once the rows are used up.
    bool next();
    // Back before the first row, so next() starts over.
    void rewind();

    // Column names compare without regard to case. A Null field, an unknown
    // column or a call with no current row give a null QVariant.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    bool isNull(const QString& column) const;
    bool hasColumn(const QString& column) const;
    // A date column as days since 1899-12-30; nullopt for Null or a text that
    // is no date.
    std::optional<double> date(const QString& column) const;
    std::optional<double> date(int column) const;

    QStringList columns() const;

private:
    int columnIndex(const QString& column) const;
    const QVariantList* currentRow() const;

    QStringList columns_;
    // Lower-case name to position, made only for results of many columns.
    QHash<QString, int> index_;
    std::vector<QVariantList> data_;
    int current_ = -1;
};
