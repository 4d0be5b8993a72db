#pragma once
// The display font chosen in the toolkit's font dialog. The dialog lists the
// installed families only and opens on the first of them, in that family's
// first style, when it cannot find the family it is given: the settings'
// "Arial" (drawn with its metric twin) would open as a bold italic serif, and
// OK would save that. The dialog opens instead on the face that shows the
// setting, and OK on what it opened with keeps the setting as it is.
#include "common/AppSettings.h"

#include <QFont>
#include <QString>

#include <optional>

class QFontDialog;
class QWidget;

namespace FontChooser {

// Of the family's styles, the one nearest the setting's bold and italic
// (italic first, then the family's plain width, then weight); empty when the
// family has none. The windows were laid out for a face of plain width: a
// condensed or expanded one is taken only where the family has no other.
QString NearestStyle(const QString& family, const FontSetting& setting);

// The font the dialog opens on: the installed face the setting is drawn with,
// in its nearest style, at the setting's size, underlined as the setting is.
QFont StartFont(const FontSetting& setting, const QFont& base);

// Puts the dialog on the setting. Should the dialog still list another family
// (one it does not offer), that family's nearest style is taken, never
// simply its first.
void Open(QFontDialog& dialog, const FontSetting& setting, const QFont& base);

// Keeps the open dialog to what the windows take. Its size list offers the
// sizes from FontSizes::Smallest to FontSizes::Largest only, a larger size
// cannot be typed and OK waits for a size among them (the dialog's own list
// runs to 72, and a larger size would be cut down without a word). A change of
// family keeps the bold and italic the operator had (the setting's at first)
// in the new family's plain width, where the dialog would take the family's
// first style. Call after Open.
void Limit(QFontDialog& dialog, const FontSetting& setting);

// The operator's font on the whole dialog, as every window the program opens
// takes it (as large as the dialog still fits its screen with). Call before
// Open: the sample then shows the font the dialog opens on.
void TakeOperatorsFont(QFontDialog& dialog);

// The same choice: face drawn, size, bold, italic and underline.
bool SameChoice(const QFont& first, const QFont& second);

// The setting after the dialog: nullopt on Cancel; the setting unchanged on
// OK with what the dialog opened with; otherwise the chosen font, keeping the
// setting's family name while the chosen face is the one that showed it (the
// name carries the stand-ins the windows were laid out with), and the
// setting's size while the operator left the size as the dialog opened it
// (the dialog offers whole sizes: 10.5 opens it on 11).
std::optional<FontSetting> Choose(const FontSetting& current, QWidget* parent);

} // namespace FontChooser
