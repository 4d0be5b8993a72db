#pragma once
// The faces the program draws with unless the operator chose another. Every
// window was laid out in twips for Arial (the settings default "Arial(9)") and,
// in Japanese, for MS PGothic; the desktop's own faces are wider or narrower,
// so texts would be cut or overlap. Free faces with the same advance widths
// stand in for them: Liberation Sans for Arial (fonts-liberation2) and
// IPAPGothic for MS PGothic (fonts-ipafont-gothic), both installed by
// scripts/setup.sh.
#include <QString>
#include <QStringList>

namespace DefaultFaces {

// The family name the settings, the Font button and the reports use.
QString latinFace();
// What the Latin face resolves to, in order: its metric twin, then the face
// Japanese characters are drawn with, since the twin has no Japanese glyphs.
QStringList latinFaceSubstitutes();
// The face Japanese characters are drawn with.
QString japaneseFace();

// Makes the Latin face resolve to its substitutes (fontconfig's own alias
// could pick another face or none at all) and makes it the application's
// font at 9 points, for the windows that do not take the settings font.
// Call once, after the QApplication exists.
void install();

} // namespace DefaultFaces
