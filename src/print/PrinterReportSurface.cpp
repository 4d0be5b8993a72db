#include "print/PrinterReportSurface.h"

#include "app/ExportFailure.h"
#include "graph/PainterTwipSurface.h"
#include "platform/ChosenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

PrinterReportSurface::PrinterReportSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PrinterReportSurface::~PrinterReportSurface()
{
    if (!finished_)
        Abort();
}

std::unique_ptr<PrinterReportSurface> PrinterReportSurface::begin(std::unique_ptr<QPrinter> printer, int orientation,
                                                                  QString* error, FileFailure* fileFailure)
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
    if (!surface->writeBesideTarget(error, fileFailure))
        return nullptr;
    errno = 0;
    if (!surface->painter_.begin(surface->printer_.get())) {
        if (fileFailure && !surface->targetFile_.isEmpty())
            *fileFailure = ExportFailure::of(surface->targetFile_);
        surface->finished_ = true;
        surface->removePartFile();
        if (error)
            *error = surface->targetFile_.isEmpty()
                ? QStringLiteral("the printer %1 could not begin the document").arg(surface->printer_->printerName())
                : QStringLiteral("the file %1 could not be written").arg(surface->targetFile_);
        return nullptr;
    }
    // Qt's PDF writer maps each glyph drawn back to its character through the
    // face's character map alone. Shaping gives digits of some Japanese faces
    // (Noto Sans CJK) alternate glyphs that the map does not reach, so they
    // vanish from the text layer: the serial numbers could not be searched
    // or copied. Reports need no shaping; unshaped text keeps every glyph
    // reachable and prints the same characters.
    QFont font = surface->painter_.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    surface->painter_.setFont(font);
    surface->surface_ = PainterTwipSurface::forPrinter(surface->painter_, *surface->printer_);
    return surface;
}

bool PrinterReportSurface::writeBesideTarget(QString* error, FileFailure* fileFailure)
{
    if (printer_->outputFormat() != QPrinter::PdfFormat || printer_->outputFileName().isEmpty())
        return true;
    // A link the operator chose stays a link: the file it names is the one
    // replaced, as every export of the program does.
    targetFile_ = ChosenFile::target(printer_->outputFileName());
    const QFileInfo target(targetFile_);
    // A device, FIFO or socket (or a folder) under the name would be
    // replaced by the rename: refused before anything is made.
    if (const FileFailure refused = ChosenFile::refusal(targetFile_); refused.failed()) {
        refuse(refused, error, fileFailure);
        return false;
    }
    // Beside the target, so that the last step is a rename on one disk.
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    part.setAutoRemove(false);
    errno = 0;
    if (!part.open()) {
        // The operator named the target: the fault is told of it.
        refuse(ExportFailure::of(targetFile_), error, fileFailure);
        return false;
    }
    partFile_ = part.fileName();
    // A replaced file keeps its permissions; a new one gets a document's.
    part.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther);
    part.close();
    printer_->setOutputFileName(partFile_);
    return true;
}

void PrinterReportSurface::refuse(FileFailure why, QString* error, FileFailure* fileFailure)
{
    finished_ = true;
    if (error)
        *error = why.logText();
    if (fileFailure)
        *fileFailure = std::move(why);
}

bool PrinterReportSurface::moveOntoTarget()
{
    if (partFile_.isEmpty())
        return true;
    // Looked at again: something else may have been put under the name
    // while the report was drawn.
    if (FileFailure refused = ChosenFile::refusal(targetFile_); refused.failed()) {
        fileFailure_ = std::move(refused);
        removePartFile();
        return false;
    }
    // rename() replaces the target in one step: there is always a whole
    // file under the name, the old one or the new one.
    const bool moved =
        std::rename(QFile::encodeName(partFile_).constData(), QFile::encodeName(targetFile_).constData()) == 0;
    if (!moved) {
        fileFailure_ = {FileFailure::Kind::NotPlaced, targetFile_, errno != 0 ? errno : EIO, partFile_};
        removePartFile();
    }
    partFile_.clear();
    return moved;
}

void PrinterReportSurface::removePartFile()
{
    if (!partFile_.isEmpty())
        QFile::remove(partFile_);
    partFile_.clear();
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
    errno = 0;
    if (!painter_.end()) {
        if (!targetFile_.isEmpty())
            fileFailure_ = ExportFailure::of(targetFile_);
        removePartFile();
        return false;
    }
    return moveOntoTarget();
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
    removePartFile();
}
