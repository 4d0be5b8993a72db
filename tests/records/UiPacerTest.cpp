// The walks let the windows breathe by the clock, not after every item.
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "records/UiPacer.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"
#include "records/trend/clsSnapShots.h"

#include <gtest/gtest.h>

// The wait starts anew at each pump instead of following a fixed 50 ms grid. With 30 ms per item
// the pumps come after 60, 120, 180, 240 and 300 ms, which makes 5 and not 300 / 50 = 6.
TEST(UiPacer, PumpsOncePerIntervalWhateverTheNumberOfItems)
{
    const struct {
        qint64 msPerItem;
        int items;
        int pumps;
    } cases[] = {
        {0, 100000, 0}, // a fast walk never stops for the windows
        {1, 1000, 20},  {30, 10, 5},
        {50, 10, 10},   {400, 3, 3}, // a slow item still pumps once, not once per interval missed
    };
    for (const auto& c : cases) {
        qint64 now = 1000;
        int pumps = 0;
        {
            // Holds references to the clock and the counter, so both are declared outside the
            // block that ends its life.
            UiPacer::Override pacer([&pumps] { ++pumps; }, [&now] { return now; });
            for (int i = 0; i < c.items; ++i) {
                now += c.msPerItem;
                UiPacer::breathe();
            }
        }
        EXPECT_EQ(pumps, c.pumps) << c.msPerItem << " ms per item";
    }
}

// The pump calls breathe() again while the clock stands at 60. That inner call must find the pump
// already noted, so the time has to be taken before the pump runs, not after. The depth limit
// keeps a failure at a wrong count instead of endless recursion.
TEST(UiPacer, EventsThatWalkAgainDoNotPumpAgainAtOnce)
{
    qint64 now = 0;
    int pumps = 0;
    int depth = 0;
    UiPacer::Override pacer(
        [&] {
            ++pumps;
            ++depth;
            if (depth < 3)
                UiPacer::breathe();
            --depth;
        },
        [&now] { return now; });
    now = 60;
    UiPacer::breathe();
    EXPECT_EQ(pumps, 1);
}

TEST(UiPacer, EveryAreaWalkBreathes)
{
    TrendDataRoot root;
    const DenseImage dense = DenseImage::build();
    const ImageBuffer image = dense.image.image();
    // Each look at the clock moves it on by msPerRead. At 0 no time passes and no pump is due; at
    // IntervalMs a pump is due at each look, so the count shows how often the walk breathes.
    const auto pumpsDuring = [&image](auto& collection, qint64 msPerRead) {
        qint64 now = 0;
        int pumps = 0;
        UiPacer::Override pacer([&pumps] { ++pumps; }, [&now, msPerRead] { return now += msPerRead; });
        collection.ReadBinaryLog(image);
        return pumps;
    };
    for (const qint64 ms : {qint64(0), UiPacer::IntervalMs}) {
        SCOPED_TRACE(ms);
        clsIntervals intervals;
        clsAlarms alarms;
        clsSnapShots snapShots;
        const int intervalPumps = pumpsDuring(intervals, ms);
        const int alarmPumps = pumpsDuring(alarms, ms);
        const int snapShotPumps = pumpsDuring(snapShots, ms);
        if (ms == 0) {
            EXPECT_EQ(intervalPumps + alarmPumps + snapShotPumps, 0);
        } else {
            // At least after every data item, alarm row and snapshot slot.
            EXPECT_GE(intervalPumps, dense.intervalSamples / 20);
            EXPECT_GE(alarmPumps, dense.alarmTrends * 720);
            EXPECT_GE(snapShotPumps, dense.snapShots);
        }
        // Checked for both speeds: pumping during a walk must not change how many logs it finds.
        EXPECT_EQ(intervals.Count() + alarms.Count() + snapShots.Count(), dense.logs());
    }
}
