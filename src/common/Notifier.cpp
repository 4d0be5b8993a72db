/*
 * Keeps the one notifier in use and a fallback that logs each text and answers at once, without
 * waiting for anybody. current() gives the installed notifier, or the fallback while none is
 * installed.
 */
#include "common/Notifier.h"

#include <QtGlobal>

namespace {

class LoggingNotifier final : public Notifier {
public:
    void inform(const QString& text, const QString& title, NoticeIcon) override
    {
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
    }
    bool askYesNo(const QString& text, const QString& title) override
    {
        qWarning("%s: %s (answered No)", qUtf8Printable(title), qUtf8Printable(text));
        return false;
    }
};

LoggingNotifier& loggingNotifier()
{
    static LoggingNotifier instance;
    return instance;
}

// Not owned: the object must outlive its use here, until another or nullptr is installed.
Notifier* installed = nullptr;

} // namespace

Notifier::~Notifier() = default;

int Notifier::askChoice(const QString& text, const QString& title, const QStringList& answers, int defaultAnswer)
{
    // value() gives an empty caption for an index outside the list.
    qWarning("%s: %s (answered %s)", qUtf8Printable(title), qUtf8Printable(text),
             qUtf8Printable(answers.value(defaultAnswer)));
    return defaultAnswer;
}

Notifier& Notifier::current()
{
    return installed ? *installed : static_cast<Notifier&>(loggingNotifier());
}

void Notifier::install(Notifier* notifier)
{
    installed = notifier;
}
