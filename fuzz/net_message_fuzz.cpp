// Feeds arbitrary bytes to the network message decoder: whatever it takes
// must encode again to bytes that decode to the same encoding, and nothing
// it refuses may touch memory outside the input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t version;
    PeekHelloVersion(data, size, version);
    Message message;
    if (!DecodeMessage(data, size, message)) return 0;
    const std::vector<uint8_t> again = EncodeMessage(message);
    Message twice;
    if (again.empty() || !DecodeMessage(again.data(), again.size(), twice)) std::abort();
    if (EncodeMessage(twice) != again) std::abort();
    return 0;
}
