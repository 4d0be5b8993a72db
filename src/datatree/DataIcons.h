#pragma once
// The small pictures of the data page's tree and list, by the names the page
// uses ("Folder": closed, open while selected; "CloseFolder", "OpenFolder", "MV4820", "Interval0" ...). They are
// drawn once and kept; an unknown name gives an empty icon.
#include <QIcon>
#include <QString>

namespace DataIcons {

QIcon Icon(const QString& name);

} // namespace DataIcons
