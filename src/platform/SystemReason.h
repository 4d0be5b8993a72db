#pragma once
// The system's words for an error number (errno), as the logs and the
// operator's messages give them: the one place that turns one into text.
#include <QString>

QString SystemReason(int error);
