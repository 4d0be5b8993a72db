/*
 * Tells the operator what a clear would lose and returns the choice made. The findings of the
 * check are gathered by kind into counts and a date range, and each kind becomes one line of text.
 * Whether there are any lines decides which question is asked: a plain yes or no when there are
 * none, otherwise a choice that also offers the download. The question's substance and the answer
 * then go to the serial log.
 */
#include "download/ClearQuestion.h"

#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"

#include <QDir>
#include <QList>

#include <algorithm>
#include <optional>

namespace ClearQuestion {

namespace {

using namespace DownloadTexts;

QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}

// What the clear would lose of one kind.
struct Lost {
    QString kind;
    bool powerEvents = false; // which the clear may keep
    qint64 logs = 0;          // trend logs and snapshots, one each
    qint64 records = 0;       // rows of the event and history logs, which gather every download's
    std::optional<double> first;
    std::optional<double> last;

    // Dates may come in any order: 10, 7 and 12 leave first at 7 and last at 12.
    void spans(double date)
    {
        first = first ? std::min(*first, date) : date;
        last = last ? std::max(*last, date) : date;
    }
};

void add(Lost& lost, const StoredLogFinding& found)
{
    if (found.log.dates) {
        ++lost.logs;
        lost.spans(*found.log.dates);
        return;
    }
    // Rows missing are counted as the check found them; a log not there at
    // all, or differing, loses every row the copy gives it.
    const bool someMissing = found.why == StoredLogFinding::Why::RowsMissing && found.count > 0;
    // With 10 moments in the copy and 3 rows missing, 3 is added; had the log differed, all 10
    // would be. The date range still takes in all 10 moments, as the finding gives only a number.
    lost.records += someMissing ? found.count : qint64(found.log.moments.size());
    for (const StoredMoment& moment : found.log.moments)
        lost.spans(moment.dates);
    // The listed date is a fallback, used only while the kind has no date from this or an earlier
    // finding.
    if (!lost.first && found.listedDate)
        lost.spans(*found.listedDate);
}

QString lineOf(const Lost& lost)
{
    const QString many = lost.logs > 0 ? res(ClearLostLogs, {lost.logs}) : res(ClearLostRecords, {lost.records});
    const QString first = lost.first ? modMain::GeneralDateText(*lost.first) : QStringLiteral("-");
    // A kind without dates shows a dash, and one whose first and last are equal shows a single
    // date.
    const QString line = !lost.last || lost.last == lost.first
        ? res(ClearLostKindOneDate, {lost.kind, many, first})
        : res(ClearLostKindDates, {lost.kind, many, first, modMain::GeneralDateText(*lost.last)});
    return lost.powerEvents ? line + QLatin1Char(' ') + res(ClearLostMayBeKept) : line;
}

} // namespace

QStringList LostLines(const DownloadSequences::ClearCheck& check)
{
    QList<Lost> kinds;
    for (const StoredLogFinding& found : check.notOnFile) {
        QString kind = StepTexts::KindName(found.log.types);
        if (kind.isEmpty())
            kind = found.listedName.trimmed();
        // Kinds are matched by their displayed text, and a linear search over a list keeps the
        // order in which they were first found.
        auto at = std::find_if(kinds.begin(), kinds.end(), [&](const Lost& lost) { return lost.kind == kind; });
        if (at == kinds.end()) {
            Lost lost;
            lost.kind = kind;
            lost.powerEvents = found.log.types == KindPowerEvents;
            kinds.append(lost);
            // Appending can invalidate iterators, so the position is taken again from the end.
            at = std::prev(kinds.end());
        }
        add(*at, found);
    }
    QStringList lines;
    for (const Lost& lost : std::as_const(kinds))
        lines << lineOf(lost);
    // This line is added even when no finding exists, which keeps Ask from saying that every log
    // is on file.
    if (!check.everyLogKnown)
        lines << res(ClearLostUnreadable);
    return lines;
}

Answer Ask(const DownloadSequences::ClearCheck& check, LinkOperations& link)
{
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    const QStringList lost = LostLines(check);
    Answer answer = Answer::No;
    if (lost.isEmpty()) {
        answer = Notifier::current().askYesNoDefaultNo(res(AskClearAllOnFile, {database}), res(AskClearAllOnFile + 1))
            ? Answer::Clear
            : Answer::No;
    } else {
        const QStringList answers{res(AnswerDownload), res(AnswerClear), res(AnswerNo)};
        const QString text = res(AskClearNotOnFile, {database, lost.join(QStringLiteral("\n"))});
        // The last argument, 2, is the index of No. The tests below rely on the order of the
        // answers list, and any index other than 0 or 1 counts as No.
        const int chosen = Notifier::current().askChoice(text, res(AskClearNotOnFile + 1), answers, 2);
        answer = chosen == 0 ? Answer::Download : chosen == 1 ? Answer::Clear : Answer::No;
    }
    const QString asked = lost.isEmpty() ? res(AskClearAllOnFile, {database}) : lost.join(QStringLiteral("; "));
    const QString answered = answer == Answer::Download ? res(AnswerDownload)
        : answer == Answer::Clear                       ? res(AnswerClear)
                                                        : res(AnswerNo);
    link.AddLog(res(SerialClearAsked, {QString(asked).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), answered}));
    return answer;
}

} // namespace ClearQuestion
