#pragma once
// How a table cell's text may break onto more lines (TextBreaks).
enum class CellBreak {
    Never,   // one line, whatever its width
    AtBlank, // at a blank where the line would pass its room
};
