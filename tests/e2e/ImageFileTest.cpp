// MV4820.DAT is the last proven copy of the instrument's memory, on the
// serial line and over infrared alike: a copy that fails its proof, or whose
// proof the operator cancels, leaves the file byte for byte as it was (the
// local import would otherwise take a shifted copy for the memory), and the
// next proven copy replaces it.
#include "EndToEndFixture.h"

#include "app/frmMain.h"
#include "app/frmUpload.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "link/CopyProofEnd.h"
#include "link/uclHlif.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>

using namespace e2e;

namespace {

// The whole memory block by block, so that the nth block request is block
// n - 1.
const QStringList CompleteCopy{QStringLiteral("Completely Read\tTrue")};

class ImageFileTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    // The image an earlier download left: another instrument's memory.
    void placeFormerImage()
    {
        former_ = MemoryImages::everyLogKind(QByteArray("E2E-4820-00")).image.bytes();
        QFile file(program->file(QStringLiteral("MV4820.DAT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(former_) == former_.size());
    }
    frmMain& connectOnChannel()
    {
        LiveProgram& p = GetParam() ? launchInfrared() : launch();
        EXPECT_TRUE(p.waitConnected(WaitMs)) << p.serialLog().join(QLatin1Char('\n')).toStdString();
        return p.window();
    }
    // MV4820.DAT is the former image byte for byte, and nothing of the copy
    // lies beside it.
    void expectFormerImage() const
    {
        EXPECT_TRUE(program->memoryImageFile() == former_) << "MV4820.DAT is no longer the former image";
        EXPECT_FALSE(QFileInfo::exists(program->file(QStringLiteral("MV4820.DAT.new"))));
    }

    QByteArray former_;
};

std::string channelName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Infrared" : "Serial";
}

frmUpload* shownProgress()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<frmUpload*>(top); progress && progress->IsOpen())
            return progress;
    }
    return nullptr;
}

} // namespace

// The request for block 0x300 is answered first with block 0x2FF's bytes, its
// own block 0.3 s later, until the answer to 0x302 is lost: the copy holds
// 0x300's bytes at 0x301 and sees no fault. Its proof finds 0x301 unlike the
// memory: nothing is stored, and MV4820.DAT stays the former image. A clean
// download afterwards is proven and replaces it with the memory.
TEST_P(ImageFileTest, ACopyThatFailsItsProofLeavesTheFormerImageByteForByte)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    const QByteArray memory = composed.image.bytes();
    serve(memory,
          {QStringLiteral("--in-order"), QStringLiteral("--fault"),
           QStringLiteral("EP,R:otherfirst:%1:3").arg(0x300 + 1), QStringLiteral("--fault"),
           QStringLiteral("EP,R:drop:%1").arg(0x302 + 1)});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(CompleteCopy));
    placeFormerImage();
    ASSERT_FALSE(HasFatalFailure());
    frmMain& w = connectOnChannel();

    LiveProgram::click(w.cmdDown[0]);

    EXPECT_NE(w.uclHL6130().CopiedImage().mid(0x301 * 512, 512), memory.mid(0x301 * 512, 512))
        << "the copy was shifted";
    const QString differs =
        modMain::LoadResText(CopyProofEnd::textsOf(CopyProofEnd::Kind::Differs).box, {QStringLiteral("0301")})
        + QStringLiteral("\r\n");
    const QList<LogBoxLine> box = program->logBox();
    EXPECT_TRUE(std::any_of(box.begin(), box.end(), [&](const LogBoxLine& line) {
        return line.text == differs && line.colour == LogBoxColor::Failure;
    })) << "the proof found the shifted block";
    EXPECT_EQ(program->rows(QStringLiteral("Log_Head")), 0);
    expectFormerImage();

    // The line clean again: proven, and only then the image.
    LiveProgram::click(w.cmdDown[0]);
    expectStored(composed);
    EXPECT_TRUE(program->memoryImageFile() == memory);
    EXPECT_FALSE(QFileInfo::exists(program->file(QStringLiteral("MV4820.DAT.new"))));
}

// The operator's Cancel while the copy is read again: nothing is stored, and
// MV4820.DAT stays the former image, although this copy was right.
TEST_P(ImageFileTest, ACancelDuringTheProofLeavesTheFormerImage)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->writeSettings(CompleteCopy));
    placeFormerImage();
    ASSERT_FALSE(HasFatalFailure());
    frmMain& w = connectOnChannel();

    // Cancel as soon as the proof offers it.
    QTimer operatorHand;
    bool pressed = false;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        frmUpload* progress = shownProgress();
        if (pressed || !progress || progress->windowTitle() != res(DownloadTexts::ProgressProof)
            || !progress->cmdUpload->isVisible() || !progress->cmdUpload->isEnabled())
            return;
        pressed = true;
        QTest::mouseClick(progress->cmdUpload, Qt::LeftButton);
    });
    operatorHand.start(1);
    LiveProgram::click(w.cmdDown[0]);
    operatorHand.stop();
    ASSERT_TRUE(pressed) << "the proof ended before Cancel could be pressed";

    EXPECT_TRUE(
        boxHas(program->logBox(), CopyProofEnd::textsOf(CopyProofEnd::Kind::Canceled).box, LogBoxColor::Failure));
    EXPECT_EQ(program->rows(QStringLiteral("Log_Head")), 0);
    expectFormerImage();
}

INSTANTIATE_TEST_SUITE_P(BothChannels, ImageFileTest, ::testing::Bool(), channelName);
