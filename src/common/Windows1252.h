#pragma once
// Text of the Windows-1252 code page, as the instrument's texts and the
// settings files of the Windows program are written: one character for each
// byte. It differs from Latin-1 only in 0x80 to 0x9F, where it holds
// printable signs ("…" at 0x85, "€" at 0x80) and Latin-1 control characters.
// Every byte gives a character of its own, so two texts read through it are
// equal exactly when their bytes are.
#include <QByteArrayView>
#include <QString>

namespace Windows1252 {

QString toText(QByteArrayView bytes);

} // namespace Windows1252
