// The printer choice dialog: its list, preselection and answers.
#include "print/PrinterList.h"
#include "print/frmSetPrinter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(PrinterDialogTest, ListsEntriesAndPreselects)
{
    frmSetPrinter dialog({"A", "B", "Print to PDF"}, 1);
    EXPECT_EQ(dialog.windowTitle(), "Printer List");
    EXPECT_EQ(dialog.cmbList->count(), 3);
    EXPECT_EQ(dialog.cmbList->currentIndex(), 1);
    EXPECT_FALSE(dialog.cmbList->isEditable());
    EXPECT_EQ(dialog.lblTitle->text(), "Printer");
    // The buddy ties the label to the list, so a screen reader can name it and a shortcut in the
    // label would lead there.
    EXPECT_EQ(dialog.lblTitle->buddy(), dialog.cmbList);
    for (QWidget* w : {static_cast<QWidget*>(dialog.cmbList), static_cast<QWidget*>(dialog.cmdOK),
                       static_cast<QWidget*>(dialog.cmdCan)})
        EXPECT_FALSE(w->accessibleName().isEmpty());
    // The Return key further down depends on this: QDialog passes it to the default button.
    EXPECT_TRUE(dialog.cmdOK->isDefault());

    frmSetPrinter none({"A", "Print to PDF"}, -1);
    EXPECT_EQ(none.cmbList->currentIndex(), -1);
    none.cmdOK->click();
    EXPECT_EQ(none.SelNo(), -1); // OK without a choice prints nothing
}

TEST(PrinterDialogTest, OkAnswersTheChoiceAndEveryOtherCloseAnswersCancel)
{
    frmSetPrinter ok({"A", "B", "Print to PDF"}, 0);
    ok.cmbList->setCurrentIndex(2);
    ok.cmdOK->click();
    EXPECT_EQ(ok.SelNo(), 2);
    EXPECT_EQ(ok.result(), QDialog::Accepted);

    frmSetPrinter enter({"A", "B"}, 1);
    // QDialog clicks its default button on Return only when that button is visible, so the dialog
    // must be shown first.
    enter.show();
    QTest::keyClick(&enter, Qt::Key_Return);
    EXPECT_EQ(enter.SelNo(), 1);

    frmSetPrinter escape({"A", "B"}, 1);
    escape.show();
    // Escape rejects a QDialog. The preselected 1 must not come through as the answer.
    QTest::keyClick(&escape, Qt::Key_Escape);
    EXPECT_EQ(escape.SelNo(), -1);

    // Closing by the frame answers Cancel, whatever was answered before.
    frmSetPrinter frame({"A", "B"}, 1);
    frame.show();
    frame.cmdOK->click();
    ASSERT_EQ(frame.SelNo(), 1);
    // OK has hidden the dialog, and closing a hidden dialog would not reject it, so it is shown
    // again first.
    frame.show();
    frame.close();
    EXPECT_EQ(frame.SelNo(), -1);
}

TEST(PrinterDialogTest, PrinterListEndsWithThePdfEntry)
{
    // Equal names stay separate entries, so an index in the list still fits the installed
    // printers; the PDF entry follows at 3.
    PrinterList::setInstalledForTests(QStringList{"Office", "Lab", "Office"});
    const QStringList entries = PrinterList::entries();
    EXPECT_EQ(entries, (QStringList{"Office", "Lab", "Office", "Print to PDF"}));
    EXPECT_TRUE(PrinterList::isPdfEntry(entries, 3));
    EXPECT_FALSE(PrinterList::isPdfEntry(entries, 0));
    PrinterList::setCurrentPrinterName("Office");
    // Of the two equal names at 0 and 2 the later one is found.
    EXPECT_EQ(PrinterList::indexOfCurrent(entries), 2);
    PrinterList::setCurrentPrinterName("Print to PDF");
    EXPECT_EQ(PrinterList::indexOfCurrent(entries), 3);
    // A machine without a default printer starts with the PDF entry current.
    PrinterList::setInstalledForTests(QStringList{});
    EXPECT_EQ(PrinterList::entries(), QStringList{"Print to PDF"});
    EXPECT_EQ(PrinterList::indexOfCurrent(PrinterList::entries()), 0);
    PrinterList::setCurrentPrinterName("Gone");
    EXPECT_EQ(PrinterList::indexOfCurrent(PrinterList::entries()), -1);
    // The list is shared by the whole test program, so the made-up one is taken away at the end.
    PrinterList::setInstalledForTests(std::nullopt);
}
