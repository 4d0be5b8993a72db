#pragma once
// Tree and list views whose items are found by a key text, as the stored-data
// tree and its list address their nodes ("0 #", "12 S", ...). One class
// serves both: the list is a tree of top-level rows with columns. The
// item model underneath works without a display.
#include <QHash>
#include <QString>
#include <QTreeWidget>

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
    // The height of a text broken into lines no wider than `width`: at a
    // space or, in a word wider than the width, at any letter.
    static int WrappedHeight(const QString& text, const QFont& font, int width);
    bool Remove(const QString& key);
    void ClearItems();
    // Widens each column that is narrower than its header or its widest
    // item text among the rows the view can show; wider columns keep their
    // width.
    void WidenColumnsToContent();
    // Where the columns at their widths pass the viewport's right edge, the
    // widest are narrowed alike until all fit, none below its header's
    // width, and the texts break onto more lines, each row as high as its
    // texts need; where they fit, texts keep to one line and rows to one
    // height. Only headers wider than the viewport leave a sideways scroll.
    void WrapColumnsIntoView();
    int Count() const { return int(items_.size()); }

private:
    void forget(QTreeWidgetItem* item);

    QHash<QString, QTreeWidgetItem*> items_;
};
