#pragma once
// Shared pieces of the report tests: a report surface that records every
// page (fake metrics: 10 twips per point of width, 20 per point of height,
// so a 9-point row step is 198 twips), finders for what a page holds, and
// scripted devices for whole print jobs.
#include "app/FlexGridModel.h"
#include "common/MessageCatalog.h"
#include "graph/RecordingTwipSurface.h"
#include "print/PrinterList.h"
#include "print/ReportFrame.h"
#include "print/ReportSurface.h"
#include "print/frmPrint.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class RecordingReportSurface : public ReportSurface {
public:
    // A printable page of 11000 x 15000 twips (portrait) by default.
    explicit RecordingReportSurface(double width = 11000.0, double height = 15000.0, int orientation = Portrait)
        : surface_(width, height)
        , orientation_(orientation)
    {
        surface_.setPrinter(true);
    }

    TwipSurface& twips() override { return surface_; }
    RecordingTwipSurface& recording() { return surface_; }
    int orientation() const override { return orientation_; }
    QString fontName() const override { return fontName_; }
    void setFontName(const QString& name) override { fontName_ = name; }
    bool NewPage() override
    {
        if (refuseNewPage)
            return false;
        pages_.push_back(surface_.ops());
        surface_.forget();
        return true;
    }
    bool EndDoc() override
    {
        ended = true;
        return true;
    }
    void Abort() override { aborted = true; }
    int pageNumber() const override { return static_cast<int>(pages_.size()) + 1; }

    // Every page, the one in hand last.
    QList<QList<RecordedOp>> pages() const
    {
        QList<QList<RecordedOp>> all = pages_;
        all.push_back(surface_.ops());
        return all;
    }
    int pageCount() const { return static_cast<int>(pages_.size()) + 1; }

    bool refuseNewPage = false;
    bool ended = false;
    bool aborted = false;

private:
    RecordingTwipSurface surface_;
    int orientation_;
    QString fontName_;
    QList<QList<RecordedOp>> pages_;
};

namespace PrintTest {

inline QList<RecordedOp> texts(const QList<RecordedOp>& ops)
{
    QList<RecordedOp> out;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Kind::Text)
            out.push_back(op);
    return out;
}

inline QList<RecordedOp> lines(const QList<RecordedOp>& ops)
{
    QList<RecordedOp> out;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Kind::Line)
            out.push_back(op);
    return out;
}

inline QStringList textList(const QList<RecordedOp>& ops)
{
    QStringList out;
    for (const RecordedOp& op : texts(ops))
        out << op.text;
    return out;
}

inline const RecordedOp* findText(const QList<RecordedOp>& ops, const QString& text)
{
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Kind::Text && op.text == text)
            return &op;
    return nullptr;
}
// The answer points into the list: a list made for the call is gone before
// the answer is read, so keep it in a variable first.
const RecordedOp* findText(QList<RecordedOp>&& ops, const QString& text) = delete;

inline bool hasText(const QList<RecordedOp>& ops, const QString& text)
{
    return findText(ops, text) != nullptr;
}

// Texts printed on one line (same top), left to right.
inline QStringList rowAt(const QList<RecordedOp>& ops, double y)
{
    QStringList out;
    for (const RecordedOp& op : texts(ops))
        if (std::abs(op.y1 - y) < 0.5)
            out << op.text;
    return out;
}

// A grid whose row 0 holds headings and rows 1.. the texts given.
inline std::unique_ptr<FlexGridModel> grid(const QList<QStringList>& rows, int cols)
{
    auto model = std::make_unique<FlexGridModel>();
    model->setCols(cols);
    model->setRows(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < cols; ++c)
            model->setTextMatrix(r, c, rows[r][c]);
    return model;
}

constexpr double RowStep = 198.0;  // 1.1 x 20 x 9 points
constexpr double CharWidth = 90.0; // 10 x 9 points

// Devices that answer the printer choice from a script and open recording
// surfaces or real PDF files.
struct ScriptedDevices {
    int choice = -1;
    QString pdfFile;
    int orientationAsked = 0;
    int choices = 0;
    QStringList entriesSeen;
    int preselectedSeen = -2;
    QString openedName;
    bool recordInstead = true;
    bool refuseLandscape = false;
    int stopAtPage = 0; // the operator stops the job when this page begins
    QList<int> pagesBegun;
    RecordingReportSurface* lastRecording = nullptr;
    std::vector<std::unique_ptr<RecordingReportSurface>> keep; // outlive the job for checks

    frmPrint::Devices devices()
    {
        frmPrint::Devices d;
        d.choosePrinter = [this](const QStringList& entries, int preselected) {
            ++choices;
            entriesSeen = entries;
            preselectedSeen = preselected;
            return choice;
        };
        d.askPdfFileName = [this] { return pdfFile; };
        d.pageBegun = [this](int page) {
            pagesBegun << page;
            return stopAtPage == 0 || page < stopAtPage;
        };
        d.open = [this](const QString& name, const QString& pdf, int orientation, QString* error,
                        FileFailure* fileFailure) -> std::unique_ptr<ReportSurface> {
            orientationAsked = orientation;
            openedName = name;
            if (recordInstead) {
                const int taken = refuseLandscape ? ReportSurface::Portrait : orientation;
                auto surface = taken == ReportSurface::Landscape
                    ? std::make_unique<RecordingReportSurface>(15000.0, 11000.0, taken)
                    : std::make_unique<RecordingReportSurface>(11000.0, 15000.0, taken);
                lastRecording = surface.get();
                return std::make_unique<Forwarding>(*surface, keep, std::move(surface));
            }
            return frmPrint::platformDevices().open(name, pdf, orientation, error, fileFailure);
        };
        return d;
    }

    // Hands the job a surface whose recording stays with the script.
    class Forwarding : public ReportSurface {
    public:
        Forwarding(RecordingReportSurface& target, std::vector<std::unique_ptr<RecordingReportSurface>>& keep,
                   std::unique_ptr<RecordingReportSurface> owned)
            : target_(target)
        {
            keep.push_back(std::move(owned));
        }
        TwipSurface& twips() override { return target_.twips(); }
        int orientation() const override { return target_.orientation(); }
        QString fontName() const override { return target_.fontName(); }
        void setFontName(const QString& name) override { target_.setFontName(name); }
        bool NewPage() override { return target_.NewPage(); }
        bool EndDoc() override { return target_.EndDoc(); }
        void Abort() override { target_.Abort(); }
        int pageNumber() const override { return target_.pageNumber(); }

    private:
        RecordingReportSurface& target_;
    };
};

} // namespace PrintTest
