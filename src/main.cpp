// The program mv4820: the desktop companion of the MV-4820 gas monitor.
#include "app/MessageBoxNotifier.h"
#include "app/ProgramStart.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignal.h"
#include "app/frmMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    ProgramStart::ChooseLanguage();
    MessageBoxNotifier notifier;
    Notifier::install(&notifier);

    // Declared before the main window so that the lock is released last.
    SingleInstance instance;
    std::unique_ptr<QWidget> mainWindow;
    const auto startMainWindow = [&mainWindow] {
        mainWindow = std::make_unique<frmMain>();
        mainWindow->show();
    };

    // Logout or `kill`: the same clean end as closing the window with Yes.
    TerminationSignal terminate([&mainWindow] {
        if (auto* window = dynamic_cast<frmMain*>(mainWindow.get()); window && window->isVisible())
            window->ShutDown();
        else
            QCoreApplication::quit();
    });
    const int exitCode = ProgramStart::Run(QApplication::arguments().mid(1), instance, startMainWindow);
    mainWindow.reset();
    Notifier::install(nullptr);
    return exitCode;
}
