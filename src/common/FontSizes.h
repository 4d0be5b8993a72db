#pragma once
// The sizes of the settings font the windows take.

namespace FontSizes {

// The size every window's twips were measured with.
constexpr double Designed = 9;

// The largest size the windows take: their geometry grows with the face, and
// past this the main window at its smallest no longer fits a 1280 x 1024
// screen. The font dialog offers none larger; a larger size read from the
// settings is drawn at this one and kept in the file as written. On a
// smaller screen the windows take less still, as their screen leaves room
// (app/WindowPlacement); the setting keeps its size.
constexpr float Largest = 14;

// The smallest size the font dialog offers: the windows' captions are checked
// whole down to it, and below it they are hard to read.
constexpr float Smallest = 8;

} // namespace FontSizes
