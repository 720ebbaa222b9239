// Compressed entry containers: the reader on any bytes and any claimed size.
// An accepted container gives exactly the size asked for, never more than its
// chunks can hold, and packs and unpacks back to the same bytes.
#include "base/bytes.hpp"
#include "codecs/container.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const std::uint32_t claimed = in.Word();
    const fuzz::Bytes stored = in.Rest();
    if (claimed > 0xFFFFFFF0u) return 0;  // no room to round up to 4; the reader refuses those anyway
    fuzz::Bytes out;
    const Outcome read = UnpackContainer(stored, claimed, out, 1);
    if (!read) {
        FUZZ_CHECK(!read.message.empty());
        return 0;
    }
    FUZZ_CHECK(out.size() == claimed);
    FUZZ_CHECK(claimed <= 1032ull * stored.size());
    if (claimed == 0) return 0;

    // Written again in the chunk size it came with (or a usual one) and read back.
    ContainerHeader header;
    FUZZ_CHECK(ReadContainerHeader(stored, header));
    const std::uint32_t chunk = header.chunkSize >= 128 && header.chunkSize <= (1u << 20) ? header.chunkSize : 32768;
    const std::uint32_t length = RoundUp(claimed, 4);
    fuzz::Bytes source = out;
    source.resize(length, 0);
    const std::uint64_t bound = ContainerSizeBound(length, chunk);
    fuzz::Bytes packed(static_cast<std::size_t>(bound));
    std::uint32_t capacity = static_cast<std::uint32_t>(bound);
    FUZZ_CHECK(WriteChunkedContainer(source.data(), length, chunk, packed.data(), &capacity, 1) == kContainerWritten);
    FUZZ_CHECK(capacity <= bound);
    packed.resize(capacity);
    fuzz::Bytes again;
    FUZZ_CHECK(UnpackContainer(packed, claimed, again, 1).ok);
    FUZZ_CHECK(again == out);
    return 0;
}
