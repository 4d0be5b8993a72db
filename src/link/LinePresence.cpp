/*
 * Counts live readings missed in a row; an answer clears the count but leaves lost_ standing until
 * back().
 */
#include "link/LinePresence.h"

void LinePresence::lose()
{
    lost_ = true;
    unanswered_ = 0;
}

void LinePresence::back()
{
    lost_ = false;
    unanswered_ = 0;
}

bool LinePresence::readingUnanswered()
{
    ++unanswered_;
    return unanswered_ >= GoneAfterUnansweredReadings;
}

bool LinePresence::readingAnswered()
{
    unanswered_ = 0;
    return lost_;
}
