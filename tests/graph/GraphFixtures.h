#pragma once
// Small builders shared by the graph tests.
#include "graph/ZetGraphModel.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace GraphFixtures {

constexpr double Day0 = 45000.0; // some day in 2023
constexpr double OneSecond = 1.0 / 86400.0;

// X entries one per `step` seconds from Day0.
inline void fillTimeAxis(ZetGraph::ZetGraphModel& model, int count, int step = 60)
{
    for (int i = 0; i < count; ++i)
        model.setValueX(i, Day0 + i * step * OneSecond);
    model.setSampleCount(count);
}

// Adds `count` series named "S<i>" with format "##0.0" (five characters).
inline void addSeries(ZetGraph::ZetGraphModel& model, int count, float fullScale = 10.0f)
{
    for (int s = 0; s < count; ++s)
        model.addSample(QStringLiteral("S%1").arg(s), 0x000080u + static_cast<unsigned>(s), QStringLiteral("##0.0"),
                        fullScale);
}

inline void setSamples(ZetGraph::ZetGraphModel& model, int s, std::initializer_list<float> values)
{
    int i = 0;
    for (float v : values)
        model.setValueY(s, i++, v);
}

} // namespace GraphFixtures
