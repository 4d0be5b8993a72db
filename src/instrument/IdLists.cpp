#include "instrument/IdLists.h"

#include "common/SharedFunctions.h"

#include <QToolTip>
#include <QVariant>
#include <QWidget>

namespace {

// Set on an editor whose limit was just shown in answer to a key.
constexpr char LimitPending[] = "mv4820LimitPending";

} // namespace

namespace IdLists {

void ShowLimit(QWidget* box)
{
    if (!box)
        return;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), ListCsvFile::LimitText(), box);
    // A tooltip goes at the next key event, the release of the very key it
    // answers among them: ShowPendingLimit shows it again then.
    box->setProperty(LimitPending, true);
}

void ShowPendingLimit(QWidget* box)
{
    if (!box || !box->property(LimitPending).toBool())
        return;
    ShowLimit(box);
    box->setProperty(LimitPending, false);
}

QString KeepIdCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.unicode() != 8 && modMain::IsNameKey(ch.unicode()))
            kept.append(ch);
    }
    kept.truncate(IdWidth);
    return kept;
}

QString SpaceCountCaption(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == QLatin1Char(' '))
        ++count;
    return QStringLiteral("(Left space %1)").arg(count);
}

} // namespace IdLists
