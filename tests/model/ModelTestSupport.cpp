#include "ModelTestSupport.h"

#include <cstring>

LogCapture* LogCapture::active_ = nullptr;

LogCapture::LogCapture(const char* category) : category_(category)
{
    active_ = this;
    previous_ = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
    active_ = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (active_ && context.category && std::strcmp(context.category, active_->category_) == 0)
        active_->messages_ << message;
}

std::vector<bool> flagSnapshot(const clsInstrument& model)
{
    std::vector<bool> flags;
    for (const InstrumentMembers::FlagInfo& info : InstrumentMembers::allFlags())
        for (int n = 0; n <= InstrumentMembers::lastIndex(info.index); ++n)
            flags.push_back(model.changeFlag(info.id, n));
    return flags;
}
