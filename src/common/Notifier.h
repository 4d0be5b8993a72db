#pragma once
// How the core tells the operator something or asks a Yes/No question without
// knowing about windows. The UI installs a message-box notifier at start-up;
// tests install a scripted one. Until then the default logs the text and
// answers No, so nothing destructive happens unattended.
#include <QString>
#include <QStringList>

enum class NoticeIcon { Information, Error, Question, Warning };

class Notifier {
public:
    virtual ~Notifier();
    virtual void inform(const QString& text, const QString& title, NoticeIcon icon) = 0;
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // The same question where Yes erases data or switches the instrument
    // off: No is the default answer, so a stray Enter changes nothing.
    virtual bool askYesNoDefaultNo(const QString& text, const QString& title) { return askYesNo(text, title); }
    // The same question under another icon than the question mark (the
    // deletion of a history row is asked under the information icon).
    virtual bool askYesNoDefaultNoWithIcon(const QString& text, const QString& title, NoticeIcon /*icon*/)
    {
        return askYesNoDefaultNo(text, title);
    }

    // A question of more answers than Yes and No, each a button's caption in
    // the order given; answers the index of the one chosen. `defaultAnswer`
    // is what Enter gives, and closing the box gives `defaultAnswer` too: it
    // must be the answer that changes nothing. By default it is answered so.
    virtual int askChoice(const QString& text, const QString& title, const QStringList& answers, int defaultAnswer);

    static Notifier& current();
    // Does not take ownership; nullptr restores the default.
    static void install(Notifier* notifier);
};
