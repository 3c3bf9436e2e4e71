// Every sound that the game ships, measured as the player will hear it: decoded from its file.
#include <gtest/gtest.h>

#include "audio_build.h"
#include "engine/files.h"
#include "loudness.h"

namespace ambrel {
namespace {

const std::string kStage = AMBREL_AUDIO_STAGE;

TEST(ShippedAudio, EveryTuneLoopsWithoutAGapForAMinuteOrMore) {
  // The tunes are named rather than found in the folder, so one that goes missing is noticed
  // instead of passed over.
  for (const char* place : {"rooms", "alps", "greece", "hawaii", "japan", "new_york", "paris", "savanna", "siberia"}) {
    AudioMeasure m = MeasureAudioFile(kStage + "/music_" + place + ".ogg");
    SCOPED_TRACE(m.name);
    ASSERT_EQ("", m.error);
    EXPECT_TRUE(m.loops);
    EXPECT_TRUE(m.lengthMatches);
    EXPECT_GE(m.seconds, 60.0);
    EXPECT_TRUE(m.seam.Clean()) << "seam step " << m.seam.seamStep << " against " << m.seam.typicalStep;
    // The two are added because the end runs straight into the start: 0.03 s on each side would be
    // heard as a gap of 0.06 s and fails.
    EXPECT_LT(m.seam.leadingSilence + m.seam.trailingSilence, 0.05) << "silence at the loop point";
    EXPECT_NEAR(kMusicLoudness, m.loudness, 1.0);
  }
}

TEST(ShippedAudio, EffectsAreShortSofterThanTheMusicAndNothingClips) {
  int effects = 0;
  for (const std::string& name : Files::List(kStage)) {
    AudioMeasure m = MeasureAudioFile(kStage + "/" + name);
    SCOPED_TRACE(name);
    ASSERT_EQ("", m.error);
    EXPECT_LT(m.peakDb, -0.1);
    // The checks above apply to every file in the folder, those below only to effects.
    if (!name.starts_with("sfx_")) continue;
    ++effects;
    EXPECT_FALSE(m.loops);
    EXPECT_LT(m.seconds, 10.0);
    EXPECT_LT(m.loudness, kMusicLoudness);
  }
  // Without a minimum count, a folder holding no effects would pass with nothing measured.
  EXPECT_GE(effects, 25);
}

}  // namespace
}  // namespace ambrel
