#include "app/TitledFrameStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace {

// How far a left-aligned title stands in from the frame's left edge, and
// the gap kept in the line on each side of it (pixels).
constexpr int TitleIndent = 6;
constexpr int TitleGap = 2;
// Between the border line and the room for the controls (pixels).
constexpr int Margin = 3;

const QStyleOptionGroupBox* titledFrame(QStyle::ComplexControl control, const QStyleOptionComplex* option)
{
    if (control != QStyle::CC_GroupBox)
        return nullptr;
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!frame || (frame->features & QStyleOptionFrame::Flat))
        return nullptr;
    return frame;
}

bool hasTitle(const QStyleOptionGroupBox& frame)
{
    return !frame.text.isEmpty() || (frame.subControls & QStyle::SC_GroupBoxCheckBox);
}

} // namespace

void TitledFrameStyle::applyTo(QWidget* window)
{
    // One style for every window; the application owns it.
    static TitledFrameStyle* const style = [] {
        auto* made = new TitledFrameStyle;
        made->setParent(qApp);
        return made;
    }();
    for (QGroupBox* frame : window->findChildren<QGroupBox*>())
        frame->setStyle(style);
}

QRect TitledFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                       const QWidget* widget) const
{
    const QStyleOptionGroupBox* frame = titledFrame(control, option);
    if (!frame)
        return QProxyStyle::subControlRect(control, option, part, widget);
    QRect title = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
    // One line of the face high whatever its characters, so that the room
    // below starts at the same place for every title (brackets reach lower).
    title.setRect(title.left(), 0, title.width(), option->fontMetrics.height());
    if (!(frame->textAlignment & (Qt::AlignHCenter | Qt::AlignRight)))
        title.translate(TitleIndent, 0);
    switch (part) {
    case SC_GroupBoxLabel:
        return title;
    case SC_GroupBoxCheckBox: {
        QRect box = QProxyStyle::subControlRect(control, option, part, widget);
        if (!(frame->textAlignment & (Qt::AlignHCenter | Qt::AlignRight)))
            box.translate(TitleIndent, 0);
        return box;
    }
    case SC_GroupBoxFrame: {
        QRect border = option->rect;
        if (hasTitle(*frame))
            border.setTop(title.center().y());
        return border;
    }
    case SC_GroupBoxContents: {
        QRect room = option->rect.adjusted(Margin, Margin, -Margin, -Margin);
        if (hasTitle(*frame))
            room.setTop(title.bottom() + 1);
        return room;
    }
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

void TitledFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                          const QWidget* widget) const
{
    const QStyleOptionGroupBox* frame = titledFrame(control, option);
    if (!frame) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    if (frame->subControls & SC_GroupBoxFrame) {
        painter->setPen(option->palette.color(QPalette::Window).darker(140));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(subControlRect(control, option, SC_GroupBoxFrame, widget).adjusted(0, 0, -1, -1));
    }
    if (hasTitle(*frame)) {
        QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (frame->subControls & SC_GroupBoxCheckBox)
            title = title.united(subControlRect(control, option, SC_GroupBoxCheckBox, widget));
        painter->fillRect(title.adjusted(-TitleGap, 0, TitleGap, 0), option->palette.window());
    }
    painter->restore();
    // The base style draws the title (and a check box) where this style puts it.
    QStyleOptionGroupBox rest = *frame;
    rest.subControls &= ~SC_GroupBoxFrame;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}
