#pragma once
// The printers a job can choose from: the installed printers as the print
// system lists them, and always a last entry that prints to a PDF file, so a
// machine without printers can still make every report. The program keeps
// one current printer, which a job takes for itself and gives back.
#include <QString>
#include <QStringList>

#include <optional>

namespace PrinterList {

inline const QString PdfEntry = QStringLiteral("Print to PDF");

// Installed printers' names in the print system's order, then PdfEntry.
QStringList entries();
bool isPdfEntry(const QStringList& list, int index);
// The last index whose name is the current printer's; -1 when none.
int indexOfCurrent(const QStringList& list);

// Starts as the print system's default printer, or PdfEntry when it has none.
QString currentPrinterName();
void setCurrentPrinterName(const QString& name);

// Tests: a fixed list of installed printers and a current printer in place
// of the print system's; nullopt goes back to the print system.
void setInstalledForTests(std::optional<QStringList> names);
void resetCurrentPrinter();

} // namespace PrinterList
