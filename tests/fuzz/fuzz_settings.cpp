// The settings file: any bytes parse, and writing back unchanged gives the
// same bytes (UTF-8 files; UTF-16 ones are decoded, which may mend broken
// surrogates). A value set is read back, from the document and from the
// bytes it writes, and setting it again changes nothing more.
#include <string>

#include "base/ini.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

namespace {

std::string Text(const fuzz::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const std::string section = Text(in.Field(24));
    const std::string key = Text(in.Field(24));
    const std::string value = Text(in.Field(64));
    const fuzz::Bytes file = in.Rest();

    IniFile ini = IniFile::Parse(file);
    const bool utf16 = file.size() >= 2 && file[0] == 0xFF && file[1] == 0xFE;
    if (!utf16) FUZZ_CHECK(ini.Serialize() == file);

    // The settings commands' own keys and values, then the fuzzed ones.
    for (const auto& [s, k, v] : {std::tuple<std::string, std::string, std::string>{"ToolSet", "PACKMODE", "1"},
                                  {"ToolSet", "language", "0"},
                                  {section, key, value}}) {
        if (!ini.Set(s, k, v)) continue;
        FUZZ_CHECK(ini.Get(s, k) == v);
        const fuzz::Bytes written = ini.Serialize();
        IniFile reread = IniFile::Parse(written);
        if (!utf16) FUZZ_CHECK(reread.Get(s, k) == v);
        FUZZ_CHECK(reread.Set(s, k, v));
        if (!utf16) FUZZ_CHECK(reread.Serialize() == written);
    }
    return 0;
}
