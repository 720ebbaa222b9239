// Sound banks: the stream scan and the export of each stream. Streams lie in
// order on 256-byte steps inside the bank; an exported stream is exactly its
// header and payload, taken from the bank.
#include <fstream>
#include <iterator>

#include "codecs/sound_bank.hpp"
#include "session/sound_stream.hpp"
#include "base/bytes.hpp"
#include "base/messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint32_t> streams = ScanSoundBank(data, size);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        FUZZ_CHECK(streams[i] % 256 == 0);
        FUZZ_CHECK(static_cast<std::uint64_t>(streams[i]) + 8 <= size);
        FUZZ_CHECK(LoadLE32(data + streams[i]) == kSoundMagic);
        if (i > 0) FUZZ_CHECK(streams[i] > streams[i - 1]);
    }
    const std::filesystem::path file = fuzz::ScratchFolder() / "stream.kvs";
    for (std::uint32_t n = 0; n <= streams.size() + 1 && n <= 8; ++n) {
        std::filesystem::remove(file);
        const Outcome written = WriteSoundStream(data, size, n, file);
        if (n == 0 || n > streams.size()) {
            FUZZ_CHECK(!written.ok && written.code() == Msg::StreamOutOfRange);
            continue;
        }
        const auto length = StreamLength(data, size, streams[n - 1]);
        FUZZ_CHECK(length.has_value());
        if (!written) {
            FUZZ_CHECK(streams[n - 1] + *length > size);
            FUZZ_CHECK(!std::filesystem::exists(file));
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        const fuzz::Bytes out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        FUZZ_CHECK(out.size() == *length);
        FUZZ_CHECK(std::equal(out.begin(), out.end(), data + streams[n - 1]));
    }
    return 0;
}
