/*
 * Encodes a Sound into Ogg Vorbis bytes in memory and decodes such bytes back into one. Encoding
 * feeds samples to the Vorbis analysis in chunks, passes the resulting packets into an Ogg stream
 * and appends its finished pages to the output. Decoding lets vorbisfile pull bytes through a read
 * callback and gathers interleaved stereo. The loop length travels between the two as a comment
 * tag.
 */
#include "ogg_file.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <fmt/format.h>
#include <cstring>

namespace ambrel {
namespace {

constexpr float kQuality = 0.5f;  // about 160 kbit/s in stereo: clean for soft acoustic sounds
constexpr size_t kChunkFrames = 4096;

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), page.header_len);
  out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

// A read position over bytes that it does not own; they must outlive the decoder.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

// Follows the contract of fread: the result counts whole items, and zero at the end of the bytes
// tells vorbisfile that the stream is over.
size_t ReadMemory(void* to, size_t size, size_t count, void* source) {
  auto* file = static_cast<MemoryFile*>(source);
  size_t wanted = size * count;
  size_t left = file->bytes->size() - file->at;
  size_t n = std::min(wanted, left);
  std::memcpy(to, file->bytes->data() + file->at, n);
  file->at += n;
  return size == 0 ? 0 : n / size;
}

}  // namespace

std::string EncodeOgg(const Sound& sound, std::optional<size_t> loopLength) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 2, sound.rate, kQuality);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  // The tags must be in place before the header packets are made, because the comment packet is
  // built from this struct.
  if (loopLength) {
    vorbis_comment_add_tag(&comment, "LOOPSTART", "0");
    vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(*loopLength).c_str());
  }
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);  // a fixed serial keeps the output the same from build to build

  std::string out;
  ogg_packet header, commentPacket, codebook;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebook);
  // Flushing ends the page after the three headers, so that audio data starts on a fresh page, as
  // Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  // Moves whatever blocks the encoder has ready into the output. It runs after every write, so
  // that finished blocks do not pile up inside the encoder.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) Append(out, page);
      }
    }
  };
  const size_t frames = sound.Frames();
  for (size_t first = 0; first < frames; first += kChunkFrames) {
    // One second at 44100 Hz goes in as ten chunks of 4096 frames and a last one of 3140.
    const size_t n = std::min(kChunkFrames, frames - first);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
      buffer[0][i] = sound.At(first + i, 0);
      buffer[1][i] = sound.At(first + i, 1);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  // Writing zero frames marks the end of the input; the encoder then gives out its remaining
  // blocks and closes the stream.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  // Torn down in reverse order of setup: the block and the analysis state refer to info, so it
  // goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

OggResult DecodeOgg(const std::vector<uint8_t>& bytes) {
  OggResult result;
  MemoryFile file{&bytes};
  // Without seek and tell callbacks the bytes are read as a stream, straight through; without a
  // close callback they stay with the caller.
  ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
    result.error = "not an Ogg Vorbis file";
    return result;
  }
  vorbis_info* info = ov_info(&vf, -1);
  Sound& sound = result.content.sound;
  sound.rate = static_cast<int>(info->rate);
  const int channels = info->channels;
  if (vorbis_comment* comment = ov_comment(&vf, -1)) {
    // When the tag is absent loopLength stays unset, which marks a sound that does not loop.
    if (const char* length = vorbis_comment_query(comment, "LOOPLENGTH", 0)) {
      result.content.loopLength = std::strtoull(length, nullptr, 10);
    }
  }
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    // Gives at most 4096 frames per call, zero at the end and a negative code for damage. The
    // samples belong to the decoder until the next call, so they are copied out here.
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) {
      result.error = fmt::format("the stream is damaged ({})", n);
      break;
    }
    for (long i = 0; i < n; ++i) {
      sound.samples.push_back(pcm[0][i]);
      // Mono is doubled into both channels; beyond two channels only the first two are kept.
      sound.samples.push_back(pcm[channels > 1 ? 1 : 0][i]);
    }
  }
  ov_clear(&vf);
  return result;
}

}  // namespace ambrel
