// A damaged container must not make the reader take memory its stored bytes
// cannot account for, and a failed allocation is a refusal, not a crash.
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "base/bytes.hpp"
#include "codecs/container.hpp"
#include "base/messages.hpp"
#include "base/outcome_guard.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A little-endian container of one chunk whose header claims `claimed` bytes
// while its zlib stream holds only `content`.
Bytes ContainerClaiming(std::uint32_t claimed, const Bytes& content) {
    uLongf z = ::compressBound(static_cast<uLong>(content.size()));
    Bytes packed(z);
    EXPECT_EQ(::compress(packed.data(), &z, content.data(), static_cast<uLong>(content.size())), Z_OK);
    Bytes out(128 + RoundUp64(z + 4, 128), 0);
    StoreLE32(out.data(), claimed);      // chunk size
    StoreLE32(out.data() + 4, 1);        // chunk count
    StoreLE32(out.data() + 8, claimed);  // total size
    StoreLE32(out.data() + 12, static_cast<std::uint32_t>(z + 4));
    StoreLE32(out.data() + 128, static_cast<std::uint32_t>(z));
    std::copy(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(z), out.begin() + 132);
    return out;
}

// The address space this process uses now, in bytes.
std::uint64_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs `read` with at most 256 MiB of address space beyond what is in use;
// exits 0 when it was refused as damaged, 3 on an allocation failure.
[[noreturn]] void ReadWithBoundedMemory(const std::function<Outcome()>& read) {
    const rlim_t limit = AddressSpaceInUse() + (256u << 20);
    const rlimit bound{limit, limit};
    if (::setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(4);
    try {
        const Outcome o = read();
        std::_Exit(!o.ok && o.code() == Msg::EntryDamaged ? 0 : 1);
    } catch (const std::bad_alloc&) {
        std::_Exit(3);
    }
}

TEST(ContainerMemory, AClaimTheChunksCannotHoldIsRefusedBeforeAllocating) {
    // The fuzzing reproducer: 16 bytes of content, a record size near 4 GiB.
    const std::uint32_t claimed = 0xFFFFFF00u;
    const Bytes stored = ContainerClaiming(claimed, Bytes(16, 0));
    ASSERT_LT(stored.size(), 1024u);

    // The refusal comes before the destination grows.
    Bytes dest;
    const Outcome o = UnpackContainer(stored, claimed, dest, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code(), Msg::EntryDamaged);
    EXPECT_LT(dest.capacity(), 1u << 20);

    // Through the package data file, with the address space bounded: no
    // allocation of the claimed size is even tried.
    TempDir dir;
    const fs::path package = dir.path() / "LINKDATA0.BIN";
    WriteAll(package, stored);
    IndexRecord record;
    record.size = claimed;
    record.storedSize = static_cast<std::uint32_t>(stored.size());
    record.compressed = 1;
    EXPECT_EXIT(ReadWithBoundedMemory([&] {
                    std::vector<std::uint8_t> out;
                    return ReadStoredEntry(package, record, out, 1);
                }),
                ::testing::ExitedWithCode(0), "");

    // Genuine containers near the densest zlib output still read: 8 MiB of
    // zeros in one chunk (about 1028 bytes per stored byte).
    const Bytes zeros(8u << 20, 0);
    const Bytes dense = ContainerClaiming(static_cast<std::uint32_t>(zeros.size()), zeros);
    Bytes back;
    ASSERT_TRUE(UnpackContainer(dense, static_cast<std::uint32_t>(zeros.size()), back, 1).ok);
    EXPECT_EQ(back, zeros);
    // One byte more than that chunk can hold is refused.
    const std::uint64_t z = LoadLE32(dense.data() + 128);
    EXPECT_FALSE(UnpackContainer(ContainerClaiming(static_cast<std::uint32_t>(1032 * z + 1), zeros),
                                 static_cast<std::uint32_t>(1032 * z + 1), back, 1)
                     .ok);
}

TEST(ContainerMemory, AllocationFailureBecomesARefusal) {
    const Outcome refused = RefuseOnAllocationFailure([]() -> Outcome { throw std::bad_alloc(); });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code(), Msg::OutOfMemory);
    EXPECT_TRUE(RefuseOnAllocationFailure([] { return Outcome::Ok(); }).ok);
    EXPECT_EQ(MessageText(RefuseOnAllocationFailure([] { return Outcome::Fail("x"); }).message), "x");
}

}  // namespace
}  // namespace vantrel::test
