// Whether a texture's image can be found: the converter writes the url as the world
// states it and never reads the image, so a missing file would otherwise go unnoticed.
#pragma once

#include "orrery/field/VrmlMFString.h"

namespace vr2tarn {

// True when one of the urls names a readable local file (relative urls resolved against
// `relativeTo`, the url of the document holding the texture, or the working folder when
// null), or is not a local file at all: remote images are not fetched to check them.
bool imageFileFound(const orrery::VrmlMFString& urls, const char* relativeTo);

}  // namespace vr2tarn
