// The transport on its own, against a port fed by hand: what it asks of the
// link through its narrow interface (HlifTransport::Client) and what it does
// with the answers. Which frame answers which request, what stray bytes and
// a block's extra bytes mean, and where a block goes are the link's to say;
// the transport must ask, and follow what it is told.
#include "link/HlifTransport.h"
#include "common/Globals.h"
#include "link/LinkFrame.h"
#include "platform/ManualTickSource.h"
#include "support/TempFolder.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace {

// A serial port whose received bytes the test hands over.
class HandFedPort : public PortControl {
public:
    void feed(const QByteArray& bytes)
    {
        pending_ += bytes;
        emit portEvent(DataReceived);
    }
    QList<QByteArray> sent;

    bool Available() const override { return true; }
    bool PortOpen() const override { return open_; }
    bool setPortOpen(bool open) override
    {
        open_ = open;
        return true;
    }
    int CommPort() const override { return 1; }
    void setCommPort(int) override {}
    QString PortName() const override { return {}; }
    void setPortName(const QString&) override {}
    QString Settings() const override { return {}; }
    bool setSettings(const QString&) override { return true; }
    bool DTREnable() const override { return false; }
    void setDTREnable(bool) override {}
    bool RTSEnable() const override { return false; }
    void setRTSEnable(bool) override {}
    int Handshaking() const override { return 0; }
    void setHandshaking(int) override {}
    bool SendText(const QByteArray& data) override
    {
        sent << data;
        return true;
    }
    QByteArray ReceivedData() override { return std::exchange(pending_, {}); }
    bool HasReceivedData() const override { return !pending_.isEmpty(); }
    bool InputMayWait() const override { return false; }
    int LineStatus() const override { return LineCts | LineDsr; }

private:
    bool open_ = false;
    QByteArray pending_;
};

// The link's side, as the test sets it, with what it was asked.
struct FakeLink : HlifTransport::Client {
    bool answers = true;
    bool spoils = false;
    bool probing = false;
    QList<QByteArray> decoded;
    QList<std::pair<qsizetype, bool>> unasked;
    QList<std::pair<qint64, qsizetype>> extra;
    QList<std::pair<qint64, QByteArray>> stored;
    HlifTransport* transport = nullptr;

    bool answersLastRequest(const QByteArray&) const override { return answers; }
    bool takeReply(QByteArray& frame) override
    {
        decoded << frame;
        return true;
    }
    void unaskedBytes(qsizetype count, bool dropped) override { unasked << std::pair(count, dropped); }
    bool extraBytesSpoilBlock(qint64 offset, qsizetype extraBytes) override
    {
        extra << std::pair(offset, extraBytes);
        if (spoils)
            transport->setStatus(HlifTransport::StatusFailure);
        return spoils;
    }
    bool storeBlock(qint64 offset, QByteArrayView block) override
    {
        stored << std::pair(offset, block.toByteArray());
        return true;
    }
    bool connecting() const override { return probing; }
    void clockStep() override {}
    void lineEvent(int) override {}
};

class HlifTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousStart_ = Globals::StartFolder;
        Globals::StartFolder = folder.path();
        auto serial = std::make_unique<HandFedPort>();
        port = serial.get();
        transport =
            std::make_unique<HlifTransport>(std::move(serial), nullptr, std::make_unique<ManualTickSource>(), link);
        link.transport = transport.get();
        transport->Initialise();
        transport->setSerialComm(true);
        port->setPortOpen(true);
    }
    void TearDown() override
    {
        transport.reset();
        Globals::StartFolder = previousStart_;
    }
    static QByteArray frame(const QByteArray& body) { return LinkFrame::build(body, LinkFrame::EOT); }
    QByteArray block(char fill) const { return QByteArray(HlifTransport::BlockBytes, fill); }

    TempFolder folder;
    FakeLink link;
    HandFedPort* port = nullptr;
    std::unique_ptr<HlifTransport> transport;

private:
    QString previousStart_;
};

TEST_F(HlifTransportTest, AFrameIsDecodedOnlyOnceTheLinkSaysItAnswersTheRequest)
{
    transport->request(frame("VP,R,"), HlifTransport::StatusRead);
    link.answers = false;
    port->feed(frame("VP,R,482010"));
    EXPECT_TRUE(link.decoded.isEmpty());
    EXPECT_EQ(transport->Status(), HlifTransport::StatusRead);

    link.answers = true;
    port->feed(frame("VP,R,482010"));
    ASSERT_EQ(link.decoded.size(), 1);
    EXPECT_EQ(link.decoded.constFirst(), frame("VP,R,482010"));
    EXPECT_EQ(transport->Status(), HlifTransport::StatusSuccess);
}

// Bytes dropped whole (no exchange runs) and bytes in front of a frame's
// start are both told, each as what it is; the frame behind them is taken.
TEST_F(HlifTransportTest, BytesNoRequestAskedForAreToldToTheLink)
{
    port->feed("\x01\x02\x03\x04\x05");
    EXPECT_EQ(link.unasked, (QList<std::pair<qsizetype, bool>>{{5, true}}));

    link.unasked.clear();
    transport->request(frame("VP,R,"), HlifTransport::StatusRead);
    port->feed("xyz" + frame("VP,R,482010"));
    EXPECT_EQ(link.unasked, (QList<std::pair<qsizetype, bool>>{{3, false}}));
    EXPECT_EQ(link.decoded, QList<QByteArray>{frame("VP,R,482010")});
}

TEST_F(HlifTransportTest, AWholeBlockGoesToItsSinkElseToTheLinkAtItsPlace)
{
    // The block comes while the read waits for it.
    const auto readWith = [&](const QByteArray& bytes, const std::function<bool(QByteArrayView)>& sink) {
        port->sent.clear();
        QTimer::singleShot(0, [&] { port->feed(bytes); });
        return transport->readBlock(2, sink);
    };
    ASSERT_TRUE(readWith(block('b'), {}));
    EXPECT_EQ(port->sent, QList<QByteArray>{frame("EP,R,0002")});
    ASSERT_EQ(link.stored.size(), 1);
    EXPECT_EQ(link.stored.constFirst(), std::pair(qint64(2 * HlifTransport::BlockBytes), block('b')));
    EXPECT_EQ(transport->wholeBlockAddress(), 2 * HlifTransport::BlockBytes);

    QByteArray sunk;
    ASSERT_TRUE(readWith(block('c'), [&](QByteArrayView bytes) {
        sunk = bytes.toByteArray();
        return true;
    }));
    EXPECT_EQ(sunk, block('c'));
    EXPECT_EQ(link.stored.size(), 1);
}

// Bytes beyond the block: dropped, told, and the link decides whether the
// block still counts.
TEST_F(HlifTransportTest, ExtraBytesBeyondABlockAreTheLinksToJudge)
{
    for (const bool spoils : {false, true}) {
        SCOPED_TRACE(spoils);
        link.spoils = spoils;
        link.extra.clear();
        link.stored.clear();
        QTimer::singleShot(0, [&] { port->feed(block('d') + "more"); });
        EXPECT_EQ(transport->readBlock(3, {}), !spoils);
        EXPECT_EQ(link.extra, (QList<std::pair<qint64, qsizetype>>{{3 * HlifTransport::BlockBytes, 4}}));
        EXPECT_EQ(link.stored.size(), spoils ? 0 : 1);
    }
}

TEST_F(HlifTransportTest, ASendOverflowFailsAnExchangeOnlyWhileTheLinkIsNotProbing)
{
    for (const bool probing : {true, false}) {
        SCOPED_TRACE(probing);
        link.probing = probing;
        transport->request(frame("RC,R,"), HlifTransport::StatusRead);
        emit port->portEvent(PortControl::SendOverflow);
        EXPECT_EQ(transport->Status(), probing ? HlifTransport::StatusRead : HlifTransport::StatusFailure);
    }
}

} // namespace
