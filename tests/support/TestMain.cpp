// Test entry point shared by every test program: widgets run on Qt's offscreen
// platform so the suite needs no display.
#include "app/DefaultFaces.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // The offscreen platform's own screen (800 x 800) is smaller than any the
    // program is meant for, and the main window's layout takes a smaller font
    // on a smaller screen: the windows are tested on the 1280 x 1024 screen
    // the layouts were made for, with a 1366 x 768 and a 1280 x 800 one
    // beside it.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MV4820_FIXTURES "/offscreen-screens.json");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/mv4820-test-runtime";
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    QApplication app(argc, argv);
    // The faces the program itself draws with, so measured layouts match it.
    DefaultFaces::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
