#pragma once
// The time texts the download lines carry: the present moment as the
// system's general date (~1) and a time taken as "hh:mm:ss" (~2).
#include <QDateTime>
#include <QString>

namespace StepTexts {
QString Now();
QString Elapsed(const QDateTime& since);
} // namespace StepTexts
