// How far a memory copy is, as its progress tells it: each block read names
// itself as the copy always did ("Get FLASH Image 00BA"), and under it the
// share of the copy behind it, which only grows, in either language.
#include "support/ConnectedLink.h"

#include "common/MessageCatalog.h"
#include "support/NumberedMemory.h"

#include <QRegularExpression>

#include <functional>

namespace {

class MemoryCopyProgressTest : public ConnectedLinkTest {
protected:
    QString image = folder.file(QStringLiteral("MV4820.DAT"));
};

struct Shown {
    QString block; // the first line, as the copy names its block
    int percent = -1;
};

// The progress of one copy: every text that names a block, split in its two
// lines (the second's number taken as the percent).
QList<Shown> blockProgress(const QStringList& texts)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)"));
    QList<Shown> shown;
    for (const QString& text : texts) {
        if (!text.startsWith(QStringLiteral("Get FLASH Image ")))
            continue;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        Shown one{lines.first()};
        if (lines.size() == 2) {
            const QRegularExpressionMatch found = number.match(lines.at(1));
            if (found.hasMatch())
                one.percent = found.captured(1).toInt();
        }
        shown.append(one);
    }
    return shown;
}

QStringList requestedBlocks(const Mv4820Simulator& sim)
{
    QStringList blocks;
    for (const QByteArray& body : sim.receivedBodies()) {
        if (body.startsWith("EP,R,"))
            blocks.append(QStringLiteral("Get FLASH Image ") + QString::fromLatin1(body.mid(5)));
    }
    return blocks;
}

} // namespace

TEST_F(MemoryCopyProgressTest, EachBlockNamesItselfAndHowFarTheCopyIs)
{
    const struct {
        const char* name;
        QByteArray memory;
        bool fast;
        int firstPercent;
        int lastPercent; // -1: not checked
    } cases[] = {
        {"the whole memory", numberedMemory(), false, 0, 100},
        // Probes, then three blocks of each range: 0x3C2 is the last read.
        {"a fast copy of an empty memory", QByteArray(Mv4820Simulator::ImageSize, char(0xFF)), true, 0, 94},
        // Each bottom-filled area's last block is read before the rest of it.
        {"a fast copy of a full memory", numberedMemory(), true, 0, -1},
    };
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (language == MessageCatalog::Language::Japanese ? ", ja" : ", en"));
            sim().setImage(c.memory);
            sim().clearHistory();
            QStringList texts;
            const auto told = QObject::connect(&link(), &uclHlif::DumpMessage, &link(),
                                               [&texts](const QString& text) { texts.append(text); });
            link().BeginMemoryCopy();
            ASSERT_TRUE(c.fast ? link().GetFastBinDump(image) : link().GetBinDump(image, 0, 1023));
            QObject::disconnect(told);

            const QList<Shown> shown = blockProgress(texts);
            const QStringList requested = requestedBlocks(sim());
            ASSERT_EQ(shown.size(), requested.size()) << "one progress text per block";
            int before = 0;
            for (qsizetype n = 0; n < shown.size(); ++n) {
                SCOPED_TRACE(requested.at(n).toStdString());
                EXPECT_EQ(shown.at(n).block, requested.at(n)) << "the block named as the copy always named it";
                ASSERT_GE(shown.at(n).percent, before) << "how far it is only grows";
                ASSERT_LE(shown.at(n).percent, 100);
                before = shown.at(n).percent;
            }
            EXPECT_EQ(shown.first().percent, c.firstPercent);
            if (c.lastPercent >= 0) {
                EXPECT_EQ(shown.last().percent, c.lastPercent);
            }
            if (!c.fast) {
                EXPECT_EQ(shown.at(0xBA).percent, 18) << "block 0x0BA of 1024";
            }
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}
