#pragma once
// Collects the messages of one logging category while it lives, so a test
// can see that a reason went to the program's log and not to the operator.
#include <QLoggingCategory>
#include <QStringList>

#include <cstring>

class LogCapture {
public:
    explicit LogCapture(const char* category) : category_(category)
    {
        active() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const QStringList& messages() const { return messages_; }

private:
    static LogCapture*& active()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* capture = active();
        if (capture && context.category && std::strcmp(context.category, capture->category_) == 0)
            capture->messages_ << message;
    }

    QtMessageHandler previous_ = nullptr;
    const char* category_;
    QStringList messages_;
};
