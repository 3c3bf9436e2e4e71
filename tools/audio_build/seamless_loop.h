// Turns a rendering that rings on past its end into a loop that plays on with no gap or click:
// whatever sounds after the loop's length (held notes, releases, the room's reverb) is mixed into
// its start, where it would be heard when the loop comes round again.
#pragma once

#include <cstddef>

#include "sound.h"

namespace ambrel {

// Keeps the first loopFrames frames and adds every later stretch of that length onto them.
void FoldIntoLoop(Sound& sound, size_t loopFrames);

// How the loop's seam compares with the steps inside the sound.
struct SeamMeasure {
  float seamStep = 0;          // largest change between the last frame and the first, over both channels
  float typicalStep = 0;       // the change between neighbouring frames that 99.9 % of the sound stays under
  double leadingSilence = 0;   // seconds under -60 dBFS at the start
  double trailingSilence = 0;  // and at the end
  bool Clean() const { return seamStep <= typicalStep; }
};

SeamMeasure MeasureSeam(const Sound& sound);

// Cuts what follows the last sample above -60 dBFS and fades out the final few milliseconds,
// for effects, which end rather than loop.
void TrimTail(Sound& sound);

}  // namespace ambrel
