/*
 * Encodes float channels as Vorbis and pages the packets into an Ogg file. WriteOggVorbis sets up
 * the library state, has Encode fill a temporary file and renames it when everything succeeded.
 * Encode writes the headers, then feeds the samples in chunks; after each chunk Drain moves
 * finished blocks through analysis and bitrate control into the stream, and WritePages puts the
 * resulting pages on disk.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

// The library states point at one another, the dsp to the info and the block to the dsp, so an
// initialised Encoder must not be copied or moved.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

bool WritePages(Encoder& e, FILE* file, bool flush) {
    ogg_page page;
    // Pageout yields a page once enough data has gathered; flush also forces out a part-filled
    // one.
    while (flush ? ogg_stream_flush(&e.stream, &page) : ogg_stream_pageout(&e.stream, &page)) {
        if (fwrite(page.header, 1, page.header_len, file) != static_cast<size_t>(page.header_len)) return false;
        if (fwrite(page.body, 1, page.body_len, file) != static_cast<size_t>(page.body_len)) return false;
    }
    return true;
}

bool WriteHeaders(Encoder& e, FILE* file) {
    ogg_packet id, comment, code;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comment, &code);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comment);
    ogg_stream_packetin(&e.stream, &code);
    // The flush ends the header pages here, since Vorbis audio must begin on a fresh page.
    return WritePages(e, file, true);
}

// Hands the analysed blocks to the stream and writes the full pages.
bool Drain(Encoder& e, FILE* file) {
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // No packet is taken here, because packets come from the bitrate calls below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
            ogg_stream_packetin(&e.stream, &packet);
            if (!WritePages(e, file, false)) return false;
        }
    }
    return true;
}

bool Encode(Encoder& e, FILE* file, const std::vector<Samples>& channels) {
    if (!WriteHeaders(e, file)) return false;
    const size_t frames = channels[0].size();
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < frames; at += kChunk) {
        // 10000 frames go in as 4096, 4096 and 1808. The other channels must be as long as the
        // first, as their sizes are not checked.
        const size_t n = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (size_t c = 0; c < channels.size(); ++c) {
            for (size_t i = 0; i < n; ++i) buffer[c][i] = std::clamp(channels[c][at + i], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        if (!Drain(e, file)) return false;
    }
    // Zero frames tells the encoder that the input has ended, which releases the last blocks. The
    // final flush then writes what is left in a partial page.
    vorbis_analysis_wrote(&e.dsp, 0);
    return Drain(e, file) && WritePages(e, file, true);
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<Samples>& channels, float quality, uint32_t serial) {
    if (channels.empty() || channels[0].empty()) return false;
    Encoder e;
    vorbis_info_init(&e.info);
    // On failure just the info exists, so nothing else is cleared.
    if (vorbis_encode_init_vbr(&e.info, static_cast<long>(channels.size()), kSampleRate, quality) != 0) {
        vorbis_info_clear(&e.info);
        return false;
    }
    vorbis_comment_init(&e.comment);
    vorbis_comment_add_tag(&e.comment, "ENCODER", "quarnel gen_audio");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, static_cast<int>(serial));

    // The process id keeps two build trees that run at once apart.
    const std::string temporary = path + ".part" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) {
        ok = Encode(e, file, channels);
        // The file is closed even after a failed encode, and the result counts because buffered
        // data may reach the disk only now. Closing comes before the rename.
        ok = (std::fclose(file) == 0) && ok;
        ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
        if (!ok) std::remove(temporary.c_str());
    }

    // Cleared in reverse order of setup, also when the file could not be opened.
    ogg_stream_clear(&e.stream);
    vorbis_block_clear(&e.block);
    vorbis_dsp_clear(&e.dsp);
    vorbis_comment_clear(&e.comment);
    vorbis_info_clear(&e.info);
    return ok;
}
