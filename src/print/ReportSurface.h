#pragma once
// What a report draws on: a twip surface that is one document of pages (a
// printer, a PDF file, or a recording of one in tests), with the page
// orientation the device took and the face of its font.
#include "platform/FileFailure.h"

#include <QString>

class TwipSurface;

class ReportSurface {
public:
    enum Orientation : int { Portrait = 1, Landscape = 2 };

    virtual ~ReportSurface();

    virtual TwipSurface& twips() = 0;
    // What the device took, which need not be what the job asked for.
    virtual int orientation() const = 0;
    virtual QString fontName() const = 0;
    virtual void setFontName(const QString& name) = 0;
    // Ends the page and begins the next one; false when the device refuses.
    virtual bool NewPage() = 0;
    // Ends the document; false when it could not be finished.
    virtual bool EndDoc() = 0;
    // Drops the document begun: a job that failed part-way.
    virtual void Abort() = 0;
    // 1-based number of the page being drawn.
    virtual int pageNumber() const = 0;
    // After an EndDoc that failed on the file written (a PDF file): which
    // file and why; none otherwise.
    virtual FileFailure fileFailure() const { return {}; }

    bool isPrinter() const;
};
