/*
 * Puts free substitutes behind the Latin family name before setting the application font to that
 * name.
 */
#include "app/DefaultFaces.h"

#include "common/AppSettings.h"

#include <QApplication>
#include <QFont>

namespace DefaultFaces {

QString latinFace()
{
    // A default-constructed setting supplies the name, so both follow one default.
    return FontSetting().Name;
}

QString japaneseFace()
{
    return QStringLiteral("IPAPGothic");
}

QStringList latinFaceSubstitutes()
{
    return {QStringLiteral("Liberation Sans"), japaneseFace()};
}

void install()
{
    QFont::insertSubstitutions(latinFace(), latinFaceSubstitutes());
    QFont font(latinFace());
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

} // namespace DefaultFaces
