#pragma once
// The serial log's fold of repeated exchanges: an exchange (a request the
// link sent and the lines after it, up to the next request) whose lines read
// exactly as the one before it is held back and counted, not written. A
// clear checked without a wait asks thousands of times a minute and hears the
// same "busy" each time; written whole, that filled a hundred megabytes in
// five minutes. When the run of repeats ends (a line that differs, a line
// from outside any exchange, the log closing), the count is written, then
// whatever of the differing exchange was held, in the order it came: nothing
// is lost and nothing moves.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ExchangeRepeats {
public:
    // Writes one line as it stands.
    using Write = std::function<void(const QString& line)>;
    // Stamps a text written now (the count line).
    using Stamp = std::function<QString(const QString& text)>;

    // One line of the log: `text` as written, `stamped` with its time of
    // day; `opensExchange` for the line of a request the link sent.
    void line(const QString& text, const QString& stamped, bool opensExchange, const Write& write, const Stamp& stamp);
    // The run ends here (a line not of the link's exchanges, the log
    // closing, the program stopping): the count and the lines held.
    void flush(const Write& write, const Stamp& stamp);

    // The count line of `repeats` exchanges held back.
    static QString countText(qint64 repeats);

private:
    struct Held {
        QString text;
        QString stamped;
    };
    // Writes the count of the run (if any) and the lines held, in order.
    void endRun(const Write& write, const Stamp& stamp);
    // A held exchange that is whole is one more repeat.
    void countWholeRepeat();

    // The lines of the last exchange written (the one repeats are held to).
    QStringList last_;
    // The exchange being written: its lines go on into last_.
    bool recording_ = false;
    // The lines of the exchange in progress, as long as they read as last_.
    QList<Held> held_;
    qint64 repeats_ = 0;
};
