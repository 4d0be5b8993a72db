#pragma once
// Small helpers every window shares: the settings font on a widget, the
// client size in twips, and colours kept as Long RGB values on controls.
// Windows are laid out in twips (1440 per inch); widgets take pixels.
#include "common/AppSettings.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>

#include <cstdint>

class QAction;
class QLabel;
class QWidget;

namespace modMain {

// Copies bold, italic, family, size, strike-out, underline and weight from
// the source, in that order, so the weight decides over the bold flag. The
// character set has no meaning for Qt fonts and stays with the setting. An
// empty family or a size that is not positive leaves the destination's own.
void CopyFont(QFont& destination, const FontSetting& source);
void CopyFont(FontSetting& destination, const QFont& source);
void CopyFont(QFont& destination, const QFont& source);

// The client area of the widget in twips, each rounded to a whole number.
void GetClientSizeTwips(const QWidget* widget, qint32& width, qint32& height);

} // namespace modMain

namespace UiShared {

// Twips per pixel of a screen of `dpi` (96 when unknown), before any font scale.
double screenTwipsPerPixel(int dpi);
// Twips per pixel across and down on the widget's screen (15 at 96 dpi).
double twipsPerPixelX(const QWidget* widget);
double twipsPerPixelY(const QWidget* widget);

// The settings font made from the widget's current font.
QFont settingsFont(const FontSetting& setting, const QFont& base);

// "Arial(9)": the caption of the Font button.
QString fontCaption(const FontSetting& setting);
// The same for the font a widget shows: a setting without a family names
// the family the toolkit chose.
QString fontCaption(const FontSetting& setting, const QWidget* widget);

// Background colour of a button or box, kept as Long RGB (0x00BBGGRR) in the
// widget's "BackColor" property so it can be read back exactly.
void setBackColor(QWidget* widget, std::uint32_t colour);
std::uint32_t BackColor(const QWidget* widget);
void setForeColor(QWidget* widget, std::uint32_t colour);

// The control's own visibility flag (the parent's state aside): false only
// after it was hidden explicitly.
bool isShownFlag(const QWidget* widget);

// Buttons, check boxes, group boxes, menu entries and a label that names a
// field (its buddy) take "&" as the marker of a shortcut key, and "&&" as one
// "&". The program gives no caption a shortcut: a text shows as it stands
// ("Get & Save"), so every "&" goes into such a control doubled.
bool takesShortcutMarkers(const QWidget* widget);
// `text` as such a control must hold it to show it as it stands.
QString markersDoubled(const QString& text);
// What such a control shows of the text it holds: "&&" as "&", any other "&"
// left out.
QString shownOfMarked(const QString& held);

// Any caption-bearing widget (button, label, group box, line edit) and a
// menu entry gets the text, to show as it stands; others are left alone.
void setCaption(QWidget* widget, const QString& text);
void setCaption(QAction* action, const QString& text);
// The caption as the control shows it.
QString caption(const QWidget* widget);
QString caption(const QAction* action);
// Makes `field` the label's buddy (the field it names), the label showing
// the same text as before.
void setBuddy(QLabel* label, QWidget* field);

// Every label of the window shows its text as it stands. A label left to
// guess takes text that opens with a tag for rich text, and many show words
// from outside (instrument identities, file names, system reasons).
void showLabelsAsPlainText(QWidget* window);

} // namespace UiShared
