#include "net/protocol.h"

#include <cmath>
#include <cstring>

#include <sodium.h>

namespace {

// The two directions of one layout: each message's fields are listed once,
// in Fields below, and a Writer or a Reader walks them.
class Writer {
public:
    static constexpr bool kReading = false;
    std::vector<uint8_t> out;
    bool ok = true;

    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    void U64(uint64_t v) {
        Put(static_cast<uint32_t>(v), 4);
        Put(static_cast<uint32_t>(v >> 32), 4);
    }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put(bits, 4);
    }
    void Bool(bool v) { U8(v ? 1 : 0); }
    template <typename E>
    void Enum(E v, uint8_t, uint8_t) {
        U8(static_cast<uint8_t>(v));
    }
    void Text(std::string& text, size_t max) {
        const size_t n = text.size() < max ? text.size() : max;
        U8(static_cast<uint8_t>(n));
        out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Bytes(std::vector<uint8_t>& bytes, size_t max) {
        if (bytes.size() > max) ok = false;
        U16(static_cast<uint16_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    template <typename T, typename Each>
    void List(std::vector<T>& list, size_t max, size_t, Each each) {
        if (list.size() > max) ok = false;
        U16(static_cast<uint16_t>(list.size()));
        for (T& entry : list) each(*this, entry);
    }

private:
    void Put(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

class Reader {
public:
    static constexpr bool kReading = true;
    const uint8_t* at;
    size_t left;
    bool ok = true;

    Reader(const uint8_t* data, size_t size) : at(data), left(size) {}

    void U8(uint8_t& v) { v = static_cast<uint8_t>(Get(1)); }
    void U16(uint16_t& v) { v = static_cast<uint16_t>(Get(2)); }
    void U32(uint32_t& v) { v = Get(4); }
    void I32(int32_t& v) { v = static_cast<int32_t>(Get(4)); }
    void U64(uint64_t& v) {
        v = Get(4);
        v |= static_cast<uint64_t>(Get(4)) << 32;
    }
    void F32(float& v) {
        const uint32_t bits = Get(4);
        std::memcpy(&v, &bits, 4);
        if (!std::isfinite(v)) Fail();
    }
    void Bool(bool& v) {
        const uint32_t b = Get(1);
        if (b > 1) Fail();
        v = b == 1;
    }
    template <typename E>
    void Enum(E& v, uint8_t first, uint8_t last) {
        const uint32_t b = Get(1);
        if (b < first || b > last) Fail();
        v = static_cast<E>(b);
    }
    void Text(std::string& text, size_t max) {
        const size_t n = Get(1);
        if (!Room(n, max)) return;
        text.assign(reinterpret_cast<const char*>(at), n);
        Skip(n);
    }
    void Bytes(std::vector<uint8_t>& bytes, size_t max) {
        const size_t n = Get(2);
        if (!Room(n, max)) return;
        bytes.assign(at, at + n);
        Skip(n);
    }
    // Each entry takes at least entryBytes, so a count the rest of the
    // message cannot hold is refused before the list grows.
    template <typename T, typename Each>
    void List(std::vector<T>& list, size_t max, size_t entryBytes, Each each) {
        const size_t n = Get(2);
        if (!ok || n > max || n * entryBytes > left) return Fail();
        list.resize(n);
        for (T& entry : list) {
            each(*this, entry);
            if (!ok) return;
        }
    }

private:
    void Fail() {
        ok = false;
        left = 0;
    }
    bool Room(size_t n, size_t max) {
        if (ok && n <= max && n <= left) return true;
        Fail();
        return false;
    }
    void Skip(size_t n) {
        at += n;
        left -= n;
    }
    uint32_t Get(int bytes) {
        if (!ok || left < static_cast<size_t>(bytes)) {
            Fail();
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
        Skip(static_cast<size_t>(bytes));
        return v;
    }
};

template <typename C>
void CellFields(C& c, WireCell& cell) {
    c.I32(cell.x);
    c.I32(cell.y);
    c.I32(cell.z);
}

template <typename C>
void Fields(C& c, HelloMessage& m) {
    c.U16(m.version);
    c.Enum(m.purpose, 1, 2);
    c.Text(m.name, kMaxNameBytes);
    c.Text(m.password, kMaxPasswordBytes);
    c.Text(m.serverPassword, kMaxPasswordBytes);
    c.U64(m.session);
}
template <typename C>
void Fields(C& c, RefusalMessage& m) {
    c.Enum(m.reason, 1, 5);
    c.Text(m.text, kMaxReasonBytes);
}
template <typename C>
void Fields(C& c, WelcomeMessage& m) {
    c.U16(m.playerId);
    c.U16(m.shipCount);
    c.U32(m.totalBytes);
}
template <typename C>
void Fields(C& c, ShipStartMessage& m) {
    c.U16(m.shipIndex);
    c.U32(m.bytes);
    c.Text(m.name, kMaxShipNameBytes);
}
template <typename C>
void Fields(C& c, ShipPieceMessage& m) {
    c.U16(m.shipIndex);
    c.U32(m.offset);
    c.Bytes(m.bytes, kMaxPieceBytes);
}
template <typename C>
void Fields(C& c, JoinCompleteMessage& m) {
    c.U32(m.editSequence);
}
template <typename C>
void Fields(C& c, EditMessage& m) {
    c.U32(m.clientSequence);
    c.U8(m.kind);
    c.U16(m.shipIndex);
    CellFields(c, m.target);
    CellFields(c, m.aimed);
    CellFields(c, m.faceStep);
    c.U8(m.flags);
    c.U16(m.material);
    c.U16(m.component);
    c.U16(m.temperature);
    c.U32(m.aux);
    c.U16(m.aux2);
    for (float& e : m.eye) c.F32(e);
    c.U8(m.planesOn);
    for (int32_t& t : m.planesThrough) c.I32(t);
}
template <typename C>
void Fields(C& c, ClipStartMessage& m) {
    for (int32_t& s : m.size) c.I32(s);
    c.U32(m.blockCount);
}
template <typename C>
void Fields(C& c, ClipBlocksMessage& m) {
    c.List(m.blocks, kMaxClipBlocks, 11, [](C& c, WireClipBlock& b) {
        c.U16(b.dx);
        c.U16(b.dy);
        c.U16(b.dz);
        c.U8(b.flags);
        c.U16(b.material);
        c.U16(b.component);
    });
}
template <typename C>
void Fields(C& c, CellRecordsMessage& m) {
    c.U32(m.sequence);
    c.U16(m.originPlayer);
    c.U32(m.originSequence);
    c.U16(m.shipIndex);
    c.Bool(m.last);
    c.List(m.cells, kMaxRecordCells, 11, [](C& c, WireCellRecord& r) {
        c.U16(r.x);
        c.U16(r.y);
        c.U16(r.z);
        c.U8(r.flags);
        c.U16(r.material);
        c.U16(r.component);
    });
    c.List(m.seen, kMaxRecordSeen, 7, [](C& c, WireSeenRecord& r) {
        c.U16(r.x);
        c.U16(r.y);
        c.U16(r.z);
        c.U8(r.visibility);
    });
}
template <typename C>
void Fields(C& c, PositionMessage& m) {
    c.U16(m.shipIndex);
    for (float& p : m.pos) c.F32(p);
    c.F32(m.yaw);
    c.F32(m.pitch);
}
template <typename C>
void Fields(C& c, PositionsMessage& m) {
    c.U32(m.serverMilliseconds);
    c.List(m.poses, kMaxListedPlayers, 36, [](C& c, WirePose& p) {
        c.U16(p.playerId);
        c.U16(p.shipIndex);
        for (float& v : p.pos) c.F32(v);
        for (float& v : p.velocity) c.F32(v);
        c.F32(p.yaw);
        c.F32(p.pitch);
    });
}
template <typename C>
void Fields(C& c, ChatMessage& m) {
    c.Text(m.text, kMaxChatBytes);
}
template <typename C>
void Fields(C& c, ChatLineMessage& m) {
    c.U16(m.playerId);
    c.Text(m.name, kMaxNameBytes);
    c.Text(m.text, kMaxChatBytes);
}
template <typename C>
void Fields(C& c, PlayerListMessage& m) {
    c.List(m.players, kMaxListedPlayers, 5, [](C& c, WirePlayer& p) {
        c.U16(p.playerId);
        c.U16(p.roundTripMs);
        c.Text(p.name, kMaxNameBytes);
    });
}
template <typename C, int Kind>
void Fields(C& c, PlayerNoticeMessage<Kind>& m) {
    c.U16(m.playerId);
    c.Text(m.name, kMaxNameBytes);
}
template <typename C>
void Fields(C& c, StatusMessage& m) {
    c.Bool(m.last);
    c.List(m.players, kMaxListedPlayers, 1, [](C& c, std::string& name) { c.Text(name, kMaxNameBytes); });
    c.List(m.ships, kMaxListedShips, 5, [](C& c, WireShipStatus& s) {
        c.U32(s.blocks);
        c.Text(s.name, kMaxShipNameBytes);
    });
}
template <typename C>
void Fields(C& c, UploadStartMessage& m) {
    c.U32(m.bytes);
    c.Text(m.name, kMaxShipNameBytes);
}
template <typename C>
void Fields(C& c, UploadPieceMessage& m) {
    c.U32(m.offset);
    c.Bytes(m.bytes, kMaxPieceBytes);
}

// The variant alternative of a type byte, default-made, for the reader.
template <size_t I = 0>
bool MakeAlternative(size_t index, Message& out) {
    if constexpr (I < std::variant_size_v<Message>) {
        if (index == I) {
            out.emplace<I>();
            return true;
        }
        return MakeAlternative<I + 1>(index, out);
    }
    return false;
}

constexpr const char* kTypeNames[kMessageTypeCount] = {
    "unknown",   "hello",       "refusal",       "welcome",      "ship start", "ship piece",   "join complete",
    "edit",      "clip start",  "clip blocks",   "cell records", "position",   "positions",    "chat",
    "chat line", "player list", "player joined", "player left",  "status",     "upload start", "upload piece",
};

constexpr size_t kLengthBytes = 2;

// The messages of a bundle's body; false at the first length past the end
// or message that does not decode.
bool DecodeBundle(const uint8_t* at, size_t left, std::vector<Message>& out) {
    if (left == 0) return false;
    while (left > 0) {
        if (left < kLengthBytes) return false;
        const size_t length = static_cast<size_t>(at[0] | (at[1] << 8));
        at += kLengthBytes;
        left -= kLengthBytes;
        if (length == 0 || length > left) return false;
        Message message;
        if (!DecodeMessage(at, length, message)) return false;
        out.push_back(std::move(message));
        at += length;
        left -= length;
    }
    return true;
}

// Messages [begin, end) as one packet: a bundle, or one message as it is.
void AddPacket(const std::vector<std::vector<uint8_t>>& messages, size_t begin, size_t end,
               std::vector<std::vector<uint8_t>>& out) {
    if (end - begin == 1) out.push_back(messages[begin]);
    if (end - begin < 2) return;
    std::vector<uint8_t> bundle{kBundleType};
    for (size_t i = begin; i < end; ++i) {
        bundle.push_back(static_cast<uint8_t>(messages[i].size()));
        bundle.push_back(static_cast<uint8_t>(messages[i].size() >> 8));
        bundle.insert(bundle.end(), messages[i].begin(), messages[i].end());
    }
    out.push_back(std::move(bundle));
}

}  // namespace

std::vector<uint8_t> EncodeMessage(const Message& message) {
    Message copy = message;
    Writer writer;
    // A Hello's passwords leave no copy behind: its bytes never move while
    // they grow, and the message's copy is wiped.
    auto* hello = std::get_if<HelloMessage>(&copy);
    if (hello != nullptr) writer.out.reserve(8 + kMaxNameBytes + 2 * kMaxPasswordBytes);
    writer.U8(static_cast<uint8_t>(TypeOf(copy)));
    std::visit([&](auto& m) { Fields(writer, m); }, copy);
    if (hello != nullptr) {
        sodium_memzero(hello->password.data(), hello->password.size());
        sodium_memzero(hello->serverPassword.data(), hello->serverPassword.size());
    }
    if (!writer.ok) return {};
    return std::move(writer.out);
}

bool DecodeMessage(const uint8_t* data, size_t size, Message& out) {
    if (size == 0 || data[0] == 0 || data[0] >= kMessageTypeCount) return false;
    Message message;
    if (!MakeAlternative(data[0] - 1u, message)) return false;
    Reader reader(data + 1, size - 1);
    std::visit([&](auto& m) { Fields(reader, m); }, message);
    if (!reader.ok || reader.left != 0) return false;
    out = std::move(message);
    return true;
}

bool DecodePacket(const uint8_t* data, size_t size, std::vector<Message>& out) {
    out.clear();
    if (size > 0 && data[0] == kBundleType) {
        if (DecodeBundle(data + 1, size - 1, out)) return true;
        out.clear();
        return false;
    }
    Message message;
    if (!DecodeMessage(data, size, message)) return false;
    out.push_back(std::move(message));
    return true;
}

std::vector<std::vector<uint8_t>> BundleMessages(const std::vector<std::vector<uint8_t>>& messages) {
    std::vector<std::vector<uint8_t>> out;
    size_t begin = 0, bytes = 1;  // the open bundle's first message and size
    for (size_t i = 0; i <= messages.size(); ++i) {
        const bool end = i == messages.size();
        const size_t more = end ? 0 : kLengthBytes + messages[i].size();
        // A message bigger than a bundle holds closes the open one and
        // goes alone at the next turn.
        if (end || bytes + more > kMaxBundleBytes) {
            AddPacket(messages, begin, i, out);
            begin = i;
            bytes = 1;
        }
        bytes += more;
    }
    return out;
}

bool PeekHelloVersion(const uint8_t* data, size_t size, uint16_t& version) {
    if (size < 3 || data[0] != static_cast<uint8_t>(MessageType::Hello)) return false;
    version = static_cast<uint16_t>(data[1] | (data[2] << 8));
    return true;
}

const char* MessageTypeName(uint8_t type) {
    if (type == kBundleType) return "bundle";
    return type < kMessageTypeCount ? kTypeNames[type] : kTypeNames[0];
}
