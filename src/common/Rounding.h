#pragma once
// The one rounding rule of the program's arithmetic: a half goes to the even
// neighbour (2.5 -> 2, 3.5 -> 4), as the instrument values have always been
// rounded. Display formatting rounds in its own way (see NumberText).

// Rounds to the given number of decimals (0 to 15; others are clamped).
double roundHalfEven(double v, int decimals = 0);
