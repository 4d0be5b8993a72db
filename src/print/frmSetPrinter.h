#pragma once
// The printer choice of a print job: a list of the printers (and the PDF
// entry) with OK and Cancel. SelNo answers the chosen index in
// PrinterList::entries(), or -1 for no printing.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

class frmSetPrinter : public QDialog {
    Q_OBJECT
public:
    explicit frmSetPrinter(const QStringList& entries, int preselected, QWidget* parent = nullptr);

    int SelNo() const { return selNo_; }

    QLabel* lblTitle = nullptr;
    QComboBox* cmbList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCan = nullptr;

    void cmdOK_Click();
    void cmdCan_Click();

protected:
    // Closing by the frame, Alt+F4 or Esc answers as Cancel does.
    void reject() override;

private:
    int selNo_ = -1;
};
