/*
 * Paints 16-pixel icons at run time from a name, without reading image files: folders from
 * rectangles, the other known names as coloured tiles with a white letter. Icon looks in its cache
 * first, lets draw choose the shape on a miss and stores the outcome, so a name is painted once.
 */
#include "datatree/DataIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace DataIcons {

namespace {

constexpr int Side = 16;

QPixmap folder(bool open)
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 3, 6, 3);
    p.drawRect(1, 5, 13, 9);
    // The flap goes on last because it must cover the front of the body already painted.
    if (open) {
        p.setBrush(QColor(255, 230, 140));
        const QPoint flap[] = {QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14)};
        p.drawPolygon(flap, 4);
    }
    return pixmap;
}

// A coloured tile with a letter: one per kind of stored log.
QPixmap tile(const QColor& colour, const QString& letter)
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // The outline adds a pixel to the right and bottom, so a size of 13 covers pixels 1 to 14 and
    // leaves a one-pixel margin all round.
    p.drawRect(1, 1, Side - 3, Side - 3);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 1, Side - 3, Side - 3), Qt::AlignCenter, letter);
    return pixmap;
}

QPixmap draw(const QString& name)
{
    if (name == QLatin1String("CloseFolder"))
        return folder(false);
    if (name == QLatin1String("OpenFolder"))
        return folder(true);
    struct Tile {
        const char* name;
        QColor colour;
        const char* letter;
    };
    // Names must match exactly, including case; a new kind of log needs a row here to get an icon.
    static const Tile tiles[] = {
        {"MV4820", QColor(40, 90, 160), "M"},    {"Interval0", QColor(0, 128, 0), "I"},
        {"Interval1", QColor(0, 150, 110), "I"}, {"Interval2", QColor(60, 120, 60), "I"},
        {"Alarm0", QColor(200, 40, 40), "A"},    {"History", QColor(90, 70, 160), "C"},
        {"AEvent", QColor(220, 100, 0), "E"},    {"TEvent", QColor(150, 110, 0), "T"},
        {"PEvent", QColor(100, 100, 100), "P"},  {"Change", QColor(0, 110, 150), "S"},
        {"Barhole", QColor(120, 80, 40), "B"},   {"BumpTest", QColor(160, 0, 120), "B"},
        {"SnapShot", QColor(0, 90, 200), "S"},
    };
    for (const Tile& t : tiles) {
        if (name == QLatin1String(t.name))
            return tile(t.colour, QString::fromLatin1(t.letter));
    }
    return {};
}

} // namespace

QIcon Icon(const QString& name)
{
    // Shared by all callers without a lock, so calls belong on the GUI thread, where QPixmap is
    // used as well.
    static QHash<QString, QIcon> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QIcon icon;
    // The one name with two pictures: a view that draws selected items in Selected mode shows the
    // folder open without asking for another icon.
    if (name == QLatin1String("Folder")) {
        icon.addPixmap(folder(false), QIcon::Normal);
        icon.addPixmap(folder(true), QIcon::Selected);
    } else if (const QPixmap pixmap = draw(name); !pixmap.isNull()) {
        icon = QIcon(pixmap);
    }
    // Unknown names are stored too, as a null icon, which spares searching the table again.
    cache.insert(name, icon);
    return icon;
}

} // namespace DataIcons
