#pragma once
// The time texts the download lines carry: the present moment as the
// system's general date (~1) and a time taken as "hh:mm:ss" (~2); and the
// line that says why nothing can be stored in a folder.
#include <QDateTime>
#include <QString>

namespace StepTexts {
QString Now();
QString Elapsed(const QDateTime& since);
// "The folder ... cannot be written": the folder as the operator knows it.
QString UnwritableFolder(const QString& folder);
} // namespace StepTexts
