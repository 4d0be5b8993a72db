// Feeds arbitrary instrument bytes to the link. The first bytes choose the
// running exchange and the size of the pieces; the rest arrives piece by
// piece as data events, and is also handed to the reply parser whole.
#include "common/Globals.h"
#include "link/LinkFrame.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "platform/ManualTickSource.h"
#include "platform/PortControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A port whose received bytes the harness sets; what the link sends is dropped.
class FuzzPort : public PortControl {
public:
    bool Available() const override { return true; }
    bool PortOpen() const override { return open_; }
    bool setPortOpen(bool open) override
    {
        open_ = open;
        return true;
    }
    int CommPort() const override { return 1; }
    void setCommPort(int) override {}
    QString PortName() const override { return QStringLiteral("fuzz"); }
    void setPortName(const QString&) override {}
    QString Settings() const override { return QStringLiteral("9600,n,8,1"); }
    bool setSettings(const QString&) override { return true; }
    bool DTREnable() const override { return false; }
    void setDTREnable(bool) override {}
    bool RTSEnable() const override { return false; }
    void setRTSEnable(bool) override {}
    int Handshaking() const override { return 0; }
    void setHandshaking(int) override {}
    // Succeeds only while the port is open.
    bool SendText(const QByteArray&) override { return open_; }
    QByteArray ReceivedData() override
    {
        // The swap empties the buffer, so each byte is handed over once.
        QByteArray b;
        b.swap(pending_);
        return b;
    }
    int LineStatus() const override { return LineCts | LineDsr; }

    void deliver(const QByteArray& bytes)
    {
        // Appended before the event is raised, so a receiver that reads during the event finds the
        // bytes. Pieces not yet collected stay in front of the new one.
        pending_ += bytes;
        emit portEvent(DataReceived);
    }

private:
    bool open_ = false;
    QByteArray pending_;
};

// One harness serves all inputs, so link state carries over between them. Members are destroyed in
// reverse order: the link goes first, while the model it points to and the application still
// exist.
struct Harness {
    Harness()
    {
        // The application keeps references to argc and argv, so they must outlive this
        // constructor.
        static int argc = 1;
        static char name[] = "fuzz_link_replies";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        Globals::StartFolder = QDir::tempPath() + QStringLiteral("/mv4820-fuzz-link");
        QDir().mkpath(Globals::StartFolder);
        auto owned = std::make_unique<FuzzPort>();
        // Taken before the move; the link then owns the port, and this pointer is valid as long as
        // the link lives.
        port = owned.get();
        link = std::make_unique<uclHlif>(std::move(owned), nullptr, std::make_unique<ManualTickSource>());
        link->setSerialComm(true);
        link->setPortOpen(true);
        link->setInstrument(&model);
        link->setBinDumpPath(Globals::StartFolder + QStringLiteral("/MV4820.DAT"));
    }
    std::unique_ptr<QCoreApplication> app;
    clsInstrument model;
    FuzzPort* port = nullptr;
    std::unique_ptr<uclHlif> link;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    static int runs = 0;
    // Counted before the size check, so inputs too short to use count as well.
    if (++runs % 1000 == 0)
        QFile::remove(Globals::StartFolder + QStringLiteral("/SerialLog.log")); // keep the disk bounded
    if (size < 2)
        return 0;
    static const int statuses[] = {2, 3, 4, 5, 6, 9};
    // One byte makes three choices. With 143 (0x8F), 143 % 6 = 5 picks status 9, 143 / 6 % 4 = 3
    // sets three retries, and the set top bit sends the IH request.
    harness.link->setStatus(statuses[data[0] % 6]);
    harness.link->setRetry(data[0] / 6 % 4);
    harness.link->DataSend(LinkFrame::build(data[0] & 0x80 ? "IH,R,01,2" : "VP,R,", LinkFrame::EOT), true);
    // Between 1 and 64, never 0, or the loop below would not advance: 130 gives 3, and ten bytes
    // then arrive as 3, 3, 3 and 1.
    const int piece = 1 + data[1] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        harness.port->deliver(bytes.mid(at, piece));
    QByteArray whole = bytes;
    harness.link->ParseReply(whole);
    // The link is shared, so a cancel left set by this input would otherwise still hold for the
    // next.
    harness.link->setCancel(false);
    return 0;
}
