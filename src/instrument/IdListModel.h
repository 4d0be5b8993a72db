#pragma once
// One ID list as its grid shows it: 128 rows, column 0 the entry number
// (fixed), column 1 the ID. Cells are painted white or red by the ID rule
// after an edit and after an import, never by the fill. An entry equal to
// what the instrument holds (the fill) is white whatever its letters: the
// rule binds what the operator changes, not the instrument's own texts.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include "common/ListCsvFile.h"

#include <array>
#include <cstdint>

class IdListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Mark : std::uint8_t { None, Valid, Invalid };
    static constexpr std::uint32_t ValidColor = 0xFFFFFF;   // RGB(255, 255, 255)
    static constexpr std::uint32_t InvalidColor = 0x0000FF; // RGB(255, 0, 0) as Long RGB

    explicit IdListModel(QObject* parent = nullptr);

    // The fill at opening: every ID, as the instrument holds it, no marks.
    void Fill(const QStringList& ids);
    QString Id(int row) const;
    QStringList Ids() const;
    // The IDs as the fill gave them.
    QStringList Held() const;
    QString HeldId(int row) const;
    Mark MarkAt(int row) const;
    // An edit that ended: the text is stored as given and its cell painted.
    void EndEdit(int row, const QString& text);
    // An accepted import: the first ids.size() entries are replaced, and then
    // every cell is painted.
    void Import(const QStringList& ids);
    // True while no cell is painted red.
    bool Valid() const;
    // One line per red cell, its entry number and why (IdFault), in entry
    // order.
    QStringList Faults() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void paint(int row);

    std::array<QString, ListCsvFile::Entries> ids_{};
    std::array<QString, ListCsvFile::Entries> held_{};
    std::array<Mark, ListCsvFile::Entries> marks_{};
};
