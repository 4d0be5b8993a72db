/*
 * Passes what the link sends to the simulator inside SendText, while answers return through the
 * event loop: inject queues each piece and posts one deliverNext, which appends it to the readable
 * bytes and raises DataReceived for ReceivedData to collect.
 */
#include "SimPortControl.h"

#include "Mv4820Simulator.h"
#include "platform/SerialSettings.h"

#include <QMetaObject>

SimPortControl::SimPortControl(Mv4820Simulator* simulator, QObject* parent) : PortControl(parent), simulator_(simulator)
{
    if (simulator_)
        connect(simulator_, &Mv4820Simulator::output, this, &SimPortControl::inject);
}

bool SimPortControl::setPortOpen(bool open)
{
    open_ = open;
    seenLines_ = 0;
    if (!open) {
        inbox_.clear();
        readable_.clear();
    }
    return true;
}

bool SimPortControl::setSettings(const QString& settings)
{
    if (!SerialSettings::parse(settings))
        return false;
    settings_ = settings;
    return true;
}

bool SimPortControl::SendText(const QByteArray& data)
{
    if (!open_)
        return false;
    sent_.append(data);
    if (simulator_)
        simulator_->receive(data);
    return true;
}

QByteArray SimPortControl::ReceivedData()
{
    QByteArray bytes;
    bytes.swap(readable_);
    return bytes;
}

void SimPortControl::PollLines()
{
    if (!open_)
        return;
    // XOR keeps the lines that differ from the last poll. Opening zeroes seenLines_, so with CTS
    // and DSR on the first poll reports both.
    const int changed = lines_ ^ seenLines_;
    seenLines_ = lines_;
    if (changed & LineCts)
        raiseEvent(CtsChanged);
    if (changed & LineDsr)
        raiseEvent(DsrChanged);
}

void SimPortControl::raiseEvent(int eventCode, int errorNumber)
{
    QMetaObject::invokeMethod(
        this,
        [this, eventCode, errorNumber] {
            // Set here rather than at the call, so ErrorNumber() changes together with its event.
            errorNumber_ = errorNumber;
            emit portEvent(eventCode);
        },
        Qt::QueuedConnection);
}

void SimPortControl::inject(const QByteArray& bytes)
{
    if (!open_ || bytes.isEmpty())
        return;
    inbox_.append(bytes);
    QMetaObject::invokeMethod(this, &SimPortControl::deliverNext, Qt::QueuedConnection);
}

void SimPortControl::deliverNext()
{
    // Closing empties the inbox but leaves posted calls in the event loop; these find nothing
    // here.
    if (inbox_.isEmpty() || !open_)
        return;
    readable_ += inbox_.takeFirst();
    emit portEvent(DataReceived);
}
