// The data page of the main window: the stored-data tree and its grouping
// boxes, the list of a node, the detail grid, opening a stored log and
// deleting stored logs. The page logic fills display-free parts (the tree
// and list items, the grid model) in LogTreeBuilder, NodeList, DetailGrid
// and LogDeletion; this file joins them to the window's controls and state.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/UiTexts.h"
#include "app/frmPassword.h"
#include "app/frmUpload.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "datatree/DetailGrid.h"
#include "datatree/LogTreeBuilder.h"
#include "datatree/NodeList.h"
#include "datatree/NodeWhere.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogDeletion.h"
#include "logbook/LogQueries.h"
#include "model/clsInstrument.h"
#include "records/trend/clsAlarm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidgetItemIterator>

using namespace UiTexts;

namespace {

Q_LOGGING_CATEGORY(lcDataPage, "mv4820.datapage")

// The stored data, or nullptr while there is no database file or it cannot
// be opened; why goes to the log and, where asked, to the caller.
LogbookHandle openStore(QString* why = nullptr)
{
    const QString path = modMain::DatabasePath();
    QString reason;
    LogbookHandle database;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        reason = QStringLiteral("the database file %1 is not there").arg(path);
    } else {
        QString error;
        database = LogQueries::Open(path, &error);
        if (!database) {
            reason = QStringLiteral("the database %1 cannot be opened: %2").arg(path, error);
            qCWarning(lcDataPage) << "Data page:" << reason;
        }
    }
    if (why)
        *why = reason;
    return database;
}

// Mouse presses and double clicks on the tree and the list, and Enter on the
// list, reach the page's handlers before the views act on them.
//
// A view moves its highlight while a button is held (a drag from row to
// row) but reports a click only for a left press and release on one row. A
// press that ends anywhere else therefore acts on the row it left
// highlighted, so the page shows and opens what it highlights.
class DataPageMouse : public QObject {
public:
    // The watched objects are kept as plain addresses and only compared: the
    // filter may still see events while the window takes its controls down.
    DataPageMouse(frmMain& window, QObject* parent)
        : QObject(parent)
        , window_(window)
        , treeViewport_(window.tvwLog->viewport())
        , listViewport_(window.lvwLog->viewport())
        , list_(window.lvwLog)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool tree = watched == treeViewport_;
        const bool list = watched == listViewport_;
        if ((tree || list) && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() != Qt::RightButton)
                notePress(tree ? window_.tvwLog : window_.lvwLog, at);
            if (tree)
                window_.tvwLog_MouseDown(mouse->button(), at);
            else
                window_.lvwLog_MouseDown(mouse->button(), at);
            // The right button only opens the menu; the view keeps its own
            // selection handling out of it.
            return mouse->button() == Qt::RightButton;
        }
        if ((tree || list) && event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                followHighlight(tree, *mouse);
            return false;
        }
        if (watched == list_ && event->type() == QEvent::KeyPress) {
            // Enter on a row opens it as a double click does.
            const int key = static_cast<QKeyEvent*>(event)->key();
            QTreeWidgetItem* row = window_.lvwLog->currentItem();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row) {
                window_.ClickedKey = KeyedTreeWidget::KeyOf(row);
                QTimer::singleShot(0, &window_, [w = &window_] { w->lvwLog_DblClick(); });
                return true;
            }
            return false;
        }
        if (list && event->type() == QEvent::MouseButtonDblClick) {
            // The handler may refill the list the view is still working on.
            QTimer::singleShot(0, &window_, [w = &window_] { w->lvwLog_DblClick(); });
            return true;
        }
        return false;
    }

private:
    void notePress(const QTreeWidget* view, const QPoint& at)
    {
        pressedKey_ = KeyedTreeWidget::KeyOf(view->itemAt(at));
        currentAtPress_ = KeyedTreeWidget::KeyOf(view->currentItem());
    }

    // Runs before the view sees the release; the highlight has stopped moving.
    void followHighlight(bool tree, const QMouseEvent& release)
    {
        const QTreeWidget* view = tree ? window_.tvwLog : window_.lvwLog;
        const QString released = KeyedTreeWidget::KeyOf(view->itemAt(release.position().toPoint()));
        const bool viewReportsClick =
            release.button() == Qt::LeftButton && !pressedKey_.isEmpty() && released == pressedKey_;
        const QString current = KeyedTreeWidget::KeyOf(view->currentItem());
        if (viewReportsClick || current.isEmpty() || current == currentAtPress_)
            return;
        if (tree)
            window_.tvwLog_NodeClick(current);
        else
            window_.lvwLog_ItemClick(current);
    }

    frmMain& window_;
    const QObject* treeViewport_;
    const QObject* listViewport_;
    const QObject* list_;
    QString pressedKey_;
    QString currentAtPress_;
};

// While a deletion of a folder or of everything runs (tens of thousands of
// logs and trend files take seconds), the progress window and the busy
// pointer say so and the windows keep painting. The operator's input waits
// until the deletion is done: nothing may read or delete meanwhile.
class DeletionProgress {
public:
    DeletionProgress(QWidget* owner, const QString& title) : window_(owner)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        window_.Open();
        window_.setWindowTitle(title);
        window_.ShowProgressText(modMain::LoadResText(TextDeleting));
        breathe();
    }
    ~DeletionProgress()
    {
        window_.Close();
        QApplication::restoreOverrideCursor();
    }
    DeletionProgress(const DeletionProgress&) = delete;
    DeletionProgress& operator=(const DeletionProgress&) = delete;

    void breathe()
    {
        if (paced_.isValid() && paced_.elapsed() < PaintIntervalMs)
            return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        paced_.start();
    }

private:
    static constexpr int TextDeleting = TextDeletingSamples;
    // Often enough for the animation to move; pumping after every file would
    // cost more than the files.
    static constexpr qint64 PaintIntervalMs = 50;

    frmUpload window_;
    QElapsedTimer paced_;
};

void setItemButtons(frmMain& w, bool enabled)
{
    w.cmdDetail->setEnabled(enabled);
    w.cmdLogInst->setEnabled(enabled);
}

// Lists the node as a click on it does, the detail showing the list's first
// entry; with nothing listed, the detail shows a folder and nothing is current.
void showListedDetail(frmMain& w, const QString& key)
{
    w.tvwLog_NodeClick(key);
    if (w.lvwLog->topLevelItemCount() > 0)
        return;
    w.CurrentKind = KindNone;
    w.CurrentSeqNo = 0;
    DetailGrid::FillFolder(w.vfgLog->model());
    setItemButtons(w, false);
    w.ArrangeControls();
}

// Selects the tree node (the root when it is gone) and lists it as a click on
// it does.
void selectAndList(frmMain& w, const QString& key)
{
    const QString shown = w.tvwLog->Item(key) ? key : TreeKeys::RootKey;
    {
        const QSignalBlocker quiet(w.tvwLog);
        w.tvwLog->setCurrentItem(w.tvwLog->Item(shown));
    }
    showListedDetail(w, shown);
}

// The stored data is not what the page showed (another database in the
// file's place, another program's change): the tree is read anew, and the
// node that was listed is listed again while it is still there.
void showStoredDataAnew(frmMain& w)
{
    const QString listed = w.ListedKey;
    w.TreeDirty = true;
    w.BuildLogTree();
    selectAndList(w, listed);
}

// The folder question names the folder, as the tree shows its path, and how
// many logs go with it.
QString folderQuestion(const KeyedTreeWidget& tree, const QString& key)
{
    QStringList path;
    for (const QTreeWidgetItem* node = tree.Item(key); node && node->parent(); node = node->parent())
        path.prepend(node->text(0));
    QString count = QStringLiteral("?");
    if (auto database = openStore()) {
        QString error;
        if (const auto logs = LogQueries::CountLogs(*database, NodeWhere::MakeNodeWhere(tree, key), &error))
            count = QString::number(*logs);
        else
            qCWarning(lcDataPage) << "Data page: the logs of" << key << "cannot be counted:" << error;
    }
    return modMain::LoadResText(TextDeleteFolderSamples) + QStringLiteral("\r\n")
        + modMain::LoadResText(TextDeleteFolderWhat, {path.join(QStringLiteral(" > ")), count});
}

// What the one check of every read of a listed row found.
enum class ListedLog { Shown, Gone, Unreadable };

// The one check of every read of a listed row (the detail grid, View Data):
// whether the row is still the log it showed. Read by its number alone, a
// database copied into the file's place would show another instrument's log
// as this one. When the log is gone, the operator is told and the page shows
// the stored data as it is; when the database cannot be opened at all, the
// operator is told that. A key that is no row of the list passes.
ListedLog checkListedLog(frmMain& w, const QString& key)
{
    const TreeKeys::KindInfo* kind = TreeKeys::ByItemLetter(TreeKeys::LetterOf(key));
    const std::optional<ListRow> shown = kind ? NodeList::ShownLog(*w.lvwLog, key) : std::nullopt;
    if (!shown)
        return ListedLog::Shown;
    const QString name = w.lvwLog->Item(key)->text(0);
    QString error;
    auto database = openStore(&error);
    if (!database) {
        qCWarning(lcDataPage) << "Data page: the log" << key << "cannot be read:" << error;
        Notifier::current().inform(
            modMain::LoadResText(TextListedLogUnreadable, {name, QDir::toNativeSeparators(modMain::DatabasePath())}),
            modMain::LoadResText(TextNoViewData), NoticeIcon::Warning);
        return ListedLog::Unreadable;
    }
    const std::optional<bool> same = LogQueries::IsShownLog(*database, kind->logKind, *shown, &error);
    if (!same) {
        // Unreadable now: the read that follows meets the same fault and says so.
        qCWarning(lcDataPage) << "Data page: the log" << key << "cannot be checked:" << error;
        return ListedLog::Shown;
    }
    if (*same)
        return ListedLog::Shown;
    qCWarning(lcDataPage) << "Data page: the list's row" << key << "no longer names the log it showed";
    database.reset();
    Notifier::current().inform(modMain::LoadResText(TextListedLogGone, {name}), modMain::LoadResText(TextNoViewData),
                               NoticeIcon::Warning);
    showStoredDataAnew(w);
    return ListedLog::Gone;
}

// The key of the current stored item, "" while there is none.
QString currentItemKey(const frmMain& w)
{
    const TreeKeys::KindInfo* kind = TreeKeys::ByLogKind(w.CurrentKind.log());
    return kind ? TreeKeys::MakeKey(QString::number(w.CurrentSeqNo), kind->itemLetter) : QString();
}

} // namespace

void frmMain::connectDataPage()
{
    tvwLog->setAccessibleName(modMain::LoadResText(TextStoredData));
    lvwLog->setAccessibleName(modMain::LoadResText(TextDataPageTitle));
    vfgLog->setAccessibleName(modMain::LoadResText(TextDetailProperty) + QStringLiteral(" / ")
                              + modMain::LoadResText(TextDetailValue));
    // The layout sets the widths of all columns but the last, which takes
    // the rest of the grid.
    vfgLog->horizontalHeader()->setStretchLastSection(true);
    lvwLog->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwLog->setAllColumnsShowFocus(true);
    lvwLog->setUniformRowHeights(true);
    lvwLog->header()->setSectionsClickable(true);
    lvwLog->header()->setSortIndicatorShown(false);
    tvwLog->setIndentation(100 / 15 * 2);
    tvwLog->setUniformRowHeights(true);
    // A node shows its whole identity: a serial number of 20 wide letters
    // three levels down is wider than the tree at most font sizes, and a
    // column held to the tree's width cut it to "WWW...". The column takes
    // its widest node and the tree scrolls sideways where that is wider.
    tvwLog->header()->setStretchLastSection(false);
    tvwLog->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvwLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* mouse = new DataPageMouse(*this, this);
    tvwLog->viewport()->installEventFilter(mouse);
    lvwLog->viewport()->installEventFilter(mouse);
    lvwLog->installEventFilter(mouse);

    // The box's state, however it changed (mouse, keys, a screen reader's
    // toggle), decides the grouping; code that sets a box blocks its signals.
    for (int i = 0; i < int(chkLog.size()); ++i)
        connect(chkLog[i], &QCheckBox::toggled, this, [this, i] { chkLog_Click(i); });
    connect(tvwLog, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { tvwLog_NodeClick(KeyedTreeWidget::KeyOf(item)); });
    // Moving through the tree or the list with the keys acts as a click.
    connect(tvwLog, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && QApplication::mouseButtons() == Qt::NoButton && tvwLog->hasFocus())
            tvwLog_NodeClick(KeyedTreeWidget::KeyOf(item));
    });
    connect(lvwLog, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lvwLog_ItemClick(KeyedTreeWidget::KeyOf(item)); });
    connect(lvwLog, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && QApplication::mouseButtons() == Qt::NoButton && lvwLog->hasFocus())
            lvwLog_ItemClick(KeyedTreeWidget::KeyOf(item));
    });
    connect(lvwLog->header(), &QHeaderView::sectionClicked, this, [this](int column) { lvwLog_ColumnClick(column); });
    connect(cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
    connect(cmdLogInst, &QPushButton::clicked, this, [this] { cmdLogInst_Click(); });
    connect(mnuDelete, &QAction::triggered, this, [this] { mnuDelete_Click(); });
}

// ---- Tree ------------------------------------------------------------------------

NodeClause frmMain::MakeNodeWhere(const QString& key) const
{
    return NodeWhere::MakeNodeWhere(*tvwLog, key);
}

void frmMain::BuildLogTree()
{
    if (TreeDirty) {
        auto database = openStore();
        TreeGrouping grouping;
        grouping.serialNo = chkLog[0]->isChecked();
        grouping.stationId = chkLog[1]->isChecked();
        grouping.userId = chkLog[2]->isChecked();
        const TreeBuildResult built = LogTreeBuilder::Build(
            *tvwLog, database.get(), grouping, Globals::PowerEventSwitch, modMain::LoadResText(TextStoredData));
        if (built.ok)
            TreeDirty = false;
        else
            qCWarning(lcDataPage) << "Data page: the stored logs cannot be read:" << built.error;
    }
    tvwLog->viewport()->update();
}

void frmMain::RefreshLogPage()
{
    // Repaints only: the tree, list and grid keep what the operator left.
    tvwLog->viewport()->update();
    lvwLog->viewport()->update();
    vfgLog->viewport()->update();
}

void frmMain::chkLog_Click(int)
{
    if (modMain::DatabasePath().isEmpty())
        return;
    for (QCheckBox* box : chkLog)
        box->setEnabled(false);
    for (QPushButton* button : cmdInst)
        button->setEnabled(false);
    TreeDirty = true;
    BuildLogTree();
    if (!tvwLog->currentItem() && tvwLog->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(tvwLog);
        tvwLog->setCurrentItem(tvwLog->topLevelItem(0));
    }
    if (QTreeWidgetItem* selected = tvwLog->currentItem())
        tvwLog_NodeClick(KeyedTreeWidget::KeyOf(selected));
    for (QCheckBox* box : chkLog)
        box->setEnabled(true);
    for (QPushButton* button : cmdInst)
        button->setEnabled(true);
}

void frmMain::tvwLog_NodeClick(const QString& key)
{
    if (key.isEmpty())
        return;
    ShowNodeList(key);
    const QString first = NodeList::FirstRowKey(*lvwLog);
    if (first.isEmpty())
        return;
    if (!ShowItemDetail(first))
        return;
    const TreeKeys::KindInfo* item = TreeKeys::ByItemLetter(TreeKeys::LetterOf(first));
    const auto seqNo = TreeKeys::ItemSeqNo(first);
    if (item && seqNo) {
        CurrentKind = item->logKind;
        CurrentSeqNo = *seqNo;
    }
}

void frmMain::tvwLog_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    QTreeWidgetItem* node = tvwLog->itemAt(position);
    if (!node)
        return;
    const QString key = KeyedTreeWidget::KeyOf(node);
    if (button != Qt::RightButton) {
        ClickedKey = key;
        return;
    }
    {
        const QSignalBlocker quiet(tvwLog);
        tvwLog->setCurrentItem(node);
    }
    ShowNodeList(key);
    mnuDelete->setData(key);
    mnuDeletes->popup(tvwLog->viewport()->mapToGlobal(position));
}

// ---- List --------------------------------------------------------------------------

void frmMain::ShowNodeList(const QString& key)
{
    auto database = openStore();
    const NodeListResult listed = NodeList::Fill(*lvwLog, *tvwLog, database.get(), key, Globals::TestMode);
    if (listed.layout != NodeListResult::Layout::Unchanged)
        ListedKey = key;
    if (!listed.error.isEmpty())
        qCWarning(lcDataPage) << "Data page: the logs of" << key << "cannot be listed:" << listed.error;
    if (listed.folderContent) {
        DetailGrid::FillFolder(vfgLog->model());
        setItemButtons(*this, false);
    }
    if (listed.clearCurrent) {
        CurrentKind = KindNone;
        CurrentSeqNo = 0;
    }
    lvwLog->viewport()->update();
}

void frmMain::lvwLog_ColumnClick(int)
{
    NodeList::ToggleSort(*lvwLog);
    lvwLog->viewport()->update();
}

void frmMain::lvwLog_ItemClick(const QString& key)
{
    if (key.isEmpty() || !ShowItemDetail(key))
        return;
    const TreeKeys::KindInfo* item = TreeKeys::ByItemLetter(TreeKeys::LetterOf(key));
    const auto seqNo = TreeKeys::ItemSeqNo(key);
    if (item && seqNo) {
        CurrentKind = item->logKind;
        CurrentSeqNo = *seqNo;
    }
}

void frmMain::lvwLog_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    QTreeWidgetItem* row = lvwLog->itemAt(position);
    if (!row)
        return;
    const QString key = KeyedTreeWidget::KeyOf(row);
    if (button != Qt::RightButton) {
        ClickedKey = key;
        return;
    }
    // A row whose log is gone is no longer listed: no menu acts on it.
    if (!ShowItemDetail(key))
        return;
    {
        const QSignalBlocker quiet(lvwLog);
        lvwLog->setCurrentItem(row);
    }
    mnuDelete->setData(key);
    mnuDeletes->popup(lvwLog->viewport()->mapToGlobal(position));
}

void frmMain::lvwLog_DblClick()
{
    if (ClickedKey.isEmpty())
        return;
    const QChar letter = TreeKeys::LetterOf(ClickedKey);
    if (TreeKeys::IsFolderLetter(letter)) {
        QTreeWidgetItem* node = tvwLog->Item(ClickedKey);
        // The root has no parent: nothing to open.
        if (!node || !node->parent())
            return;
        node->parent()->setExpanded(true);
        const QString key = ClickedKey;
        ShowNodeList(key);
        const QString first = NodeList::FirstRowKey(*lvwLog);
        if (!first.isEmpty())
            ShowItemDetail(first);
        return;
    }
    if (CurrentKind != KindNone && CurrentSeqNo != 0)
        cmdDetail_Click();
}

// ---- Detail grid -----------------------------------------------------------------

bool frmMain::ShowItemDetail(const QString& key)
{
    switch (checkListedLog(*this, key)) {
    case ListedLog::Shown:
        break;
    case ListedLog::Gone:
        // The page shows the stored data as it now is.
        return false;
    case ListedLog::Unreadable:
        // Nothing of the row can be read: the grid shows no log, and the
        // buttons act on none.
        CurrentKind = KindNone;
        CurrentSeqNo = 0;
        DetailGrid::FillFolder(vfgLog->model());
        setItemButtons(*this, false);
        ArrangeControls();
        return false;
    }
    auto database = openStore();
    const DetailResult shown = DetailGrid::Fill(vfgLog->model(), database.get(), key, modMain::TrendFolder());
    setItemButtons(*this, shown.buttonsEnabled);
    if (shown.currentKind) {
        CurrentKind = *shown.currentKind;
        CurrentSeqNo = shown.currentSeqNo;
    }
    if (shown.alarmMoment)
        AlarmMomentValue = *shown.alarmMoment;
    vfgLog->viewport()->update();
    ArrangeControls();
    return true;
}

void frmMain::ReadAlarmMomentValue(qint64 seqNo)
{
    auto database = openStore();
    AlarmMomentValue = DetailGrid::ReadAlarmMomentValue(database.get(), seqNo, modMain::TrendFolder());
}

// ---- Opening a stored log ------------------------------------------------------------

void frmMain::cmdDetail_Click()
{
    if (CurrentKind == KindNone) {
        Notifier::current().inform(modMain::LoadResText(TextNoDataSelected), modMain::LoadResText(TextNoViewData),
                                   NoticeIcon::Information);
        return;
    }
    if (checkListedLog(*this, currentItemKey(*this)) != ListedLog::Shown)
        return;
    // The view is filled by the load below, not by the button's own handler.
    if (!optBrowse[0]->isChecked() && !optBrowse[1]->isChecked()) {
        const QSignalBlocker block(optBrowse[0]);
        optBrowse[0]->setChecked(true);
    }
    Globals::CondensedSwitch = !AppSettings().CompletelyView;
    LoadBrowseData();
    for (QGroupBox* page : fraMenu)
        page->setVisible(false);
    fraMenu[PageBrowse]->setVisible(true);
    ArrangeControls();
    if (CurrentKind == KindAlarmTrend) {
        const int sampling = AlarmRec().GasBaseInfo(9).toInt();
        FlexGridModel& table = vfgBrowse->model();
        table.setTopRow(1);
        if (sampling != 2)
            table.setTopRow(DetailGrid::AlarmScrollTopRow(vfgBrowse->BottomRow()));
    }
}

void frmMain::cmdLogInst_Click()
{
    if (lvwLog->currentItem() && CurrentKind != KindNone) {
        LogInstrument().LoadDatabase(CurrentSeqNo);
        SampleLoaded = true;
        ShowInstrumentInfo(LogInstrument());
        for (QGroupBox* page : fraMenu)
            page->setVisible(false);
        fraMenu[PageInstrument]->setVisible(true);
        ArrangeControls();
        SampleLoaded = false;
        return;
    }
    Notifier::current().inform(modMain::LoadResText(TextNoDataSelectedForInstrument),
                               modMain::LoadResText(TextNoInstrumentData), NoticeIcon::Information);
}

// ---- Deletion ----------------------------------------------------------------------

void frmMain::mnuDelete_Click()
{
    if (!frmPassword::AskPassword(this))
        return;
    const QString key = mnuDelete->data().toString();
    if (key.isEmpty())
        return;
    const QChar letter = TreeKeys::LetterOf(key);
    const bool everything = key == TreeKeys::RootKey;
    const bool group = !everything && (TreeKeys::IsGroupingLetter(letter) || TreeKeys::ByFolderLetter(letter));
    const TreeKeys::KindInfo* item = TreeKeys::ByItemLetter(letter);
    const std::optional<qint64> seqNo = TreeKeys::ItemSeqNo(key);
    if (!everything && !group && !(item && seqNo))
        return;

    bool yes = false;
    if (everything) {
        yes = Notifier::current().askYesNoDefaultNo(modMain::LoadResText(TextDeleteAllSamples),
                                                    modMain::LoadResText(TextDeleteSamplesTitle));
    } else if (group) {
        yes = Notifier::current().askYesNoDefaultNo(folderQuestion(*tvwLog, key),
                                                    modMain::LoadResText(TextDeleteFolderTitle));
    } else {
        const QTreeWidgetItem* row = lvwLog->Item(key);
        const QString name = row ? row->text(0) : QString();
        yes = Notifier::current().askYesNoDefaultNo(modMain::LoadResText(TextDeleteOneSample, {name}),
                                                    modMain::LoadResText(TextDeleteSampleTitle));
    }
    if (!yes)
        return;

    std::optional<DeletionProgress> progress;
    if (everything || group)
        progress.emplace(this, modMain::LoadResText(everything ? TextDeleteSamplesTitle : TextDeleteFolderTitle));
    const LogDeletion::Breather breathe = [&progress] {
        if (progress)
            progress->breathe();
    };
    QString unopened;
    auto database = openStore(&unopened);
    DeletionResult result;
    if (!database) {
        result.error = unopened;
    } else if (everything) {
        result = LogDeletion::DeleteEverything(*database, modMain::TrendFolder(), breathe);
    } else if (group) {
        const NodeClause clause = MakeNodeWhere(key);
        result = clause.isEmpty() ? DeletionResult{}
                                  : LogDeletion::DeleteGroup(*database, clause, modMain::TrendFolder(), breathe);
        if (clause.isEmpty())
            result.error = QStringLiteral("the node is no longer in the tree");
    } else if (const std::optional<ListRow> shown = NodeList::ShownLog(*lvwLog, key)) {
        result = LogDeletion::DeleteOne(*database, item->logKind, *shown, modMain::TrendFolder());
    } else {
        // The list no longer holds the row the question named.
        result.outcome = DeletionOutcome::Replaced;
    }
    database.reset();
    // The messages below are the operator's to answer.
    progress.reset();
    const QTreeWidgetItem* row = lvwLog->Item(key);
    const QString rowName = row ? row->text(0) : key;
    switch (result.outcome) {
    case DeletionOutcome::Failed:
        // The reason is the engine's or the code's, in English: it goes to
        // the log, the operator reads the table's text in their language.
        qCWarning(lcDataPage) << "Data page: deleting" << key << "failed:" << result.error;
        Notifier::current().inform(unopened.isEmpty()
                                       ? modMain::LoadResText(TextSamplesNotDeleted)
                                       : modMain::LoadResText(TextDatabaseUnopenedNothingDeleted,
                                                              {QDir::toNativeSeparators(modMain::DatabasePath())}),
                                   modMain::LoadResText(TextDeleteSamplesTitle), NoticeIcon::Error);
        break;
    case DeletionOutcome::Replaced:
        qCWarning(lcDataPage) << "Data page: the list's row" << key << "no longer names the log it showed";
        Notifier::current().inform(modMain::LoadResText(TextListedLogChanged, {rowName}),
                                   modMain::LoadResText(TextDeleteSampleTitle), NoticeIcon::Warning);
        break;
    case DeletionOutcome::Deleted:
        if (!result.filesLeft.isEmpty()) {
            // One file a line: the table's "~c" is a marker of its texts only,
            // never expanded inside an argument.
            Notifier::current().inform(
                modMain::LoadResText(TextSampleFilesNotRemoved, {result.filesLeft.join(QStringLiteral("\r\n"))}),
                modMain::LoadResText(TextDeleteSamplesTitle), NoticeIcon::Warning);
        }
        break;
    }

    // The page shows the stored data as it now is, whatever happened; the
    // list's highlight and the detail grid show the same entry.
    if (result.outcome == DeletionOutcome::Replaced) {
        showStoredDataAnew(*this);
    } else if (everything || group) {
        const QTreeWidgetItem* node = tvwLog->Item(key);
        const int parentIndex =
            node && node->parent() ? LogTreeBuilder::IndexOf(*tvwLog, KeyedTreeWidget::KeyOf(node->parent())) : 0;
        TreeDirty = true;
        BuildLogTree();
        selectAndList(*this, everything ? QString() : LogTreeBuilder::KeyAt(*tvwLog, parentIndex));
    } else if (result.outcome == DeletionOutcome::Deleted) {
        lvwLog->Remove(key);
        // No row stands in the deleted one's place: the detail shows the
        // folder, and nothing is highlighted that it does not show.
        {
            const QSignalBlocker quiet(lvwLog);
            lvwLog->setCurrentItem(nullptr);
            lvwLog->clearSelection();
        }
        CurrentKind = KindNone;
        CurrentSeqNo = 0;
        DetailGrid::FillFolder(vfgLog->model());
        setItemButtons(*this, false);
        ArrangeControls();
        lvwLog->viewport()->update();
    }
}

void frmMain::ShowDataPageOpened()
{
    SwitchPage(PageData);
    tvwLog->expandAll();
    // The first interval trend folder (else any type folder) that lists a
    // log, and that log.
    for (const bool intervalOnly : {true, false}) {
        for (QTreeWidgetItemIterator it(tvwLog); *it && lvwLog->topLevelItemCount() == 0; ++it) {
            const QString key = KeyedTreeWidget::KeyOf(*it);
            const QChar letter = TreeKeys::LetterOf(key);
            if (!TreeKeys::ByFolderLetter(letter) || (intervalOnly && letter != u'I'))
                continue;
            tvwLog->setCurrentItem(*it);
            tvwLog_NodeClick(key);
        }
    }
    if (QTreeWidgetItem* first = lvwLog->topLevelItem(0)) {
        lvwLog->setCurrentItem(first);
        lvwLog_ItemClick(KeyedTreeWidget::KeyOf(first));
    }
}
