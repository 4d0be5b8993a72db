#pragma once
// Whether an operator can read every caption of a window: each text of a
// label, check box, option button, push button, frame title, grid cell, text
// box and drop-down list fits the room its control gives it (measured with the control's own font),
// no two shown captions (nor a caption and a status lamp) overlap, and no
// caption, lamp or inner frame's border lies on a frame's border line or
// under a frame's title.
//
//   EXPECT_EQ(captionsfit::Report(window), "");
//
// Each problem reads like "lblStatus(3) 'Automatic Mode' needs 131 px, has 120".
#include "support/OperatorSight.h"

#include "common/FontSizes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace captionsfit {

// Identities at the full length the instrument keeps, of the widest letter
// an identity may hold ("W" is wider than "M" in the faces the windows use):
// what a page, list or dialog must show whole.
inline const QString WideSerialNo = QString(20, QLatin1Char('W'));
inline const QString WideId = QString(16, QLatin1Char('W'));

// The settings file's font line for the face the windows were laid out for,
// at this size.
inline QString FontLine(double points)
{
    return QStringLiteral("Font\t'Arial'\t%1\tFalse\tFalse\tFalse").arg(points);
}

// Sizes the checks walk besides the 9 points the layouts were measured at:
// the smallest the font dialog offers from 8, a common larger size and the
// largest the windows take.
constexpr double SmallPoints = 8;
constexpr double LargePoints = 12;
constexpr double LargestPoints = FontSizes::Largest;

// A walked view's test name: the base name, then "_<size>pt" for a size other
// than 9 points and "_smallest" at the window's smallest size. Appended piece
// by piece: optimised, GCC 12 takes "_" + a temporary string for an
// overlapping copy (-Wrestrict).
inline std::string ViewName(std::string name, double points, bool smallest)
{
    if (points != 9) {
        name += '_';
        name += std::to_string(int(points));
        name += "pt";
    }
    if (smallest)
        name += "_smallest";
    return name;
}

// Where a shown control draws its text, in window coordinates.
struct Caption {
    const QWidget* owner = nullptr;
    QString text;
    // The text itself; for check and option boxes also their box, for a
    // value box (a label with a border) and a lamp the whole control.
    QRect mark;
};

inline QString NameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

inline QString Quoted(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("'%1'").arg(shown);
}

inline QRect InWindow(const QWidget* widget, const QWidget* window, const QRect& local)
{
    return QRect(widget->mapTo(window, local.topLeft()), local.size());
}

inline QString Needs(const QWidget* widget, const QString& text, const QSize& needed, const QSize& room)
{
    if (needed.width() > room.width())
        return QStringLiteral("%1 %2 needs %3 px, has %4")
            .arg(NameOf(widget), Quoted(text))
            .arg(needed.width())
            .arg(room.width());
    return QStringLiteral("%1 %2 needs %3 px high, has %4")
        .arg(NameOf(widget), Quoted(text))
        .arg(needed.height())
        .arg(room.height());
}

inline bool Fits(const QSize& needed, const QSize& room)
{
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The size a text takes when drawn with these flags inside a room of this
// width, in whole pixels rounded up (a fraction of a pixel too many elides
// a cell's text).
inline QSize TextSize(const QFont& font, int flags, int roomWidth, const QString& text)
{
    const QRectF room(0, 0, (flags & Qt::TextWordWrap) ? std::max(roomWidth, 1) : 100000, 100000);
    const QSizeF size = QFontMetricsF(font).boundingRect(room, flags, text).size();
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

// ---- Labels -------------------------------------------------------------------

inline std::optional<Caption> LabelCaption(const QLabel* label, const QWidget* window, QStringList& problems)
{
    if (label->text().isEmpty())
        return label->frameWidth() > 0
            ? std::optional(Caption{label, QString(), InWindow(label, window, label->rect())})
            : std::nullopt;
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics = label->fontMetrics();
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    // The label's own indent rule: half an 'x' inside a frame.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
    }
    QSize needed;
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(room.width());
        needed = QSize(int(std::ceil(label->wordWrap() ? document.idealWidth() : document.size().width())),
                       int(std::ceil(document.size().height())));
    } else {
        int flags = Qt::TextShowMnemonic;
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        needed = TextSize(label->font(), flags, room.width(), label->text());
    }
    if (!Fits(needed, room.size()))
        problems << Needs(label, label->text(), needed, room.size());
    const QRect text = QStyle::alignedRect(label->layoutDirection(), align, needed.boundedTo(room.size()), room);
    // A value box shows its border too: all of it must stand clear.
    return Caption{label, label->text(), InWindow(label, window, label->frameWidth() > 0 ? label->rect() : text)};
}

// ---- Check boxes, option buttons, push buttons ------------------------------------

inline QStyleOptionButton ButtonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

inline std::optional<Caption> BoxCaption(const QAbstractButton* button, const QWidget* window, QStringList& problems)
{
    if (button->text().isEmpty())
        return std::nullopt;
    const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
    const QStyleOptionButton option = ButtonOption(button);
    QStyle* style = button->style();
    const QRect room =
        style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    const QRect box =
        style->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    const QSize needed = TextSize(button->font(), Qt::TextShowMnemonic, room.width(), button->text());
    if (!Fits(needed, room.size()))
        problems << Needs(button, button->text(), needed, room.size());
    const QRect text = QStyle::alignedRect(button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                           needed.boundedTo(room.size()), room);
    return Caption{button, button->text(), InWindow(button, window, text.united(box))};
}

// A command button of the windows wraps its caption at word boundaries (it
// draws inside its contents less two pixels a side); a plain push button
// keeps it on one line.
inline std::optional<Caption> PushCaption(const QPushButton* button, const QWidget* window, QStringList& problems)
{
    if (button->text().isEmpty())
        return std::nullopt;
    const QStyleOptionButton option = ButtonOption(button);
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int flags = Qt::TextShowMnemonic;
    if (button->inherits("CommandButton")) {
        room.adjust(2, 0, -2, 0);
        flags |= Qt::TextWordWrap;
    }
    const QSize needed = TextSize(button->font(), flags, room.width(), button->text());
    if (!Fits(needed, room.size()))
        problems << Needs(button, button->text(), needed, room.size());
    const QRect text =
        QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, needed.boundedTo(room.size()), room);
    return Caption{button, button->text(), InWindow(button, window, text)};
}

// ---- Text boxes and drop-down lists -------------------------------------------------

// A text box shows its whole text only where it fits inside its contents less
// the box's own margins (two pixels a side, one above and below) with the
// cursor's pixel after it; a longer text scrolls, and a box filled in code
// shows its end ("W4820-..." of a serial number).
inline std::optional<Caption> EditCaption(const QLineEdit* edit, const QWidget*, QStringList& problems)
{
    if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
        return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QMargins margins = edit->textMargins();
    const QRect room =
        edit->style()
            ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
            .adjusted(margins.left() + 2, margins.top() + 1, -margins.right() - 2, -margins.bottom() - 1);
    const QFontMetricsF metrics(edit->font());
    const QSize needed(int(std::ceil(metrics.horizontalAdvance(edit->text()))) + 1, int(std::ceil(metrics.height())));
    if (!Fits(needed, room.size()))
        problems << Needs(edit, edit->text(), needed, room.size());
    return std::nullopt;
}

// A drop-down list that cannot be typed into draws its current entry (with
// none chosen, its placeholder) in its edit field less a pixel a side, cut
// where it is longer ("CH4(100%LEI"). One that can be typed into has a text
// box inside, checked as such.
inline std::optional<Caption> ListCaption(const QComboBox* list, const QWidget*, QStringList& problems)
{
    const QString shown = list->currentIndex() < 0 ? list->placeholderText() : list->currentText();
    if (list->isEditable() || shown.isEmpty())
        return std::nullopt;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.frame = list->hasFrame();
    option.currentText = shown;
    option.currentIcon = list->itemIcon(list->currentIndex());
    option.iconSize = list->iconSize();
    option.subControls = QStyle::SC_All;
    QRect room = list->style()
                     ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                     .adjusted(1, 0, -1, 0);
    if (!option.currentIcon.isNull())
        room.setLeft(room.left() + option.iconSize.width() + 4);
    const QSize needed = TextSize(list->font(), 0, room.width(), shown);
    if (!Fits(needed, room.size()))
        problems << Needs(list, shown, needed, room.size());
    return std::nullopt;
}

// ---- Frames --------------------------------------------------------------------

inline QStyleOptionGroupBox FrameOption(const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(frame->alignment());
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!frame->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (frame->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (frame->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

inline QRect FrameTitle(const QGroupBox* frame)
{
    if (frame->title().isEmpty())
        return {};
    const QStyleOptionGroupBox option = FrameOption(frame);
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}

// The title as the style draws it (some styles draw it bold).
inline std::optional<Caption> TitleCaption(const QGroupBox* frame, const QWidget* window, QStringList& problems)
{
    const QRect title = FrameTitle(frame);
    if (title.isEmpty())
        return std::nullopt;
    const QRect inside = title.intersected(frame->rect());
    if (!Fits(title.size(), inside.size()))
        problems << Needs(frame, frame->title(), title.size(), inside.size());
    return Caption{frame, frame->title(), InWindow(frame, window, title)};
}

// The room inside a frame's border and below its title, in window
// coordinates: styles draw the border line somewhere between the frame's
// edge and this room.
inline QRect FrameRoom(const QGroupBox* frame, const QWidget* window)
{
    const QStyleOptionGroupBox option = FrameOption(frame);
    return InWindow(frame, window,
                    frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame));
}

// Where the style draws a frame's border, in window coordinates.
inline QRect FrameBorder(const QGroupBox* frame, const QWidget* window)
{
    const QStyleOptionGroupBox option = FrameOption(frame);
    return InWindow(frame, window,
                    frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame));
}

// ---- Grids ---------------------------------------------------------------------

// Every cell text of a table fits its column (or its merged run of columns)
// inside the item margins and the grid line.
inline void CheckCells(const QTableView* table, QStringList& problems)
{
    const QAbstractItemModel* model = table->model();
    if (!model)
        return;
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1)
        + (table->showGrid() ? 1 : 0);
    for (int r = 0; r < model->rowCount(); ++r) {
        if (table->isRowHidden(r))
            continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c) || table->columnWidth(c) == 0)
                continue;
            const QModelIndex index = model->index(r, c);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            int room = 0;
            for (int k = c; k < c + std::max(1, table->columnSpan(r, c)) && k < model->columnCount(); ++k)
                room += table->isColumnHidden(k) ? 0 : table->columnWidth(k);
            const QVariant font = model->data(index, Qt::FontRole);
            // The item view elides a text whose fractional width passes its
            // room by the smallest part of a pixel.
            const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : table->font());
            // A table that wraps words shows a text whole where it breaks
            // at its spaces into lines of the room that the row holds.
            if (table->wordWrap()) {
                const QRectF lines =
                    metrics.boundingRect(QRectF(0, 0, std::max(room - margins, 1), 100000), Qt::TextWordWrap, text);
                const int high = int(std::ceil(lines.height()));
                if (int(std::ceil(metrics.horizontalAdvance(text))) + margins <= room)
                    continue;
                if (int(std::ceil(lines.width())) + margins <= room && high <= table->rowHeight(r) - 1)
                    continue;
                problems << QStringLiteral("%1 cell (%2, %3) %4 needs %5 x %6 px, has %7 x %8")
                                .arg(NameOf(table))
                                .arg(r)
                                .arg(c)
                                .arg(Quoted(text))
                                .arg(int(std::ceil(lines.width())) + margins)
                                .arg(high)
                                .arg(room)
                                .arg(table->rowHeight(r) - 1);
                c += std::max(1, table->columnSpan(r, c)) - 1;
                continue;
            }
            const int needed = int(std::ceil(metrics.horizontalAdvance(text))) + margins;
            if (needed > room)
                problems << QStringLiteral("%1 cell (%2, %3) %4 needs %5 px, has %6")
                                .arg(NameOf(table))
                                .arg(r)
                                .arg(c)
                                .arg(Quoted(text))
                                .arg(needed)
                                .arg(room);
            c += std::max(1, table->columnSpan(r, c)) - 1;
        }
    }
}

// Every shown column of a table in view as the table opens, scrolled to its
// left edge: none reaches past the viewport's right edge, where it would lie
// behind the vertical scroll bar or be cut by the table's border, and no
// horizontal scroll bar is needed. Each problem reads like
// "vfgBump column 4 'Last Bump Test / Bump Test Due(Days)' spans 300..420 of 400".
inline QStringList ColumnsOutOfView(const QTableView* table)
{
    QStringList problems;
    const QAbstractItemModel* model = table->model();
    if (!model)
        return problems;
    const int right = table->viewport()->width();
    int left = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (table->isColumnHidden(c) || table->columnWidth(c) == 0)
            continue;
        const int end = left + table->columnWidth(c);
        if (end > right) {
            // Named by its first two rows: a heading, or a title and a heading.
            QStringList heading;
            for (int r = 0; r < std::min(model->rowCount(), 2); ++r)
                heading << model->data(model->index(r, c), Qt::DisplayRole).toString();
            problems << QStringLiteral("%1 column %2 %3 spans %4..%5 of %6")
                            .arg(NameOf(table))
                            .arg(c)
                            .arg(Quoted(heading.join(QStringLiteral(" / "))))
                            .arg(left)
                            .arg(end)
                            .arg(right);
        }
        left = end;
    }
    return problems;
}

// ---- The whole window ------------------------------------------------------------

inline bool InsideItemView(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up))
            return true;
    }
    return false;
}

inline std::optional<Caption> CaptionOf(const QWidget* widget, const QWidget* window, QStringList& problems)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return LabelCaption(label, window, problems);
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return PushCaption(push, window, problems);
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))
        return BoxCaption(static_cast<const QAbstractButton*>(widget), window, problems);
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return TitleCaption(frame, window, problems);
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return EditCaption(edit, window, problems);
    if (const auto* list = qobject_cast<const QComboBox*>(widget))
        return ListCaption(list, window, problems);
    // A status lamp carries no text but must stay as clear as one.
    if (widget->inherits("LampShape"))
        return Caption{widget, QString(), InWindow(widget, window, widget->rect())};
    return std::nullopt;
}

inline QString Describe(const Caption& caption)
{
    return caption.text.isEmpty() ? NameOf(caption.owner)
                                  : NameOf(caption.owner) + QLatin1Char(' ') + Quoted(caption.text);
}

inline bool IsAncestor(const QWidget* ancestor, const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// A caption cut off by a control around it (it reaches past that control's edge).
inline void CheckClipping(const Caption& caption, const QWidget* window, QStringList& problems)
{
    for (const QWidget* up = caption.owner->parentWidget(); up && up != window; up = up->parentWidget()) {
        const QRect area = InWindow(up, window, up->rect());
        if (!area.contains(caption.mark)) {
            problems << QStringLiteral("%1 is cut by the edge of %2").arg(Describe(caption), NameOf(up));
            return;
        }
    }
}

inline QStringList Problems(QWidget* window)
{
    window->ensurePolished();
    QStringList problems;
    std::vector<Caption> captions;
    std::vector<const QGroupBox*> frames;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || operatorsight::OutOfSight(widget, window) || InsideItemView(widget, window))
            continue;
        widget->ensurePolished();
        if (const auto* table = qobject_cast<const QTableView*>(widget))
            CheckCells(table, problems);
        if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
            frames.push_back(frame);
        if (auto caption = CaptionOf(widget, window, problems)) {
            CheckClipping(*caption, window, problems);
            captions.push_back(*caption);
        }
    }
    for (size_t i = 0; i < captions.size(); ++i) {
        for (size_t k = i + 1; k < captions.size(); ++k) {
            // A caption under a frame's title is told below, as such.
            const auto* first = qobject_cast<const QGroupBox*>(captions[i].owner);
            const auto* second = qobject_cast<const QGroupBox*>(captions[k].owner);
            if ((first && IsAncestor(first, captions[k].owner)) || (second && IsAncestor(second, captions[i].owner)))
                continue;
            if (captions[i].mark.intersects(captions[k].mark))
                problems << QStringLiteral("%1 overlaps %2").arg(Describe(captions[i]), Describe(captions[k]));
        }
    }
    // A caption inside a frame stays within the frame's room; one outside
    // it stays off the frame's border band (an enclosing frame's title, too).
    for (const QGroupBox* frame : frames) {
        const QRect room = FrameRoom(frame, window);
        const QRect whole = InWindow(frame, window, frame->rect());
        const QRect title = FrameTitle(frame).isEmpty() ? QRect() : InWindow(frame, window, FrameTitle(frame));
        for (const Caption& caption : captions) {
            if (caption.owner == frame || room.contains(caption.mark) || !whole.intersects(caption.mark))
                continue;
            if (!title.isEmpty() && title.intersects(caption.mark))
                problems << QStringLiteral("%1 lies under the title of %2").arg(Describe(caption), NameOf(frame));
            else
                problems << QStringLiteral("%1 lies on the border of %2").arg(Describe(caption), NameOf(frame));
        }
        // A frame inside a frame draws its border within the outer room.
        for (const QGroupBox* inner : frames) {
            if (inner->isFlat() || !IsAncestor(frame, inner) || room.contains(FrameBorder(inner, window)))
                continue;
            problems << QStringLiteral("the border of %1 lies on the border of %2").arg(NameOf(inner), NameOf(frame));
        }
    }
    return problems;
}

// With MV4820_CAPTION_PICTURES naming a folder, saves the window as checked
// there (name.png), for looking at what the check saw.
inline void SavePicture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("MV4820_CAPTION_PICTURES");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The problems one a line, for a readable failure.
inline std::string Report(QWidget* window)
{
    return Problems(window).join(QLatin1Char('\n')).toStdString();
}

} // namespace captionsfit
