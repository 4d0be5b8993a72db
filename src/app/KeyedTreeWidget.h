#pragma once
// Tree and list views whose items are found by a key text, as the stored-data
// tree and its list address their nodes ("0 #", "12 S", ...). One class
// serves both: the list is a tree of top-level rows with columns. The
// item model underneath works without a display.
#include "app/TextBreaks.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <vector>

class KeyedTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit KeyedTreeWidget(QWidget* parent = nullptr);

    // Adds an item under the parent key ("" for the top level); nullptr when
    // the key is taken or the parent is unknown.
    QTreeWidgetItem* Add(const QString& parentKey, const QString& key, const QString& text);
    // Adds ready-made top-level rows at once (a long list fills in one
    // step); rows whose key is empty or taken are deleted. Returns how many
    // were added.
    int AddTopLevel(const QList<QTreeWidgetItem*>& rows);
    QTreeWidgetItem* Item(const QString& key) const;
    static QString KeyOf(const QTreeWidgetItem* item);
    bool Remove(const QString& key);
    void ClearItems();
    // How the texts of each column may break (TextBreaks); a column not
    // named keeps its texts on one line.
    void setColumnBreaks(const QList<CellBreak>& rules);
    CellBreak ColumnBreak(int column) const;
    // A text as wide as the widest a column's cells can ever hold (a date
    // of the widest day, month and digits), measured as one of its rows: the
    // column is sized for it whether or not such a row is in view. A column
    // not named, or named with "", is measured on its rows alone.
    void setColumnWidest(const QStringList& texts);
    // Lays the columns out across the viewport as ColumnFit gives them: each
    // from its share of the width (shares of a column past the list get
    // none), widened to its header and the texts of the rows the view can
    // show (and its widest text, where one is set). Where a column's texts
    // break, every row takes two lines.
    void LayOutColumns(const std::vector<double>& shares);
    // The rows' height while their texts break onto two lines; 0 while each
    // row takes the height of its one line.
    int BrokenRowHeight() const { return brokenRowHeight_; }
    int Count() const { return int(items_.size()); }

private:
    void forget(QTreeWidgetItem* item);

    QHash<QString, QTreeWidgetItem*> items_;
    QList<CellBreak> breaks_;
    QStringList widest_;
    int brokenRowHeight_ = 0;
};
