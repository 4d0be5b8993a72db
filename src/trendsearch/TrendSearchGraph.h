#pragma once
// The graph of the trend search window: gas 0 of its alarm trend as one
// series, the "Alarm" label at the alarm moment, the titles and the zoom
// factors offered for the trend's length. Filled into the graph control's
// own model; what the window's switches need comes back in the result.
#include <QString>
#include <QStringList>

#include <cstdint>

class clsAlarm;
class uclZetGraph;

namespace TrendSearchGraph {

// Series index past the last series: the graph's common per-sample labels.
constexpr int CommonLabels = 1000;
// The sample of the alarm moment and the label it carries.
constexpr int AlarmSample = 360;
// Factor of the conversion of an over-range reading from value slot 4.
constexpr double SlotFourFactor = 1000000.0;

struct Switches {
    bool Event = false;
    bool Cursor = false;
};

struct FillResult {
    QString GasCaption;
    bool GasEnabled = false;
    QStringList ZoomEntries;
};

// A value as the table shows it with that many decimals, read back as a
// number; the graph's no-value mark when the text is not a number.
float ShownValue(float value, int decimals);

// The point drawn for one reading of gas 0:
// - at or above the full scale of an enabled gas, the slot-4 reading
//   converted by the gas's ratio when it lies above 0 and within its own full
//   scale and the ratio is above 0, otherwise the full scale;
// - above -101, the reading as shown;
// - otherwise (no data or a status code) no value, a gap in the line.
struct Reading {
    float Value = 0;        // slot 0
    float SlotFour = 0;     // slot 4
    float FullScale = 0;    // of gas 0
    float SlotFourFull = 0; // of slot 4
    int Decimals = 0;
    bool Enabled = false;
    float Ratio = 0;
};
float PointValue(const Reading& reading);
float PointValue(const clsAlarm& record, int sample);

// "1" and the larger factors a trend of this many samples offers.
QStringList ZoomEntries(int sampleCount);

QString TopTitle(const clsAlarm& record);
QString BottomTitle(const clsAlarm& record);

// Rebuilds the graph from the record and draws it.
FillResult Fill(const clsAlarm& record, uclZetGraph& graph, const Switches& switches, std::uint32_t colour);

} // namespace TrendSearchGraph
