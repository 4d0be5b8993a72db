#include "records/LogCollection.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>

QString blockKey(qint64 offset)
{
    // One allocation: keys are made for every used block of every scan.
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%lld L", static_cast<long long>(offset));
    return QString::fromLatin1(text, n);
}

QString StripControlChars(const QString& text, int highest)
{
    // One comparison a character: a code below 32 wraps round to far above
    // the span from 32 to `highest`.
    const unsigned span = highest >= 32 ? unsigned(highest - 32) : 0;
    const auto keeps = [highest, span](QChar c) { return highest >= 32 && unsigned(c.unicode()) - 32u <= span; };
    // Most lines hold nothing to strip: they are given back shared, not copied.
    if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), keeps))
        return text;
    QString kept;
    kept.resize(text.size());
    QChar* out = kept.data();
    for (const QChar c : text) {
        if (keeps(c))
            *out++ = c;
    }
    kept.resize(out - kept.constData());
    return kept;
}

namespace LogBlockMarks {

bool hasHeaderMark(const QByteArray& block)
{
    return block.size() >= 2 && static_cast<quint8>(block[0]) == 0xEE && static_cast<quint8>(block[1]) == 0xEE;
}

bool isNotErased(const QByteArray& block)
{
    return block.size() >= 2 && !(static_cast<quint8>(block[0]) == 0xFF && static_cast<quint8>(block[1]) == 0xFF);
}

} // namespace LogBlockMarks
