#include "instrument/FontChooser.h"

#include "app/UiShared.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QScopeGuard>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace FontChooser {

namespace {

int wantedWeight(const FontSetting& setting)
{
    // An old file's weight (0) or one that disagrees with the flag: the flag decides.
    const bool weightFits = setting.Weight >= 1 && setting.Weight <= 1000 && (setting.Weight > 500) == setting.Bold;
    if (weightFits)
        return setting.Weight;
    return setting.Bold ? int(QFont::Bold) : int(QFont::Normal);
}

// The face the toolkit draws a font with, whatever name the font carries.
QString drawnFamily(const QFont& font)
{
    return QFontInfo(font).family();
}

QFont inStyle(const QString& family, const FontSetting& setting, const QFont& base)
{
    QFont font(base);
    font.setFamilies({family});
    const QString style = NearestStyle(family, setting);
    if (!style.isEmpty())
        font.setStyleName(style);
    return font;
}

} // namespace

QString NearestStyle(const QString& family, const FontSetting& setting)
{
    const int weight = wantedWeight(setting);
    QString nearest;
    int best = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(family)) {
        // The face itself: QFontDatabase::italic() takes an oblique face
        // ("DejaVu Sans Mono Oblique") for an upright one.
        const QFont face = QFontDatabase::font(family, style, 12);
        const bool slanted = face.style() != QFont::StyleNormal;
        // A wrong slant shows more than any weight does.
        const int distance = (slanted != setting.Italic ? 10000 : 0) + std::abs(int(face.weight()) - weight);
        if (distance < best) {
            best = distance;
            nearest = style;
        }
    }
    return nearest;
}

QFont StartFont(const FontSetting& setting, const QFont& base)
{
    const QFont wanted = UiShared::settingsFont(setting, base);
    return inStyle(drawnFamily(wanted), setting, wanted);
}

void Open(QFontDialog& dialog, const FontSetting& setting, const QFont& base)
{
    const QFont start = StartFont(setting, base);
    dialog.setCurrentFont(start);
    const QString listed = dialog.currentFont().family();
    if (drawnFamily(dialog.currentFont()) != drawnFamily(start) && !listed.isEmpty())
        dialog.setCurrentFont(inStyle(listed, setting, start));
}

bool SameChoice(const QFont& first, const QFont& second)
{
    // The dialog offers whole sizes; a setting of 10.5 opens it on 11.
    return drawnFamily(first) == drawnFamily(second) && std::abs(first.pointSizeF() - second.pointSizeF()) < 0.01
        && first.bold() == second.bold() && first.italic() == second.italic()
        && first.underline() == second.underline();
}

std::optional<FontSetting> Choose(const FontSetting& current, QWidget* parent)
{
    const QFont base = parent ? parent->font() : QFont();
    // The dialog may go with its parent while it is open.
    QPointer<QFontDialog> dialog = new QFontDialog(parent);
    const auto release = qScopeGuard([&dialog] { delete dialog.data(); });
    Open(*dialog, current, base);
    const QFont start = StartFont(current, base);
    const QFont shown = dialog->currentFont();
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    const QFont chosen = dialog->selectedFont();
    if (SameChoice(chosen, shown) || SameChoice(chosen, start))
        return current;
    FontSetting setting = current;
    modMain::CopyFont(setting, chosen);
    if (drawnFamily(chosen) == drawnFamily(start))
        setting.Name = current.Name;
    return setting;
}

} // namespace FontChooser
