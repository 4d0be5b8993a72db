#pragma once
// Types a text into a table's cell as the operator does: the cell made
// current, its editor opened, the text typed over and Return pressed.
// Returns whether an editor opened.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QModelIndex>
#include <QTest>

namespace celltyping {

inline bool TypeIntoCell(QAbstractItemView& view, const QModelIndex& cell, const QString& text)
{
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    if (!editor)
        return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the entry is committed after the key
    return true;
}

} // namespace celltyping
