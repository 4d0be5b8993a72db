#include "app/FlexGrid.h"

#include "app/UiShared.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {
// A column without a width of its own shows this wide.
constexpr int DefaultColumnTwips = 960;
} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    connect(model_, &FlexGridModel::columnWidthsChanged, this, &FlexGrid::applyColumnWidths);
    connect(model_, &FlexGridModel::mergeChanged, this, &FlexGrid::scheduleSpans);
    connect(model_, &FlexGridModel::modelReset, this, &FlexGrid::scheduleSpans);
    connect(model_, &FlexGridModel::topRowChanged, this, &FlexGrid::followTopRow);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        const int top = rowAt(0);
        if (top >= 0)
            model_->setTopRow(top);
    });
    // The current cell follows the operator's clicks.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        model_->setRow(index.row());
        model_->setCol(index.column());
    });
}

int FlexGrid::BottomRow() const
{
    const int last = rowAt(viewport()->height() - 1);
    if (last >= 0)
        return last;
    return model_->Rows() - 1;
}

void FlexGrid::applyColumnWidths()
{
    const double tpp = UiShared::twipsPerPixelX(this);
    for (int c = 0; c < model_->Cols(); ++c) {
        const int twips = model_->ColWidth(c);
        setColumnWidth(c, int(std::lround((twips >= 0 ? twips : DefaultColumnTwips) / tpp)));
        setColumnHidden(c, model_->ColHidden(c));
    }
}

void FlexGrid::scheduleSpans()
{
    if (spansPending_)
        return;
    spansPending_ = true;
    // Many cells change in a row while a page fills a grid; the spans are
    // worked out once after that.
    QTimer::singleShot(0, this, &FlexGrid::applySpans);
}

void FlexGrid::applySpans()
{
    spansPending_ = false;
    clearSpans();
    for (int r = 0; r < model_->Rows(); ++r) {
        if (!model_->MergeRow(r))
            continue;
        for (const auto& run : model_->mergedRuns(r))
            setSpan(r, run.first, 1, run.second);
    }
}

void FlexGrid::followTopRow(int row)
{
    if (rowAt(0) != row)
        scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}
