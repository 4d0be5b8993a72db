// The memory map against the layout the test image builders write: both are
// kept apart on purpose, so an edit of one that the other does not share
// shows here rather than as empty downloads.
#include "common/MemoryMap.h"

#include "support/EventImageBuilder.h"
#include "support/ImageBuilder.h"

#include <gtest/gtest.h>

using namespace modBinaryDump;

TEST(MemoryMap, AreasMatchTheLayoutTheImageBuildersWrite)
{
    struct Case {
        const char* area;
        qint64 mapped;
        qint64 built;
    };
    const Case cases[] = {
        {"image size", ImageSize, ImageBuilder::ImageSize},
        {"power events", PowerEventArea.first, EventImageBuilder::PowerFirstBlock},
        {"power-event record", PowerEventArea.pageSize, EventImageBuilder::BlockSize},
        {"alarm trends", AlarmTrendArea.first, ImageBuilder::AlarmFirstBlock},
        {"alarm-trend record", AlarmTrendArea.pageSize, ImageBuilder::AlarmBlockSize},
        {"snapshots", SnapShotArea.first, ImageBuilder::SnapShotFirstSlot},
        {"interval ring", IntervalArea.first, ImageBuilder::IntervalFirstPage},
        {"interval top page", IntervalTopPage, ImageBuilder::IntervalTopPage},
        {"alarm events", AlarmEventArea.first, EventImageBuilder::AlarmEventFirstBlock},
        {"trouble events", TroubleEventArea.first, EventImageBuilder::TroubleEventFirstBlock},
        {"histories", HistoryArea.first, EventImageBuilder::HistoryFirstBlock},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mapped, c.built) << c.area;
}

TEST(MemoryMap, AreasFollowOneAnotherInsideTheImageOnBlockBounds)
{
    EXPECT_TRUE(MemoryMapIsSound());
    for (std::size_t k = 1; k < ImageAreas.size(); ++k)
        EXPECT_LT(ImageAreas[k - 1].lastBlock(), ImageAreas[k].firstBlock()) << "area " << k;
    EXPECT_EQ(ImageAreas.back().lastBlock(), LastDumpBlock);
    EXPECT_EQ(AlarmTrendRecords, 10);
}
