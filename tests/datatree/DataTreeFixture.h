#pragma once
// The data tree's tests read the standard fill of the small logbook, in a
// data root of its own or in a window's start folder.
#include "support/SmallLogbook.h"

#include <QString>

#include <ostream>

class KeyedTreeWidget;

class DataStore : public SmallLogbook {
public:
    // A data root of its own, or the given one (a window's start folder)
    // whose database exists already.
    explicit DataStore(const QString& root = QString()) : SmallLogbook({root, false, true}) {}
};

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// One line per node in tree order: two blanks per level, the text, " (" the
// letter ")".
QStringList Outline(const KeyedTreeWidget& tree);
