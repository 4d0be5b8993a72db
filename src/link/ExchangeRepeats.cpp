#include "link/ExchangeRepeats.h"

QString ExchangeRepeats::countText(qint64 repeats)
{
    return QStringLiteral("= the exchange above was repeated %1 more times =").arg(repeats);
}

void ExchangeRepeats::countWholeRepeat()
{
    if (!held_.isEmpty() && held_.size() == last_.size()) {
        ++repeats_;
        held_.clear();
    }
}

void ExchangeRepeats::endRun(const Write& write, const Stamp& stamp)
{
    if (repeats_ > 0)
        write(stamp(countText(repeats_)));
    repeats_ = 0;
    for (const Held& held : std::as_const(held_))
        write(held.stamped);
    held_.clear();
}

void ExchangeRepeats::line(const QString& text, const QString& stamped, bool opensExchange, const Write& write,
                           const Stamp& stamp)
{
    if (opensExchange) {
        // The exchange before ends here: whole and the same, it is counted;
        // cut short, it differs and the run ends.
        countWholeRepeat();
        if (!held_.isEmpty())
            endRun(write, stamp);
        if (!last_.isEmpty() && text == last_.first()) {
            held_.append({text, stamped});
            recording_ = false;
            return;
        }
        endRun(write, stamp);
        write(stamped);
        last_ = QStringList{text};
        recording_ = true;
        return;
    }
    if (!held_.isEmpty()) {
        if (held_.size() < last_.size() && text == last_.at(held_.size())) {
            held_.append({text, stamped});
            return;
        }
        // It reads otherwise from here: the exchange so far and this line
        // are the one the next repeats are held to.
        QStringList exchange = last_.mid(0, held_.size());
        exchange.append(text);
        countWholeRepeat();
        endRun(write, stamp);
        write(stamped);
        last_ = exchange;
        recording_ = true;
        return;
    }
    write(stamped);
    if (recording_)
        last_.append(text);
}

void ExchangeRepeats::flush(const Write& write, const Stamp& stamp)
{
    countWholeRepeat();
    endRun(write, stamp);
    last_.clear();
    recording_ = false;
}
