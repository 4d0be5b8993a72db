/*
 * Owns the serial and the infrared control and sends outgoing bytes to one of them. The choice is
 * worked out anew at each call from the serial flag and the infrared control's availability, so it
 * can change between two frames. The infrared polling runs on a countdown that initialise()
 * resets.
 */
#include "link/LinkPorts.h"

#include "platform/IrdaPortControl.h"
#include "platform/SerialPortControl.h"

#include <QString>

#include <utility>

namespace {

// Port errors, each with the date.
constexpr int TextBreakSignal = 5542;
constexpr int TextFramingError = 5543;
constexpr int TextPortOverrun = 5544;
constexpr int TextReceiveOverflow = 5545;
constexpr int TextParityError = 5546;
constexpr int TextSendOverflow = 5547;
constexpr int TextDeviceControlError = 5548;

} // namespace

LinkPorts::LinkPorts(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared)
    : serial_(std::move(serial))
    , infrared_(std::move(infrared))
{
    // With both nulls replaced here, the other methods use the two pointers without testing them.
    if (!serial_)
        serial_ = std::make_unique<SerialPortControl>();
    if (!infrared_)
        infrared_ = std::make_unique<IrdaPortControl>(QString());
}

LinkPorts::~LinkPorts() = default;

bool LinkPorts::infraredActive() const
{
    return !serialComm_ && infrared_->Available();
}

PortControl* LinkPorts::active() const
{
    return infraredActive() ? infrared_.get() : serial_.get();
}

void LinkPorts::initialise()
{
    serial_->setHandshaking(PortControl::NoHandshaking);
    serial_->setRTSEnable(false);
    serial_->setDTREnable(false);
    serial_->setSettings(QStringLiteral("115200,n,8,1"));

    infrared_->setLinkMode(!infrared_->Available());
    infrared_->setPortOpen(false);
    pollCountdown_ = 5;

    // The stored properties with their defaults.
    serial_->setCommPort(4);
    serial_->setDTREnable(false);
    serial_->setRTSEnable(false);
    // Written after the 115200 settings above, so 9600 is the speed asked for last.
    serial_->setSettings(QStringLiteral("9600,n,8,1"));
}

void LinkPorts::send(const QByteArray& bytes)
{
    if (infraredActive()) {
        // The block length is 0 only while the frame is sent; the former value is put back for the
        // control's other users.
        const int blockLength = infrared_->BlockLength();
        infrared_->setBlockLength(0);
        infrared_->SendText(bytes);
        infrared_->setBlockLength(blockLength);
    } else {
        serial_->SendText(bytes);
    }
}

void LinkPorts::tick()
{
    // From 5, five ticks bring the count to 0 and the sixth polls and reloads it.
    if (pollCountdown_ > 0) {
        --pollCountdown_;
    } else {
        infrared_->Poll();
        pollCountdown_ = 5;
    }
}

void LinkPorts::close()
{
    serial_->setPortOpen(false);
    infrared_->setPortOpen(false);
}

std::optional<LinkPorts::SerialError> LinkPorts::serialError(int eventCode)
{
    switch (eventCode) {
    case PortControl::BreakSignal:
        return SerialError{TextBreakSignal};
    case PortControl::FramingError:
        return SerialError{TextFramingError};
    case PortControl::PortOverrun:
        return SerialError{TextPortOverrun};
    case PortControl::ReceiveOverflow:
        return SerialError{TextReceiveOverflow};
    case PortControl::ParityError:
        return SerialError{TextParityError};
    case PortControl::SendOverflow:
        // The second value marks an error that fails only a running exchange; the cases above
        // leave it false.
        return SerialError{TextSendOverflow, true};
    case PortControl::DeviceControlError:
        return SerialError{TextDeviceControlError, true};
    default:
        return std::nullopt;
    }
}
