#include "platform/IrdaPortControl.h"
#include "platform/SerialPortControl.h"

#include <gtest/gtest.h>

// A fresh control reports the default line settings, and a settings text that
// does not parse leaves them as they were; both controls keep their options
// the same way.
TEST(TtyLineOptions, DefaultsAndRejectedSettings)
{
    SerialPortControl serial;
    IrdaPortControl irda{QString()};
    for (PortControl* port : {static_cast<PortControl*>(&serial), static_cast<PortControl*>(&irda)}) {
        EXPECT_EQ(port->Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_EQ(port->Handshaking(), PortControl::NoHandshaking);
        EXPECT_FALSE(port->setSettings(QStringLiteral("fast")));
        EXPECT_EQ(port->Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_TRUE(port->setSettings(QStringLiteral("921600,n,8,1")));
        EXPECT_EQ(port->Settings(), QStringLiteral("921600,n,8,1"));
        port->setRTSEnable(true);
        port->setHandshaking(PortControl::RtsCts);
        EXPECT_TRUE(port->RTSEnable());
        EXPECT_EQ(port->Handshaking(), PortControl::RtsCts);
    }
}
