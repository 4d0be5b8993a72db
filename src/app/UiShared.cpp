/*
 * Converts between the program's own values and what Qt widgets hold: fonts, twip sizes, colours
 * and captions. Fonts travel through FontSetting, and pixel sizes become twips through a scale
 * built from the screen's dpi and the window's font scale. A colour goes into a widget property as
 * well as the palette, so the number given can be read back unchanged. Writing and reading a
 * caption are inverse steps that both ask takesShortcutMarkers how the control treats "&". That
 * answer must not change between the two, so a label's buddy is set through setBuddy, which
 * rewrites the text.
 */
#include "app/UiShared.h"

#include "app/FontScale.h"

#include "graph/LongRgb.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace modMain {

void CopyFont(QFont& destination, const FontSetting& source)
{
    // Setting bold also sets a weight, so this has to come before the explicit weight below or it
    // would overwrite it.
    destination.setBold(source.Bold);
    destination.setItalic(source.Italic);
    if (!source.Name.isEmpty())
        destination.setFamily(source.Name);
    // The finite check keeps out infinity, which would pass the test for a positive size.
    if (std::isfinite(source.Size) && source.Size > 0)
        destination.setPointSizeF(source.Size);
    destination.setStrikeOut(source.Strikethrough);
    destination.setUnderline(source.Underline);
    // A weight outside Qt's range (0 in an old file) keeps what bold gave.
    if (source.Weight >= 1 && source.Weight <= 1000)
        destination.setWeight(QFont::Weight(source.Weight));
}

void CopyFont(FontSetting& destination, const QFont& source)
{
    destination.Bold = source.bold();
    destination.Italic = source.italic();
    destination.Name = source.family();
    // A font sized in pixels reports -1 points; the setting then keeps the size it had.
    destination.Size = float(source.pointSizeF() > 0 ? source.pointSizeF() : destination.Size);
    destination.Strikethrough = source.strikeOut();
    destination.Underline = source.underline();
    destination.Weight = int(source.weight());
}

void CopyFont(QFont& destination, const QFont& source)
{
    // Only the fields FontSetting carries get across; other attributes of the destination, such as
    // letter spacing, stay as they were.
    FontSetting between;
    CopyFont(between, source);
    CopyFont(destination, between);
}

void GetClientSizeTwips(const QWidget* widget, qint32& width, qint32& height)
{
    if (!widget) {
        width = 0;
        height = 0;
        return;
    }
    // At 96 dpi and font scale 1, 200 pixels give 200 * 15 = 3000 twips.
    width = qint32(std::lround(widget->width() * UiShared::twipsPerPixelX(widget)));
    height = qint32(std::lround(widget->height() * UiShared::twipsPerPixelY(widget)));
}

} // namespace modMain

namespace UiShared {

double screenTwipsPerPixel(int dpi)
{
    // 120 dpi gives 1440 / 120 = 12; zero or a negative dpi counts as 96, which also avoids a
    // division by zero.
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

// Every twip a window lays out grows with the font it shows: its font scale
// divides the screen's twips per pixel.
double twipsPerPixelX(const QWidget* widget)
{
    // With a font scale of 1.25 at 96 dpi this is 15 / 1.25 = 12, so 3000 twips take 250 pixels
    // instead of 200.
    return screenTwipsPerPixel(widget ? widget->logicalDpiX() : 96) / FontScale::ofWindow(widget);
}

double twipsPerPixelY(const QWidget* widget)
{
    return screenTwipsPerPixel(widget ? widget->logicalDpiY() : 96) / FontScale::ofWindow(widget);
}

QFont settingsFont(const FontSetting& setting, const QFont& base)
{
    QFont font(base);
    modMain::CopyFont(font, setting);
    return font;
}

// The size is a float, and seven digits hide its widening to double: 10.1 would otherwise show as
// 10.10000038. The C locale keeps the decimal point whatever the user's language.
QString fontCaption(const FontSetting& setting)
{
    // The size as a plain number: 9, 10.5.
    return setting.Name + QLatin1Char('(') + QLocale::c().toString(double(setting.Size), 'g', 7) + QLatin1Char(')');
}

QString fontCaption(const FontSetting& setting, const QWidget* widget)
{
    if (!setting.Name.isEmpty() || !widget)
        return fontCaption(setting);
    FontSetting shown = setting;
    // QFontInfo names the family actually in use, while the font itself only knows the one
    // requested.
    shown.Name = QFontInfo(widget->font()).family();
    return fontCaption(shown);
}

void setBackColor(QWidget* widget, std::uint32_t colour)
{
    if (!widget)
        return;
    widget->setProperty("BackColor", QVariant::fromValue(quint32(colour)));
    // Starting from the widget's present palette keeps its other roles, such as a text colour set
    // earlier.
    QPalette palette = widget->palette();
    const QColor qc = LongRgb::toQColor(colour);
    palette.setColor(QPalette::Button, qc);
    palette.setColor(QPalette::Window, qc);
    palette.setColor(QPalette::Base, qc);
    widget->setPalette(palette);
    // Without this a plain child widget would not paint its Window colour and its parent would
    // show through.
    widget->setAutoFillBackground(true);
    // Styled buttons ignore the palette; a style sheet shows the colour.
    if (qobject_cast<QAbstractButton*>(widget))
        widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(qc.name()));
}

std::uint32_t BackColor(const QWidget* widget)
{
    if (!widget)
        return 0;
    // A widget never coloured here has no such property and answers with its palette's button
    // colour. The 0 returned for null is also the value of black.
    const QVariant stored = widget->property("BackColor");
    if (stored.isValid())
        return stored.value<quint32>();
    return LongRgb::fromQColor(widget->palette().color(QPalette::Button));
}

void setForeColor(QWidget* widget, std::uint32_t colour)
{
    if (!widget)
        return;
    widget->setProperty("ForeColor", QVariant::fromValue(quint32(colour)));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, LongRgb::toQColor(colour));
    palette.setColor(QPalette::ButtonText, LongRgb::toQColor(colour));
    widget->setPalette(palette);
}

bool isShownFlag(const QWidget* widget)
{
    if (!widget)
        return false;
    // Qt marks a new widget hidden until it is first shown, so the hidden flag alone would report
    // controls of an unopened window as hidden. Both flags together mean that someone hid it.
    return !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden));
}

bool takesShortcutMarkers(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QGroupBox*>(widget))
        return true;
    // A label without a buddy shows every "&" as it is.
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && label->buddy();
}

QString markersDoubled(const QString& text)
{
    QString held = text;
    return held.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Undoes markersDoubled. "Get && Save" gives "Get & Save": the first "&" is skipped, the second is
// added as an ordinary character. A lone "&" at the end is dropped.
QString shownOfMarked(const QString& held)
{
    QString shown;
    shown.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i] == QLatin1Char('&')) {
            // A marker: the next character shows; "&&" shows one "&".
            if (++i == held.size())
                break;
        }
        shown += held[i];
    }
    return shown;
}

void setCaption(QWidget* widget, const QString& text)
{
    const QString held = takesShortcutMarkers(widget) ? markersDoubled(text) : text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(held);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(held);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(held);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(held);
}

void setCaption(QAction* action, const QString& text)
{
    if (action)
        action->setText(markersDoubled(text));
}

void setBuddy(QLabel* label, QWidget* field)
{
    if (!label)
        return;
    // Must be read before the buddy changes, while the held text still follows the old rule. "Get
    // & Save" read after gaining a buddy would lose its "&"; written back afterwards, it is held
    // as "Get && Save". A null field works the other way and undoubles the text.
    const QString shown = caption(label);
    label->setBuddy(field);
    setCaption(label, shown);
}

void showLabelsAsPlainText(QWidget* window)
{
    if (!window)
        return;
    // findChildren leaves out the object it is called on, so a label passed in itself is handled
    // here. Labels created after the call are not covered.
    if (auto* label = qobject_cast<QLabel*>(window))
        label->setTextFormat(Qt::PlainText);
    for (QLabel* label : window->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// A null widget or one of another kind gives an empty string.
QString caption(const QWidget* widget)
{
    QString held;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        held = button->text();
    else if (auto* label = qobject_cast<const QLabel*>(widget))
        held = label->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(widget))
        held = box->title();
    else if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        held = edit->text();
    return takesShortcutMarkers(widget) ? shownOfMarked(held) : held;
}

QString caption(const QAction* action)
{
    return action ? shownOfMarked(action->text()) : QString();
}

} // namespace UiShared
