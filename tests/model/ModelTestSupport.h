#pragma once
// Helpers shared by the instrument model tests.
#include "model/clsInstrument.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// Collects the warnings of one logging category while it lives.
class LogCapture {
public:
    explicit LogCapture(const char* category);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QStringList& messages() const { return messages_; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler previous_ = nullptr;
    const char* category_;
    QStringList messages_;
    static LogCapture* active_;
};

// Every readable flag entry of a model, in table order, for "nothing else
// changed" checks.
std::vector<bool> flagSnapshot(const clsInstrument& model);

inline QString dashes(int n)
{
    return QString(n, QLatin1Char('-'));
}
