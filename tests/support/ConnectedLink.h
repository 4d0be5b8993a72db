#pragma once
// Shared set-up of the tests that drive the real link: a temporary start
// folder for the serial log and a link wired to the in-process simulator
// (LinkTest), and that link connected (ConnectedLinkTest). For the test
// programs that link the simulator library.
#include "SimulatedLink.h"
#include "common/Globals.h"
#include "link/LinkFrame.h"
#include "model/clsInstrument.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousStart_ = Globals::StartFolder;
        Globals::StartFolder = folder.path();
        sl = std::make_unique<SimulatedLink>();
        link().setInstrument(&model);
    }
    void TearDown() override
    {
        sl.reset();
        Globals::StartFolder = previousStart_;
    }

    uclHlif& link() { return sl->link(); }
    Mv4820Simulator& sim() { return sl->sim(); }
    SimPortControl& port() { return sl->port(); }

    QString serialLog() const
    {
        QFile file(folder.file(QStringLiteral("SerialLog.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // A reply from the instrument as the link will receive it.
    static QByteArray reply(const QByteArray& body, char terminator = LinkFrame::EOT)
    {
        return LinkFrame::build(body, terminator);
    }
    // A command sent and left waiting, so that a test can feed the answer.
    void sendUnanswered(const QByteArray& body, int statusCode)
    {
        sim().addFault({body.left(4), Mv4820Simulator::FaultKind::NoAnswer, 1, 0});
        link().setStatus(statusCode);
        link().DataSend(reply(body), true);
        sl->settle();
    }

    TempFolder folder;
    clsInstrument model;
    std::unique_ptr<SimulatedLink> sl;

private:
    QString previousStart_;
};

// The link connected to the simulator, with the time-out (in ticks) and the
// retries a test wants, and what the connection sent forgotten.
class ConnectedLinkTest : public LinkTest {
protected:
    explicit ConnectedLinkTest(int timeout = 1, int retry = 1) : timeout_(timeout), retry_(retry) {}

    void SetUp() override
    {
        LinkTest::SetUp();
        if (HasFatalFailure())
            return;
        link().setTimeout(timeout_);
        link().setRetry(retry_);
        ASSERT_TRUE(sl->connect());
        sim().clearHistory();
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    int timeout_;
    int retry_;
};

// The connected link after reading the instrument's settings into the model,
// its change flags cleared: the start of every upload.
class SettingsReadLinkTest : public ConnectedLinkTest {
protected:
    SettingsReadLinkTest() : ConnectedLinkTest(1, 2) {}

    void SetUp() override
    {
        ConnectedLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(link().GetInstrument(&model));
        model.ClearChangeFlags();
        sim().clearHistory();
    }
};
