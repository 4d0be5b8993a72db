/*
 * Turns the stored-log check's findings into a Holding, which stays NotKnown unless every log is
 * known and the check gives a result.
 */
#include "download/CopyOnFile.h"

#include "common/DatabaseFile.h"
#include "download/DownloadSequences.h"
#include "download/StepTexts.h"
#include "logbook/StoredLogCheck.h"

#include <QDebug>

namespace CopyOnFile {

Holding Of(const DownloadSequences& sequences)
{
    Holding holding;
    if (!sequences.EveryLogKnown())
        return holding;
    QString why;
    const std::optional<std::vector<StoredLogFinding>> findings =
        StoredLogCheck::Check(modMain::DatabasePath(), sequences.CopyLogs(), &why);
    // No result means the check failed; an empty list means it ran and found nothing, which gives
    // All.
    if (!findings) {
        qWarning().noquote() << "what the log database holds of the copy could not be read back:" << why;
        return holding;
    }
    holding.kind = findings->empty() ? Holding::Kind::All : Holding::Kind::AllBut;
    for (const StoredLogFinding& found : *findings) {
        const QString listed = StepTexts::ListedLog(found.listedName, found.listedDate);
        // Findings that share a listed name and date become one entry.
        if (!holding.missing.contains(listed))
            holding.missing << listed;
    }
    return holding;
}

} // namespace CopyOnFile
