/*
 * Turns a WAV held in memory into an MP3 with LAME. The sample rate is read from the header and
 * everything after the header is taken as samples; problems come back as a failed `Result`.
 */
#include "services/dictionary/mp3.hpp"

#include <lame/lame.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

// Both positions hold only when the data chunk follows a 16-byte format chunk directly: 12 bytes
// of RIFF header, 8 + 16 of format and 8 of data header make 44.
constexpr std::size_t kSampleRateOffset = 24;
constexpr std::size_t kWavHeaderBytes = 44;
constexpr int kKilobitsPerSecond = 48;
/// The encoder's documented worst case is a quarter more bytes than samples, and this much.
constexpr std::size_t kEncoderSlackBytes = 7200;

/// Starting an encoder rewrites tables that all encoders share.
std::mutex encoder_mutex;

}  // namespace

Result<std::string> encode_mp3(std::string_view wav) {
  if (wav.size() < kWavHeaderBytes + sizeof(std::int16_t)) return failure("there is no sound to encode");
  std::int32_t sample_rate = 0;
  std::memcpy(&sample_rate, wav.data() + kSampleRateOffset, sizeof sample_rate);
  // The division drops an odd last byte: 47 bytes of input hold one sample.
  std::vector<std::int16_t> samples((wav.size() - kWavHeaderBytes) / sizeof(std::int16_t));
  std::memcpy(samples.data(), wav.data() + kWavHeaderBytes, samples.size() * sizeof(std::int16_t));

  // Taken before the encoder is created, so that it is released only after `lame_close` has run.
  const std::lock_guard lock(encoder_mutex);
  const std::unique_ptr<lame_global_flags, int (*)(lame_t)> encoder(lame_init(), lame_close);
  if (!encoder) return failure("cannot start the MP3 encoder");
  lame_set_in_samplerate(encoder.get(), sample_rate);
  lame_set_num_channels(encoder.get(), 1);
  lame_set_mode(encoder.get(), MONO);
  lame_set_brate(encoder.get(), kKilobitsPerSecond);
  lame_set_bWriteVbrTag(encoder.get(), 0);
  if (lame_init_params(encoder.get()) < 0) return failure("cannot encode sound of {} Hz", sample_rate);

  // The slack is counted twice, once for encoding and once for the flush: 16000 samples reserve
  // 20000 + 14400 bytes.
  std::string mp3(samples.size() * 5 / 4 + 2 * kEncoderSlackBytes, '\0');
  const auto room = static_cast<int>(mp3.size());
  const int body = lame_encode_buffer(encoder.get(), samples.data(), samples.data(),
                                      static_cast<int>(samples.size()), writable_byte_data(mp3), room);
  if (body < 0) return failure("the MP3 encoder failed with {}", body);
  const int tail = lame_encode_flush(encoder.get(), writable_byte_data(mp3) + body, room - body);
  if (tail < 0) return failure("the MP3 encoder failed with {}", tail);
  return mp3.substr(0, body + tail);
}

}  // namespace lumaquill::services
