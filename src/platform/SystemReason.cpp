/*
 * Turns an errno value into text, decoding strerror's bytes by locale.
 */
#include "platform/SystemReason.h"

#include <cstring>

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
