#pragma once
// The simulated instrument's state as a JSON file: identity, options, gases,
// alarm points, station and user lists, clock, latest calibration and bump
// test, and any register by its two-letter code. Everything is checked before
// anything is applied, so a bad file leaves the simulator as it was.
//
// {
//   "identity":    {"serialNo": "...", "userId": "...", "stationId": "...",
//                   "hardwareNo": "...", "version": "MV-4820 Ver1.00", "romNumber": "482010"},
//                  (the four texts: any bytes, as the lists below)
//   "options":     {"AP": "0", "SD": "1", ...},
//   "gases":       [{"name": "CH4", "fullScale": "100.0", "step": "0.1", "unit": "%LEL"}, null, ...],
//   "alarms":      {"A1": ["10.0", "18.0", "5.0", "25", "*****"], ...},
//   "stations":    ["ST001", ...],   (list entries: any bytes, "\u00DC" the byte 0xDC)
//   "users":       ["US001", ...],
//   "clock":       {"offsetSeconds": 0} or {"text": "yyMMddHHmmss"},
//   "calibration": [{"time": "yyMMddHHmmss", "readings": ["25.0", "24.9"]}, ...],
//   "bumpTest":    [{"time": "yyMMddHHmmss", "readings": ["48.0", "50.0"]}, ...],
//   "registers":   {"XP": "003C", ...},
//   "image":       "MV4820.DAT"   (relative to the state file)
// }
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Mv4820Simulator;

struct SimState {
    QMap<QByteArray, QByteArray> registers;  // code -> fields as answered
    QList<std::pair<int, QByteArray>> gases; // channel -> 25-character descriptor
    QMap<int, QByteArray> stations;          // entry -> 16 characters
    QMap<int, QByteArray> users;
    std::optional<qint64> clockOffsetSeconds;
    std::optional<QByteArray> clockText;
    QString imagePath; // absolute, empty for none

    // Applies the state over the simulator's defaults; false (with error)
    // when the memory image cannot be read.
    bool applyTo(Mv4820Simulator& sim, QString* error = nullptr) const;
};

namespace SimStateFile {
// Largest state file taken.
constexpr qint64 MaxBytes = 1024 * 1024;

// Parses a state document; baseFolder resolves a relative image path.
std::optional<SimState> parse(const QByteArray& json, const QString& baseFolder, QString* error = nullptr);
// Reads and parses a state file.
std::optional<SimState> load(const QString& path, QString* error = nullptr);
} // namespace SimStateFile
