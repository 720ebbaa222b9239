// Opening packages: accepted names, index and type tables, refusals.
#include "store/catalog.hpp"
#include "store/messages.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

TEST(PackageName, AcceptsTheSixNamesInAnyCase) {
    EXPECT_EQ(ClassifyPackageName("linkdata2.bin"), 2);
    EXPECT_EQ(ClassifyPackageName("LINKDATA0.BIN"), 0);
    EXPECT_EQ(ClassifyPackageName("LinkData4.Bin"), 4);
    EXPECT_EQ(ClassifyPackageName("bgmlink.g1l"), kMusicLinkName);
    for (const char* refused : {"LINKDATA5.BIN", "LINKDATA0.BIN.bak", "LINKDATA.IDX", "", "xLINKDATA0.BIN"})
        EXPECT_EQ(ClassifyPackageName(refused), -1) << refused;
}

TEST(OpenPackage, SampleOpensAndMapsEntriesToRecords) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    EXPECT_TRUE(s.indexLoaded);
    EXPECT_EQ(s.openEntryCount, folder.sample.packages[0].size());
    EXPECT_EQ(s.firstIndex[1], folder.sample.packages[0].size());
    EXPECT_EQ(RecordForEntry(s, 1)->offset, 0u);
    EXPECT_EQ(RecordForEntry(s, 0), nullptr);
    EXPECT_EQ(RecordForEntry(s, s.openEntryCount + 1), nullptr);
}

}  // namespace
}  // namespace vantrel::test
