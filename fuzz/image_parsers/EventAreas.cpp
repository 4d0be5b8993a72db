// Alarm, trouble and power events and the calibration and bump-test histories.
#include "ImageParsers.h"

#include "common/ImageBuffer.h"
#include "records/events/EventAreas.h"

namespace ImageParsers {

void parseEventAreas(const ImageBuffer& image)
{
    // The image's own bytes, shared rather than copied.
    fuzzEventAreas(image.data());
}

} // namespace ImageParsers
