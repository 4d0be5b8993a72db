#pragma once
// The run-length coding of the samples in text log lines: four hexadecimal
// digits per sample word, with repeat counts and a few one-character codes.
#include <QString>

namespace modRunLength {

// Expands a coded text into upper-case hexadecimal digits, four per word.
// Characters below 32 or from 128 up are skipped; 32-47 are one-byte codes
// (DecodeSpecialChar); 48-63 pair with the next character as two digits;
// 64-127 set the repeat count of the next word (two of them in a row give
// (first - 64) * 64 + (second - 64)); the count falls back to 1 after each word.
QString DecodeRunLength(const QString& text);
// "!" 00, '"' FF, "#" D1, "$" 01, "%" 02, "&" 03, "'" FE; anything else "".
QString DecodeSpecialChar(QChar c);

} // namespace modRunLength
