#pragma once
// A report surface over a QPrinter: a paper printer or a PDF file. Begins
// the document when made and draws each page as it comes, so a report of a
// thousand pages never holds more than the page in hand. A PDF file is
// written beside its name and takes the name only when the document is
// complete, so a file it replaces survives a stopped or failed job.
#include "print/ReportSurface.h"

#include <QPainter>

#include <memory>

class PainterTwipSurface;
class QPrinter;

class PrinterReportSurface : public ReportSurface {
public:
    // Sets the orientation (a device may keep its own) and begins the
    // document; nullptr with the reason in error when it cannot begin, and
    // in fileFailure too when the PDF file could not be written.
    static std::unique_ptr<PrinterReportSurface> begin(std::unique_ptr<QPrinter> printer, int orientation,
                                                       QString* error = nullptr, FileFailure* fileFailure = nullptr);
    // A document neither ended nor aborted is aborted.
    ~PrinterReportSurface() override;

    TwipSurface& twips() override;
    int orientation() const override;
    QString fontName() const override;
    void setFontName(const QString& name) override;
    bool NewPage() override;
    bool EndDoc() override;
    // Cancels the document; a PDF file begun is removed, and a file it was
    // to replace stays as it was.
    void Abort() override;
    int pageNumber() const override { return page_; }
    FileFailure fileFailure() const override { return fileFailure_; }

    QPrinter& printer() { return *printer_; }

private:
    explicit PrinterReportSurface(std::unique_ptr<QPrinter> printer);
    bool writeBesideTarget(QString* error, FileFailure* fileFailure);
    bool moveOntoTarget();
    // Ends the document before it began, the file at fault for `why`.
    void refuse(FileFailure why, QString* error, FileFailure* fileFailure);
    void removePartFile();

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    std::unique_ptr<PainterTwipSurface> surface_;
    QString targetFile_; // the PDF file the operator named
    QString partFile_;   // where it is written until complete
    FileFailure fileFailure_;
    bool finished_ = false;
    int page_ = 1;
};
