// Turns rendered buffers into the package's file formats: 16-bit PCM WAV and MP3 (libmp3lame).
#include "tools/artgen/audio/Encoders.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace artgen::audio {
namespace {

// Little-endian writers over a buffer sized up front.
uint8_t* put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xff);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xff);
    return p + 2;
}

uint8_t* put32(uint8_t* p, uint32_t v) { return put16(put16(p, v & 0xffff), v >> 16); }

uint8_t* putTag(uint8_t* p, const char* tag) {
    std::memcpy(p, tag, 4);
    return p + 4;
}

int16_t toPcm(float s) {
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

// libmp3lame fills process-wide tables as an encoder or a decoder starts and works, so two at once
// on different threads disturb each other's output: one at a time.
std::mutex lameInUse;

struct LameDeleter {
    void operator()(lame_global_flags* p) const { lame_close(p); }
};

struct HipDeleter {
    void operator()(hip_global_flags* p) const { hip_decode_exit(p); }
};

}  // namespace

std::vector<uint8_t> encodeWav(const Canvas& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(sound.rate());
    std::vector<uint8_t> out(44 + dataBytes);
    uint8_t* p = out.data();
    p = putTag(p, "RIFF");
    p = put32(p, 36 + dataBytes);
    p = putTag(p, "WAVE");
    p = putTag(p, "fmt ");
    p = put32(p, 16);        // size of the format chunk
    p = put16(p, 1);         // PCM
    p = put16(p, 1);         // mono
    p = put32(p, rate);
    p = put32(p, rate * 2);  // bytes per second
    p = put16(p, 2);         // bytes per frame
    p = put16(p, 16);        // bits per sample
    p = putTag(p, "data");
    p = put32(p, dataBytes);
    for (float s : sound.samples()) p = put16(p, static_cast<uint16_t>(toPcm(s)));
    return out;
}

std::vector<uint8_t> encodeMp3(const Canvas& sound, int kbps, std::string& error) {
    const std::lock_guard<std::mutex> lock(lameInUse);
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) {
        error = "lame_init failed";
        return {};
    }
    lame_set_in_samplerate(lame.get(), sound.rate());
    lame_set_out_samplerate(lame.get(), sound.rate());
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), kbps);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_num_samples(lame.get(), static_cast<unsigned long>(sound.size()));
    if (lame_init_params(lame.get()) < 0) {
        error = "lame_init_params refused " + std::to_string(sound.rate()) + " Hz at " + std::to_string(kbps) + " kbps";
        return {};
    }

    std::vector<short> pcm(sound.size());
    std::transform(sound.samples().begin(), sound.samples().end(), pcm.begin(), toPcm);

    std::vector<uint8_t> out;
    constexpr size_t kChunk = 8192;
    std::vector<unsigned char> buf(kChunk * 5 / 4 + 7200);
    for (size_t pos = 0; pos < pcm.size(); pos += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, pcm.size() - pos));
        const int written = lame_encode_buffer(lame.get(), pcm.data() + pos, nullptr, n, buf.data(),
                                               static_cast<int>(buf.size()));
        if (written < 0) {
            error = "lame_encode_buffer failed (" + std::to_string(written) + ")";
            return {};
        }
        out.insert(out.end(), buf.begin(), buf.begin() + written);
    }
    const int tail = lame_encode_flush(lame.get(), buf.data(), static_cast<int>(buf.size()));
    if (tail < 0) {
        error = "lame_encode_flush failed";
        return {};
    }
    out.insert(out.end(), buf.begin(), buf.begin() + tail);

    // The first frame was reserved for the Info tag; fill it now that the totals are known.
    std::vector<unsigned char> tag(4096);
    const size_t tagBytes = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagBytes == 0 || tagBytes > tag.size() || tagBytes > out.size()) {
        error = "no room for the Info tag";
        return {};
    }
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagBytes), out.begin());
    return out;
}

std::vector<float> decodeMp3(const std::vector<uint8_t>& mp3, std::string& error) {
    const std::lock_guard<std::mutex> lock(lameInUse);
    std::unique_ptr<hip_global_flags, HipDeleter> hip(hip_decode_init());
    if (!hip) {
        error = "hip_decode_init failed";
        return {};
    }
    // One frame at a time (at most 1152 samples); bytes given with a call go on feeding the next.
    constexpr size_t kPiece = 512;
    std::vector<short> left(2 * 1152), right(2 * 1152);
    std::vector<unsigned char> piece(kPiece);
    std::vector<float> out;
    for (size_t pos = 0; pos < mp3.size(); pos += kPiece) {
        const size_t n = std::min(kPiece, mp3.size() - pos);
        std::copy(mp3.begin() + static_cast<long>(pos), mp3.begin() + static_cast<long>(pos + n), piece.begin());
        for (int got = hip_decode1(hip.get(), piece.data(), n, left.data(), right.data()); got != 0;
             got = hip_decode1(hip.get(), piece.data(), 0, left.data(), right.data())) {
            if (got < 0) {
                error = "the decoder rejects the stream at byte " + std::to_string(pos);
                return {};
            }
            for (int i = 0; i < got; ++i) out.push_back(left[static_cast<size_t>(i)] / 32768.0f);
        }
    }
    return out;
}

}  // namespace artgen::audio
