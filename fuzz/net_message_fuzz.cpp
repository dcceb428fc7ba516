// Feeds arbitrary bytes to the network message decoder, a bundle of
// messages or one alone: whatever it takes must encode again to bytes that
// decode to the same encoding, bundled again it must come back the same and
// in order, and nothing it refuses may touch memory outside the input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/protocol.h"

namespace {

// The message's bytes, checked to decode to the same bytes again.
std::vector<uint8_t> EncodedAgain(const Message& message) {
    const std::vector<uint8_t> again = EncodeMessage(message);
    Message twice;
    if (again.empty() || !DecodeMessage(again.data(), again.size(), twice)) std::abort();
    if (EncodeMessage(twice) != again) std::abort();
    return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t version;
    PeekHelloVersion(data, size, version);
    std::vector<Message> messages;
    if (!DecodePacket(data, size, messages)) return 0;
    std::vector<std::vector<uint8_t>> encoded;
    for (const Message& message : messages) encoded.push_back(EncodedAgain(message));
    std::vector<std::vector<uint8_t>> back;
    for (const std::vector<uint8_t>& packet : BundleMessages(encoded)) {
        std::vector<Message> opened;
        if (!DecodePacket(packet.data(), packet.size(), opened)) std::abort();
        for (const Message& message : opened) back.push_back(EncodeMessage(message));
    }
    if (back != encoded) std::abort();
    return 0;
}
