#include "print/PrinterReportSurface.h"

#include "graph/PainterTwipSurface.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>

PrinterReportSurface::PrinterReportSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PrinterReportSurface::~PrinterReportSurface()
{
    if (!finished_)
        Abort();
}

std::unique_ptr<PrinterReportSurface> PrinterReportSurface::begin(std::unique_ptr<QPrinter> printer, int orientation,
                                                                  QString* error)
{
    if (!printer) {
        if (error)
            *error = QStringLiteral("no printer");
        return nullptr;
    }
    // A printer that cannot take the orientation keeps its own; the lists
    // then print smaller on a portrait page.
    printer->setPageOrientation(orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    std::unique_ptr<PrinterReportSurface> surface(new PrinterReportSurface(std::move(printer)));
    if (!surface->painter_.begin(surface->printer_.get())) {
        surface->finished_ = true;
        if (error)
            *error = surface->printer_->outputFileName().isEmpty()
                ? QStringLiteral("the printer %1 could not begin the document").arg(surface->printer_->printerName())
                : QStringLiteral("the file %1 could not be written").arg(surface->printer_->outputFileName());
        return nullptr;
    }
    surface->surface_ = PainterTwipSurface::forPrinter(surface->painter_, *surface->printer_);
    return surface;
}

TwipSurface& PrinterReportSurface::twips()
{
    return *surface_;
}

int PrinterReportSurface::orientation() const
{
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait;
}

QString PrinterReportSurface::fontName() const
{
    return painter_.font().family();
}

void PrinterReportSurface::setFontName(const QString& name)
{
    QFont font = painter_.font();
    font.setFamily(name);
    surface_->setFont(font);
}

bool PrinterReportSurface::NewPage()
{
    if (finished_ || !printer_->newPage())
        return false;
    ++page_;
    return true;
}

bool PrinterReportSurface::EndDoc()
{
    if (finished_)
        return false;
    finished_ = true;
    return painter_.end();
}

void PrinterReportSurface::Abort()
{
    if (finished_ && !painter_.isActive())
        return;
    finished_ = true;
    printer_->abort();
    if (painter_.isActive())
        painter_.end();
    // A PDF engine ends the pages drawn so far as a whole document; a
    // stopped or failed report must not be left looking complete.
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        QFile::remove(printer_->outputFileName());
}
