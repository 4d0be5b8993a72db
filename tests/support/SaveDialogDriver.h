#pragma once
// Plays the operator in the toolkit's own save dialog, not a script put in
// its place: the next dialog that opens gets a file name typed in and its
// Save pressed. A message box the dialog puts up over that name (its own
// question whether to replace the file) is noted and answered No, and a
// dialog still open after that is cancelled. Each step runs when the event
// loop of the dialog or box turns, never after a delay.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

class SaveDialogDriver {
public:
    // Arm before the call that opens the dialog.
    explicit SaveDialogDriver(QString file) : file_(std::move(file))
    {
        QTimer::singleShot(0, [this] { answerDialog(); });
    }

    bool dialogSeen = false;
    // The texts of the boxes the dialog put up.
    QStringList boxes;

private:
    void answerDialog()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog opens when the call under test gets there; a call
            // that never opens one leaves the driver unused.
            if (++turns_ < MaxTurns)
                QTimer::singleShot(0, [this] { answerDialog(); });
            return;
        }
        dialogSeen = true;
        QTimer::singleShot(0, [this] { answerBox(); });
        dialog->selectFile(file_);
        // Save pressed: the dialog's own accept, with its checks of the name.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        if (dialog->isVisible())
            dialog->reject();
    }

    void answerBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxes << box->text();
        if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->reject();
    }

    static constexpr int MaxTurns = 100;
    QString file_;
    int turns_ = 0;
};
