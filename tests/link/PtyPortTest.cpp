// The real port controls over pseudo-terminals: the serial control against
// the mv4820-sim program, the infrared control against the simulator served
// in-process on a pseudo-terminal.
#include "support/ConnectedLink.h"
#include "support/PseudoTerminal.h"
#include "support/PtyLineTest.h"

#include "PtyEndpoint.h"
#include "SimLine.h"
#include "platform/IrdaPortControl.h"
#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"
#include "platform/UsbPortFinder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// Generous: these runs wait on a real clock and another process.
constexpr int kWaitMs = 20000;

class PtyPortTest : public PtyLineTest {};

TEST_F(PtyPortTest, SerialControlTalksToTheSimulatorProgram)
{
    QProcess simulator;
    simulator.start(QStringLiteral(MV4820_SIM_EXE),
                    {QStringLiteral("--stdin-watch"), QStringLiteral("--serial"), QStringLiteral("PTY-0001")});
    ASSERT_TRUE(simulator.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.canReadLine(); }, kWaitMs));
    const QString device = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));

    uclHlif link(std::make_unique<SerialPortControl>(), nullptr, std::make_unique<QTimerTickSource>());
    QSignalSpy connected(&link, &uclHlif::OnConnect);
    QSignalSpy disconnected(&link, &uclHlif::OnDisconnect);
    link.setInstrument(&model);
    link.setTimeout(3);
    link.setRetry(3);
    // As the main window sets up the USB converter: a pseudo-terminal refuses
    // the lines and has none to read, and the link still connects.
    // The port by its number, as the converter lookup hands it to the window.
    const auto port = UsbPortNames::portForDevicePath(device);
    ASSERT_TRUE(port);
    link.setSerialComm(true);
    link.setCommPort(*port);
    EXPECT_EQ(link.CommPort(), *port);
    EXPECT_EQ(link.PortName(), device);
    link.setRTSEnable(true);
    link.setDTREnable(true);
    link.setHandshaking(PortControl::RtsCts);
    link.setSettings(QStringLiteral("921600,n,8,1"));
    link.setPortOpen(true);
    ASSERT_TRUE(link.PortOpen());

    ASSERT_TRUE(QTest::qWaitFor([&] { return link.Connected() && link.Status() == uclHlif::StatusSuccess; }, kWaitMs));
    EXPECT_EQ(connected.count(), 1);

    EXPECT_TRUE(link.Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.RomNumber(), 482010);
    EXPECT_TRUE(link.Exchange("IN,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.SerialNo(), QStringLiteral("PTY-0001"));
    EXPECT_TRUE(link.Exchange("HC,W,150623143005", uclHlif::StatusWrite));

    // The instrument side goes away: the line is lost.
    simulator.kill();
    simulator.waitForFinished(kWaitMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return disconnected.count() > 0; }, kWaitMs));
    EXPECT_EQ(link.LinkState(), uclHlif::StateNone);
    EXPECT_FALSE(link.PortOpen());
}

TEST_F(PtyPortTest, ThrottledLineCarriesEveryByteAndLosesTheLineOnCue)
{
    // Commands and answers both held back to the line's rate; what arrives
    // must be complete and in order, and a lost-line cue still fires on the
    // command it names.
    Mv4820Simulator sim;
    QByteArray image(Mv4820Simulator::ImageSize, char(0xFF));
    for (int i = 0; i < 3 * 512; ++i)
        image[i] = char(i % 253);
    sim.setImage(image);
    SimLine line(&sim);
    line.setBaud(921600);
    line.setLostLines({{"XZ,R", 1}});
    QSignalSpy lost(&line, &SimLine::lineLost);
    ASSERT_TRUE(line.open()) << line.errorString().toStdString();

    uclHlif link(std::make_unique<SerialPortControl>(), nullptr, std::make_unique<QTimerTickSource>());
    link.setInstrument(&model);
    link.setTimeout(3);
    link.setRetry(3);
    link.setSerialComm(true);
    link.setPortName(line.slavePath());
    link.setSettings(QStringLiteral("921600,n,8,1"));
    link.setPortOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.Connected() && link.Status() == uclHlif::StatusSuccess; }, kWaitMs));

    EXPECT_TRUE(link.Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.RomNumber(), 482010);
    const QString dumpPath = folder.file(QStringLiteral("MV4820.DAT"));
    ASSERT_TRUE(link.GetBinDump(dumpPath, 0, 2));
    EXPECT_EQ(link.CopiedImage().left(3 * 512), image.left(3 * 512));
    EXPECT_EQ(sim.countReceived("EP,R"), 3);

    EXPECT_FALSE(link.Exchange("XZ,R,", uclHlif::StatusRead));
    EXPECT_EQ(link.Status(), uclHlif::StatusFailure);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(line.isOpen());
}

TEST_F(PtyPortTest, InfraredControlRunsItsContractOverAnIrcommTty)
{
    Mv4820Simulator sim;
    QByteArray image(Mv4820Simulator::ImageSize, char(0xFF));
    for (int i = 0; i < 4 * 512; ++i)
        image[i] = char(i % 251);
    sim.setImage(image);
    PtyEndpoint pty(&sim);
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();

    EXPECT_FALSE(IrdaPortControl(QString()).Available());
    EXPECT_FALSE(IrdaPortControl(folder.file(QStringLiteral("missing"))).Available());
    auto infrared = std::make_unique<IrdaPortControl>(pty.slavePath());
    IrdaPortControl* ir = infrared.get();
    ASSERT_TRUE(ir->Available());

    uclHlif link(std::make_unique<SerialPortControl>(), std::move(infrared), std::make_unique<QTimerTickSource>());
    QSignalSpy errors(&link, &uclHlif::IrDAError);
    QSignalSpy idle(&link, &uclHlif::StsIdle);
    link.setInstrument(&model);
    link.setTimeout(3);
    link.setRetry(3);
    EXPECT_FALSE(ir->LinkMode());
    link.setSerialComm(false); // the infrared channel, as it is available
    link.setPortOpen(true);
    ASSERT_TRUE(ir->PortOpen());

    // Poll finds the other side, the connect event starts probing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.Connected() && link.Status() == uclHlif::StatusSuccess; }, kWaitMs));
    EXPECT_TRUE(QFile(folder.file(QStringLiteral("SerialLog.log"))).exists());
    EXPECT_TRUE(link.Exchange("VP,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.RomNumber(), 482010);
    EXPECT_GT(idle.count(), 0);

    // Dump mode: the control collects each block and hands it over; the link
    // writes it into the image.
    const QString dumpPath = folder.file(QStringLiteral("MV4820.DAT"));
    link.setBinDumpPath(dumpPath);
    {
        QFile blank(dumpPath);
        ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
        ASSERT_EQ(blank.write(QByteArray(Mv4820Simulator::ImageSize, '\xFF')), Mv4820Simulator::ImageSize);
    }
    EXPECT_TRUE(link.ReadMemoryBlock(2));
    EXPECT_TRUE(link.ReadMemoryBlock(0));
    EXPECT_EQ(ir->BlockLength(), 0);
    EXPECT_TRUE(link.Exchange("VP,R,", uclHlif::StatusRead)); // text again after the dump
    QFile dump(dumpPath);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray written = dump.readAll();
    ASSERT_EQ(written.size(), Mv4820Simulator::ImageSize);
    EXPECT_EQ(written.left(512), image.left(512));
    EXPECT_EQ(written.mid(512, 512), QByteArray(512, char(0xFF)));
    EXPECT_EQ(written.mid(1024, 512), image.mid(1024, 512));

    // The adapter goes away: a socket error.
    pty.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return errors.count() > 0; }, kWaitMs));
    EXPECT_EQ(errors.at(0).at(0).toInt(), IrdaPortControl::ErrorTimedOut);
    EXPECT_EQ(link.Status(), uclHlif::StatusFailure);
}

// The infrared adapter pulled out and plugged in again under the same name:
// the loss is told once (the instrument taken as gone, one socket error), the
// port is looked for and opened again by itself, and the instrument behind it
// is probed and connected anew, as a serial converter plugged in again is.
TEST_F(PtyPortTest, AnInfraredAdapterPluggedInAgainIsOpenedAndProbedAgain)
{
    Mv4820Simulator first;
    first.setSerialNo(QStringLiteral("4820IR0001"));
    auto pty = std::make_unique<PtyEndpoint>(&first);
    ASSERT_TRUE(pty->open()) << pty->errorString().toStdString();
    // The adapter's name, as MV4820_IRCOMM_PORT gives it, stays; the tty it
    // names goes and comes.
    const QString adapter = folder.file(QStringLiteral("ircomm0"));
    ASSERT_TRUE(QFile::link(pty->slavePath(), adapter));
    uclHlif link(std::make_unique<SerialPortControl>(), std::make_unique<IrdaPortControl>(adapter),
                 std::make_unique<QTimerTickSource>());
    QSignalSpy errors(&link, &uclHlif::IrDAError);
    QSignalSpy disconnected(&link, &uclHlif::OnDisconnect);
    link.setInstrument(&model);
    link.setTimeout(3);
    link.setRetry(3);
    link.setSerialComm(false);
    link.setPortOpen(true);
    const auto connectedAs = [&](quint64 number) {
        return link.Connected() && link.Status() == uclHlif::StatusSuccess && link.ConnectionNumber() == number;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedAs(1); }, kWaitMs));

    // Pulled out.
    pty.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.PortOpen() && disconnected.count() > 0; }, kWaitMs));
    EXPECT_EQ(link.LinkState(), uclHlif::StateNone);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), IrdaPortControl::ErrorTimedOut);

    // Plugged in again, another instrument in front of it.
    Mv4820Simulator second;
    second.setSerialNo(QStringLiteral("4820IR0002"));
    PtyEndpoint again(&second);
    ASSERT_TRUE(again.open()) << again.errorString().toStdString();
    ASSERT_TRUE(QFile::remove(adapter));
    ASSERT_TRUE(QFile::link(again.slavePath(), adapter));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedAs(2); }, kWaitMs));
    EXPECT_GE(second.countReceived("RC,R"), 1);
    EXPECT_TRUE(link.Exchange("IN,R,", uclHlif::StatusRead));
    EXPECT_EQ(model.SerialNo().trimmed(), QStringLiteral("4820IR0002"));
    EXPECT_EQ(errors.count(), 1) << "the loss is told once, not at every look for the adapter";
}

// An IrCOMM tty whose remote side the test puts in and out of the beam: a
// pseudo-terminal has no modem lines of its own.
class BeamTty : public IrdaPortControl {
public:
    using IrdaPortControl::IrdaPortControl;
    int lines = PortControl::LineDsr;

protected:
    std::optional<int> remoteLines() override { return lines; }
};

// A device leaving the beam ends the connection as a lost serial line does;
// the device put in front next is a new connection, whichever of CTS, DSR or
// carrier shows it.
TEST_F(PtyPortTest, InfraredRemoteLeavingTheBeamEndsTheConnection)
{
    Mv4820Simulator sim;
    PtyEndpoint pty(&sim);
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    auto infrared = std::make_unique<BeamTty>(pty.slavePath());
    BeamTty* ir = infrared.get();
    uclHlif link(std::make_unique<SerialPortControl>(), std::move(infrared), std::make_unique<QTimerTickSource>());
    QSignalSpy connected(&link, &uclHlif::OnConnect);
    QSignalSpy disconnected(&link, &uclHlif::OnDisconnect);
    link.setInstrument(&model);
    link.setTimeout(3);
    link.setRetry(3);
    link.setSerialComm(false);
    link.setPortOpen(true);
    auto connectedAgain = [&] { return link.Connected() && link.Status() == uclHlif::StatusSuccess; };
    ASSERT_TRUE(QTest::qWaitFor(connectedAgain, kWaitMs));
    ASSERT_EQ(link.ConnectionNumber(), 1u);

    quint64 number = 1;
    for (const int back : {int(PortControl::LineCts), int(PortControl::LineDsr), 0x80}) {
        SCOPED_TRACE(back);
        ir->lines = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return disconnected.count() == connected.count(); }, kWaitMs));
        EXPECT_FALSE(link.Connected());
        EXPECT_EQ(link.LinkState(), uclHlif::StateNone);
        const int asked = sim.countReceived("VP,R");
        EXPECT_FALSE(link.Exchange("VP,R,", uclHlif::StatusRead));
        EXPECT_EQ(sim.countReceived("VP,R"), asked) << "nothing goes out to an empty beam";

        ir->lines = back;
        ASSERT_TRUE(QTest::qWaitFor(connectedAgain, kWaitMs));
        EXPECT_EQ(link.ConnectionNumber(), ++number);
        EXPECT_TRUE(link.Exchange("VP,R,", uclHlif::StatusRead));
    }
}

// The infrared control's own hand-over in dump mode, on a tty whose other
// side the test writes: two answers in one read are two blocks, the second
// still held (and said to be) once the first is taken; a block split over
// reads is one block; a new block length forgets what was collected.
TEST_F(PtyPortTest, InfraredControlHandsOverEachCollectedBlockOnce)
{
    PseudoTerminal adapter;
    ASSERT_TRUE(adapter.isOpen());
    IrdaPortControl ir(adapter.slave());
    ASSERT_TRUE(ir.setPortOpen(true));
    QSignalSpy events(&ir, &PortControl::portEvent);
    auto send = [&](const QByteArray& bytes) {
        return ::write(adapter.master(), bytes.constData(), size_t(bytes.size())) == bytes.size();
    };
    auto block = [](char fill) { return QByteArray(512, fill); };
    auto waitFor = [&](int dataEvents) {
        return QTest::qWaitFor([&] { return events.count() >= dataEvents; }, kWaitMs);
    };
    ir.setBlockLength(512);

    // Two answers in one read.
    ASSERT_TRUE(send(block('a') + block('b')));
    ASSERT_TRUE(waitFor(2));
    EXPECT_TRUE(ir.HasReceivedData());
    EXPECT_TRUE(ir.HasDataToHandOver());
    EXPECT_EQ(ir.TakeCollectedBlock(), block('a'));
    EXPECT_TRUE(ir.HasReceivedData()) << "the second answer is still held";
    EXPECT_TRUE(ir.HasDataToHandOver());
    EXPECT_EQ(ir.TakeCollectedBlock(), block('b'));
    EXPECT_FALSE(ir.HasReceivedData());
    EXPECT_FALSE(ir.HasDataToHandOver());
    EXPECT_TRUE(ir.TakeCollectedBlock().isEmpty());

    // A block split over reads, and a piece of the next one behind it.
    events.clear();
    ASSERT_TRUE(send(block('c').left(300)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ir.HasReceivedData(); }, kWaitMs));
    EXPECT_FALSE(ir.HasDataToHandOver()) << "a block begun is nothing to hand over";
    EXPECT_TRUE(ir.TakeCollectedBlock().isEmpty()) << "no block before all of it is here";
    QTest::qWait(50);
    ASSERT_TRUE(send(block('c').mid(300) + "xyz"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(ir.TakeCollectedBlock(), block('c'));
    EXPECT_TRUE(ir.HasReceivedData()) << "the piece behind the block";
    EXPECT_FALSE(ir.HasDataToHandOver());
    EXPECT_EQ(ir.ReceivedData(), QByteArray("xyz"));
    EXPECT_FALSE(ir.HasReceivedData());

    // A new collection forgets the old one.
    ASSERT_TRUE(send(block('d').left(100)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ir.HasReceivedData(); }, kWaitMs));
    ir.setBlockLength(512);
    EXPECT_FALSE(ir.HasReceivedData());
    for (const QList<QVariant>& event : std::as_const(events))
        EXPECT_EQ(event.at(0).toInt(), int(PortControl::DataReceived));
}

// The owner may take a block the moment it is collected, before the notice
// of it has run (the link does, so that its next request waits for no pass
// of the event loop): that notice then has nothing to hand over and is not
// sent, and no handler runs for an answer that is not there.
TEST_F(PtyPortTest, ABlockTakenBeforeItsNoticeRanIsNotToldOfAgain)
{
    PseudoTerminal adapter;
    ASSERT_TRUE(adapter.isOpen());
    IrdaPortControl ir(adapter.slave());
    ASSERT_TRUE(ir.setPortOpen(true));
    ir.setBlockLength(512);
    QSignalSpy events(&ir, &PortControl::portEvent);
    const QByteArray block(512, 'e');
    ASSERT_EQ(::write(adapter.master(), block.constData(), size_t(block.size())), block.size());

    // One pass of the event loop at a time, as the link waits: the pass that
    // reads the block's last bytes leaves its notice to a later one.
    QByteArray taken;
    const QDeadlineTimer deadline(kWaitMs);
    while (taken.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (ir.HasDataToHandOver())
            taken = ir.TakeCollectedBlock();
        else
            QThread::msleep(1);
    }
    ASSERT_EQ(taken, block);
    QTest::qWait(100);
    EXPECT_EQ(events.count(), 0);

    // A block nobody took is told of, once.
    ASSERT_EQ(::write(adapter.master(), block.constData(), size_t(block.size())), block.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.count() > 0; }, kWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(ir.TakeCollectedBlock(), block);
}

// An open infrared port stays the link's channel until its control gives it
// up (its adapter gone, told by the line, or closed by the owner): the
// adapter's name is looked at only while the port is closed, not at each of
// the link's questions around every request.
TEST_F(PtyPortTest, AnOpenInfraredPortIsAvailableWhateverItsNameShows)
{
    PseudoTerminal adapter;
    ASSERT_TRUE(adapter.isOpen());
    const QString name = folder.file(QStringLiteral("ircomm0"));
    ASSERT_TRUE(QFile::link(adapter.slave(), name));
    IrdaPortControl ir(name);
    ASSERT_TRUE(ir.Available());
    ASSERT_TRUE(ir.setPortOpen(true));

    ASSERT_TRUE(QFile::remove(name));
    EXPECT_TRUE(ir.Available()) << "open, it is there to be used";
    ir.setPortOpen(false);
    EXPECT_FALSE(ir.Available()) << "closed, its name is looked at again";
    EXPECT_FALSE(ir.setPortOpen(true));
}

TEST(SerialPortControl, PortNumbersNameTheConverterTtys)
{
    EXPECT_EQ(SerialPortControl::deviceForPort(1), QStringLiteral("/dev/ttyUSB0"));
    SerialPortControl serial;
    serial.setCommPort(4);
    EXPECT_EQ(serial.PortName(), QStringLiteral("/dev/ttyUSB3"));
    serial.setPortName(QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(serial.PortName(), QStringLiteral("/dev/ttyACM0"));
    // A device that is not there stays closed; nothing is thrown or shown.
    serial.setPortName(QStringLiteral("/dev/mv4820-no-such-port"));
    EXPECT_FALSE(serial.setPortOpen(true));
    EXPECT_FALSE(serial.PortOpen());
}

TEST_F(PtyPortTest, InfraredControlIsUnavailableWithoutItsVariable)
{
    const QByteArray saved = qgetenv("MV4820_IRCOMM_PORT");
    qunsetenv("MV4820_IRCOMM_PORT");
    std::unique_ptr<IrdaPortControl> none(IrdaPortControl::fromEnvironment());
    EXPECT_FALSE(none->Available());
    EXPECT_FALSE(none->setPortOpen(true));
    qputenv("MV4820_IRCOMM_PORT", "/dev/null"); // a character device, the sort of thing it wants
    std::unique_ptr<IrdaPortControl> named(IrdaPortControl::fromEnvironment());
    EXPECT_TRUE(named->Available());
    if (saved.isNull())
        qunsetenv("MV4820_IRCOMM_PORT");
    else
        qputenv("MV4820_IRCOMM_PORT", saved);
}

} // namespace
