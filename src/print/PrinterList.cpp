/*
 * Builds the choices for a print job and keeps the current printer's name in a static, filled from
 * the print system's default when first read or first read after a reset. isPdfEntry() goes by
 * position, so it needs a list in the order entries() gave it. A test override replaces the
 * installed names and drops the current one.
 */
#include "print/PrinterList.h"

#include <QPrinterInfo>

namespace {

std::optional<QStringList>& installedOverride()
{
    static std::optional<QStringList> names;
    return names;
}

std::optional<QString>& current()
{
    static std::optional<QString> name;
    return name;
}

QStringList installed()
{
    if (installedOverride())
        return *installedOverride();
    return QPrinterInfo::availablePrinterNames();
}

} // namespace

namespace PrinterList {

QStringList entries()
{
    QStringList list = installed();
    list << PdfEntry;
    return list;
}

bool isPdfEntry(const QStringList& list, int index)
{
    // An installed printer may bear the PDF entry's name; its place tells them apart. An empty
    // list with index -1 fails on the name.
    return index == list.size() - 1 && list.value(index) == PdfEntry;
}

int indexOfCurrent(const QStringList& list)
{
    const QString name = currentPrinterName();
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (!name.isEmpty() && list[i] == name)
            found = i;
    }
    return found;
}

QString currentPrinterName()
{
    // Without a default printer the PDF entry stands in for one, so the
    // choice of a machine without printers is made already.
    if (!current()) {
        const QString name = installedOverride() ? QString() : QPrinterInfo::defaultPrinterName();
        current() = name.isEmpty() ? PdfEntry : name;
    }
    return *current();
}

void setCurrentPrinterName(const QString& name)
{
    current() = name;
}

void setInstalledForTests(std::optional<QStringList> names)
{
    installedOverride() = std::move(names);
    current().reset();
}

void resetCurrentPrinter()
{
    current().reset();
}

} // namespace PrinterList
