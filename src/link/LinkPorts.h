#pragma once
// The instrument link's two ports: the serial control and the infrared
// control (an IrCOMM tty, or unavailable), which of them is the active
// channel, the settings they start with, and what each of the serial
// control's error events means. Frames leave on the active channel only.
#include "platform/PortControl.h"

#include <QByteArray>

#include <memory>
#include <optional>

class LinkPorts {
public:
    // Null controls stand for the serial control and an unavailable infrared
    // control.
    LinkPorts(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared);
    ~LinkPorts();
    LinkPorts(const LinkPorts&) = delete;
    LinkPorts& operator=(const LinkPorts&) = delete;

    PortControl* serial() const { return serial_.get(); }
    PortControl* infrared() const { return infrared_.get(); }
    // The serial channel is chosen; else the infrared one, while its
    // control is available.
    bool serialComm() const { return serialComm_; }
    void setSerialComm(bool serial) { serialComm_ = serial; }
    bool infraredActive() const;
    PortControl* active() const;

    // The settings the link starts with: the serial control on its stored
    // defaults, the infrared control closed.
    void initialise();
    // A frame's bytes on the active channel.
    void send(const QByteArray& bytes);
    // A tick of the link clock: the infrared control looks for a device in
    // the beam every sixth tick.
    void tick();
    // Both ports closed.
    void close();

    // A serial error event: the serial log's text of it (each with the date),
    // and whether it ends only an exchange running (idle, it ends nothing).
    struct SerialError {
        int textId = 0;
        bool failsOnlyAnExchange = false;
    };
    // Nothing for an event that is no error.
    static std::optional<SerialError> serialError(int eventCode);

private:
    std::unique_ptr<PortControl> serial_;
    std::unique_ptr<PortControl> infrared_;
    bool serialComm_ = false;
    int pollCountdown_ = 5;
};
