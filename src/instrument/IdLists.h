#pragma once
// The typing side of the station and user ID lists of the detail-settings
// dialog: what typing or pasting may leave of a text, the limit shown where a
// key or paste is refused, and the space counter. The list file and the ID
// rule are common/ListCsvFile; the grid's model and editor are IdListModel
// and IdListDelegate.
#include "common/ListCsvFile.h"

#include <QString>

class QWidget;

namespace IdLists {

using ListCsvFile::Entries;
using ListCsvFile::IdWidth;

// Shows what an ID may hold at the editor (a key or paste was refused or
// cut), and again at the release of the key that caused it, which closes a
// tooltip.
void ShowLimit(QWidget* box);
void ShowPendingLimit(QWidget* box);

// What typing or pasting may leave of a text: name characters only, cut to
// 16. Letters keep their case.
QString KeepIdCharacters(const QString& text);

// "(Left space n)": the blanks in front of the first other character; the
// length of a text of blanks only; 0 for "".
QString SpaceCountCaption(const QString& text);

} // namespace IdLists
