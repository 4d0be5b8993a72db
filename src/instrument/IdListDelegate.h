#pragma once
// The editor of an ID cell: a line box that takes name characters only, at
// most 16 (a refused key or paste beeps and says the limit), letters in
// their case. The rule binds what is typed: an entry the instrument holds
// with other letters opens as it is, and keys that only remove from it pass.
#include <QStyledItemDelegate>

class IdListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

signals:
    // The text in the open editor changed (for the space counter).
    void editTextChanged(const QString& text) const;
};
