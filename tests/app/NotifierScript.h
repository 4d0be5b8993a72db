#pragma once
// A notifier for the dialog tests: records every notice and answers
// questions from a script; a hook can run while a notice is "open".
#include "common/MessageCatalog.h"
#include "common/Notifier.h"

#include <QString>

#include <functional>
#include <vector>

namespace dialogtest {

struct Notice {
    QString text;
    QString title;
    NoticeIcon icon;
};

class ScriptedNotifier final : public Notifier {
public:
    ScriptedNotifier() { Notifier::install(this); }
    ~ScriptedNotifier() override { Notifier::install(nullptr); }

    void inform(const QString& text, const QString& title, NoticeIcon icon) override
    {
        notices.push_back({text, title, icon});
        if (whileOpen)
            whileOpen();
    }
    bool askYesNo(const QString& text, const QString& title) override
    {
        notices.push_back({text, title, NoticeIcon::Question});
        return answer;
    }

    std::vector<Notice> notices;
    std::function<void()> whileOpen;
    bool answer = false;
};

// Keeps the language of the texts for one test and restores it afterwards.
class LanguageScope {
public:
    explicit LanguageScope(MessageCatalog::Language language) : previous_(MessageCatalog::language())
    {
        MessageCatalog::setLanguage(language);
    }
    ~LanguageScope() { MessageCatalog::setLanguage(previous_); }

private:
    MessageCatalog::Language previous_;
};

} // namespace dialogtest
