/*
 * Checks the audio build from its parts up to whole files: loudness levelling, loop folding, Ogg
 * encoding, and then building and measuring a small fixture tune. The part tests work on generated
 * tones whose levels and periods are known, so the expected values can be worked out by hand. The
 * build tests run the real converter and soundfont and put their files in the test's temporary
 * folder.
 */
#include "audio_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/files.h"
#include "loudness.h"
#include "ogg_file.h"
#include "seamless_loop.h"

namespace ambrel {
namespace {

// The same tone in both channels. The frame count is cut down to a whole number, so 1.5 s gives
// 66150 frames.
Sound Sine(double hz, double seconds, float amplitude) {
  Sound sound;
  sound.Resize(static_cast<size_t>(seconds * sound.rate));
  for (size_t i = 0; i < sound.Frames(); ++i) {
    float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / sound.rate));
    sound.At(i, 0) = sound.At(i, 1) = v;
  }
  return sound;
}

AudioTools Tools() {
  AudioTools tools{AMBREL_ABC2MIDI, AMBREL_SOUNDFONT, testing::TempDir() + "audio_build_test"};
  Files::MakeFolders(tools.workFolder);
  return tools;
}

std::string Fixture(const std::string& name) { return std::string(AMBREL_AUDIO_FIXTURES) + "/" + name; }

TEST(Loudness, MeasuresAFullScaleToneAndLevelsUnderTheCeiling) {
  // A full-scale 997 Hz tone in both channels reads 0 LUFS by the standard's own check.
  Sound tone = Sine(997, 3, 1.0f);
  EXPECT_NEAR(0.0, Loudness::Integrated(tone), 0.1);
  EXPECT_NEAR(0.0, Loudness::PeakDb(tone), 0.01);

  // An amplitude of 0.01 lies 40 dB below full scale, so reaching -18 takes about 22 dB of gain.
  // The peak then ends near -18 dB too, well clear of the ceiling.
  Sound quiet = Sine(997, 3, 0.01f);
  LevelResult up = Level(quiet, -18);
  EXPECT_FALSE(up.limitedByPeak);
  EXPECT_NEAR(-18.0, Loudness::Integrated(quiet), 0.1);

  // A lone spike on near silence would need far more gain than the ceiling allows.
  Sound spiky = Sine(997, 3, 0.001f);
  // 0.5 is about -6 dBFS, so some 6 dB of gain already brings the spike to full scale.
  spiky.At(1000, 0) = 0.5f;
  EXPECT_TRUE(Level(spiky, -18).limitedByPeak);
  EXPECT_NEAR(kPeakCeiling, Loudness::PeakDb(spiky), 0.01);

  // Silence has no loudness to start from; the gain must stay at zero rather than run off to
  // infinity.
  Sound silence;
  silence.Resize(1000);
  EXPECT_EQ(0.0, Level(silence, -18).gainDb);
}

TEST(SeamlessLoop, FoldsTheTailOntoTheStartAndFindsAClick) {
  // A tone that is cut at its loop length jumps at the seam; rung on past the end and folded it
  // meets its own start.
  const size_t loop = 44100;
  Sound rung = Sine(441, 1.5, 0.5f);
  // Both values are read before the fold, which adds to the start in place and cuts the tail off.
  const float tailAtStart = rung.At(10 + loop, 0);
  const float start = rung.At(10, 0);
  FoldIntoLoop(rung, loop);
  ASSERT_EQ(loop, rung.Frames());
  EXPECT_FLOAT_EQ(start + tailAtStart, rung.At(10, 0));

  // At 441 Hz one cycle is exactly 100 frames, so the whole tone would join up with itself.
  // Holding the second half at 0.4 leaves a seam step of 0.4 against about 0.03 within the tone.
  // The one jump in the middle is too rare to raise the typical step.
  Sound cut = Sine(441, 1.0, 0.5f);
  for (size_t i = loop / 2; i < loop; ++i) cut.At(i, 0) = cut.At(i, 1) = 0.4f;
  EXPECT_FALSE(MeasureSeam(cut).Clean());
}

TEST(OggFile, KeepsTheLoopLengthAndTheSoundThroughEncoding) {
  Sound tone = Sine(440, 1.0, 0.5f);
  std::string bytes = EncodeOgg(tone, tone.Frames());
  OggResult decoded = DecodeOgg(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_EQ("", decoded.error);
  // The length must survive to the frame, or a loop would gain or lose a sliver at its seam.
  EXPECT_EQ(tone.Frames(), decoded.content.sound.Frames());
  EXPECT_EQ(tone.Frames(), decoded.content.loopLength);
  EXPECT_NEAR(Loudness::Integrated(tone), Loudness::Integrated(decoded.content.sound), 0.2);

  std::string effect = EncodeOgg(tone, std::nullopt);
  EXPECT_FALSE(DecodeOgg(std::vector<uint8_t>(effect.begin(), effect.end())).content.loopLength);
  EXPECT_NE("", DecodeOgg({'n', 'o'}).error);
}

TEST(AudioBuild, ATuneBecomesALevelledLoopOfWholeBars) {
  const std::string out = testing::TempDir() + "two_bars.ogg";
  // An empty optional means that the file was built; otherwise it holds the error.
  ASSERT_EQ(std::nullopt, BuildAudioFile(Fixture("two_bars.abc"), out, AudioKind::Music, Tools()));
  AudioMeasure m = MeasureAudioFile(out);
  ASSERT_EQ("", m.error);
  EXPECT_TRUE(m.loops);
  EXPECT_TRUE(m.lengthMatches);
  EXPECT_DOUBLE_EQ(4.0, m.seconds);  // two bars of 4/4 at 120 a minute, the last chord's ring folded in
  EXPECT_TRUE(m.seam.Clean());
  EXPECT_LT(m.peakDb, -0.5);
  EXPECT_NEAR(kMusicLoudness, m.loudness, 1.0);

  // The same tune rendered as an effect gets no loop length and is not folded, so its tail makes
  // it longer than the two bars.
  BuiltAudio effect = RenderAudio(Fixture("two_bars.abc"), AudioKind::Effect, Tools());
  ASSERT_EQ("", effect.error);
  EXPECT_FALSE(effect.loopLength);
  EXPECT_GT(effect.sound.Seconds(), 4.0) << "an effect keeps its ring";
}

TEST(AudioBuild, ABrokenSourceStopsTheBuildNamingTheFile) {
  const std::string folder = testing::TempDir() + "broken_sources";
  Files::MakeFolders(folder);
  // Headers with no notes after them: a file that exists but holds no music.
  Files::WriteAtomic(folder + "/notes.abc", "X:1\nT:Nothing\nM:4/4\nK:C\n");
  // The bracket is left open, so this is not valid YAML.
  Files::WriteAtomic(folder + "/bad.yaml", "length: [");
  const std::string noTune = RenderAudio(folder + "/notes.abc", AudioKind::Music, Tools()).error;
  EXPECT_NE(std::string::npos, noTune.find("notes.abc")) << noTune;
  EXPECT_NE(std::string::npos, RenderAudio(folder + "/bad.yaml", AudioKind::Effect, Tools()).error.find("bad.yaml"));
  EXPECT_NE("", RenderAudio(folder + "/bad.yaml", AudioKind::Music, Tools()).error) << "music is only ABC";
  EXPECT_NE("", RenderAudio(folder + "/missing.abc", AudioKind::Music, Tools()).error);
  EXPECT_FALSE(Files::Exists(folder + "/out.ogg"));
}

}  // namespace
}  // namespace ambrel
