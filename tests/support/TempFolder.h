#pragma once
// A fresh temporary folder per test, removed with its content afterwards.
#include <QString>
#include <QTemporaryDir>

class TempFolder {
public:
    TempFolder() { dir_.setAutoRemove(true); }
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
