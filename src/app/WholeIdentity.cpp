#include "app/WholeIdentity.h"

#include "graph/TextMeasure.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace WholeIdentity {

namespace {

// What an identity may hold: the identity boxes take letters, digits, blank,
// "*" and "-"; the station and user lists add "_" and "/" and keep lower
// case, and the instrument answers with whatever was written to it.
const QString& identityCharacters()
{
    static const QString characters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 *-_/");
    return characters;
}

int wholePixels(double width)
{
    return int(std::ceil(width));
}

} // namespace

double TextWidth(const QFont& font, int length)
{
    // Every layout pass asks again for the same few fonts and lengths.
    static QHash<QString, double> known;
    const QString key = font.key() + QLatin1Char('/') + QString::number(length);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    double widest = 0;
    // The run of one character, not one character times the length: a face
    // may kern a pair of the same letters. The room a box lays its text out
    // in, as a cell's: it can pass the sum of the advances by a fraction of a
    // pixel, and a fraction too many cuts the last letter. Laid out each,
    // as the few runs are measured once a font.
    for (const QChar c : identityCharacters())
        widest = std::max(widest, TextMeasure::LaidOutRoom(QString(length, c), font));
    known.insert(key, widest);
    return widest;
}

int ValueBoxWidth(const QLabel* box, int length)
{
    // A label with a frame indents its text by half an "x" from the side it
    // is aligned to, inside its frame and margins.
    const int margins = box->width() - box->contentsRect().width() + 2 * box->margin();
    int indent = box->indent();
    if (indent < 0)
        indent = box->frameWidth() > 0 ? box->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const bool fromASide = box->alignment() & (Qt::AlignLeft | Qt::AlignRight);
    return margins + (fromASide ? indent : 0) + wholePixels(TextWidth(box->font(), length));
}

int TextBoxWidth(const QLineEdit* box, int length)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins text = box->textMargins();
    // The box keeps two pixels a side free and draws its cursor after the
    // last character.
    const int chrome = box->width() - contents.width() + text.left() + text.right() + 2 * 2 + 1;
    return chrome + wholePixels(TextWidth(box->font(), length));
}

int ListWidth(const QComboBox* list, int length)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // The list draws its entry a pixel in from each side of its field.
    const int chrome = list->width() - field.width() + 2;
    return chrome + wholePixels(TextWidth(list->font(), length));
}

} // namespace WholeIdentity
