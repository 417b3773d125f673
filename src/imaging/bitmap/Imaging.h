// Umbrella header: everything the imaging library offers.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/BitmapList.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"
#include "imaging/bitmap/Types.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"
#include "imaging/region/Region.h"
#include "imaging/transform/Combine.h"
#include "imaging/transform/Transform.h"
