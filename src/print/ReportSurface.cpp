/*
 * Answers isPrinter() through twips(), which is not const, hence the cast.
 */
#include "print/ReportSurface.h"

#include "graph/TwipSurface.h"

ReportSurface::~ReportSurface() = default;

bool ReportSurface::isPrinter() const
{
    return const_cast<ReportSurface*>(this)->twips().isPrinter();
}
