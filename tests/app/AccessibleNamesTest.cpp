// Screen readers and UI tests find the main window's controls by name.
#include "frmMainTestSupport.h"

#include "app/DownloadWindowView.h"
#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/LampShape.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Asks through the accessibility interface, as a screen reader does, so a name Qt takes from a
// button's caption or a label's buddy counts too. A widget without an interface gives an empty
// string and so counts as unnamed.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Matches derived classes as well: check boxes and radio buttons pass as QAbstractButton. Plain
// labels and group boxes do not.
bool isControl(QWidget* w)
{
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
        || qobject_cast<QAbstractItemView*>(w) || qobject_cast<LampShape*>(w);
}

} // namespace

class AccessibleNamesTest : public MainWindowTest, public ::testing::WithParamInterface<MessageCatalog::Language> {};

TEST_P(AccessibleNamesTest, EveryControlOfEveryPageHasAName)
{
    MessageCatalog::setLanguage(GetParam());
    frmMain& w = start();
    QStringList unnamed;
    // The search is recursive, so controls nested in pages and frames are reached. Those without
    // an object name are skipped.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        // Viewports and scroll bars belong to their grid.
        if (!isControl(child) || child->parentWidget() == nullptr || child->objectName().isEmpty())
            continue;
        // A name of blanks alone counts as missing. Failures are collected so that one run lists
        // them all.
        if (accessibleName(child).trimmed().isEmpty())
            unnamed << child->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibleNamesTest,
                         ::testing::Values(MessageCatalog::Language::English, MessageCatalog::Language::Japanese));

TEST_F(MainWindowTest, FieldsAreNamedAfterTheirLabelsAndGridsAfterWhatTheyShow)
{
    frmMain& w = start();
    EXPECT_EQ(w.lblStatus[11]->buddy(), w.txtSuffix);
    EXPECT_EQ(w.txtSuffix->accessibleName(), w.lblStatus[11]->text());
    EXPECT_EQ(w.txtOption[0]->accessibleName(), w.lblOption[0]->text());
    EXPECT_EQ(w.vfgHistory->accessibleName(), w.fraMenu41->title());
    // Only the start of the name is fixed; the tree may add to it.
    EXPECT_TRUE(w.tvwLog->accessibleName().startsWith(w.cmdInst[frmMain::PageData]->text()));
}

TEST_F(MainWindowTest, StatusLampsSayTheirStateInWords)
{
    frmMain& w = start();
    DownloadWindowView view(w);
    const QString caption = w.lblStatus[1]->text();
    // Each step changes the state, so a description left from the previous one fails.
    for (auto [kind, word] :
         {std::pair{LampKind::Ok, "on"}, std::pair{LampKind::Error, "error"}, std::pair{LampKind::Off, "off"}}) {
        view.setLamp(1, kind);
        EXPECT_EQ(w.shpStatus[1]->accessibleDescription(), caption + ": " + word);
    }
    // The state goes into the description only; after three changes the name is still the bare
    // caption.
    EXPECT_EQ(w.shpStatus[1]->accessibleName(), caption);
}

TEST(FlexGridModelHeaders, TheFixedRowIsExposedAsColumnHeadings)
{
    FlexGridModel grid;
    // Bars separate the columns, so section 1 is "Use".
    grid.setFormatString(QStringLiteral("Gas|Use|Auto Cal."));
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Use"));
    // Without a fixed row the heading must stop being "Use"; what replaces it is left open.
    grid.setFixedRows(0);
    EXPECT_FALSE(grid.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("Use"));
}
