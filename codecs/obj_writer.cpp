#include "codecs/obj_writer.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "base/bytes.hpp"
#include "base/messages.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantrel {

namespace {

// ---- writing text ----

char* PutText(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// "%.8f" of a float (promoted to double, as printf sees it): the exact binary
// value rounded to eight decimals, ties to even. Floats below 2^37 in
// magnitude (all a model holds in practice) are done in integer arithmetic;
// the rest, infinities and NaNs go through the library.
char* PutFixed8(char* out, float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    if (biased == 0xFF || biased >= 127 + 37)
        return std::to_chars(out, out + 64, static_cast<double>(value), std::chars_format::fixed, 8).ptr;
    // |value| = mantissa * 2^-shift
    std::uint64_t mantissa = bits & 0x7FFFFF;
    int shift = 0;
    if (biased == 0) {
        shift = 126 + 23;  // subnormal
    } else {
        mantissa |= 0x800000;
        shift = 127 + 23 - static_cast<int>(biased);
    }
    constexpr std::uint64_t kScale = 100000000;  // 10^8
    std::uint64_t units = 0;                      // |value| * 10^8, rounded
    if (shift <= 0) {
        units = (mantissa << -shift) * kScale;  // an integer below 2^37: units below 2^64
    } else if (shift < 64) {
        const std::uint64_t scaled = mantissa * kScale;  // below 2^24 * 10^8 < 2^51
        units = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0)) ++units;
    }  // else below half a unit of the last decimal: 0
    if ((bits >> 31) != 0) *out++ = '-';
    out = std::to_chars(out, out + 24, units / kScale).ptr;
    *out++ = '.';
    std::uint64_t fraction = units % kScale;
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + 8;
}

char* PutUnsigned(char* out, std::uint64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// "%.3d": at least three digits, zero-padded.
char* PutGroupNumber(char* out, std::uint64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto n = static_cast<std::size_t>(end - digits);
    for (std::size_t i = n; i < 3; ++i) *out++ = '0';
    std::memcpy(out, digits, n);
    return out + n;
}

char* PutLineEnd(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Lines are made in a buffer of fixed size that is handed to the sink
// whenever the next line might not fit, so the text never has to be held whole.
class TextWriter {
public:
    explicit TextWriter(const ObjTextSink& sink) : sink_(sink), buffer_(new char[kBufferSize]) {}
    // Room for one line of at most `capacity` bytes (far less than the
    // buffer); Commit() keeps what was written.
    char* Line(std::size_t capacity) {
        if (used_ + capacity > kBufferSize) Flush();
        return buffer_.get() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    bool Flush() {
        if (used_ > 0 && ok_) ok_ = sink_(std::string_view(buffer_.get(), used_));
        used_ = 0;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;
    const ObjTextSink& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string ObjHeaderLine() {
    static const char kHeader[] = "# 由青橙论坛 真雾岚纪 vantrel 生成的obj文件";
#ifdef _WIN32
    // The system's ANSI code page, as every text file the editor writes.
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, kHeader, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, kHeader, -1, wide.data(), wideLength);
    const int narrowLength = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow.data(), narrowLength, nullptr, nullptr);
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
#else
    return kHeader;
#endif
}

bool FormatModelObj(const std::vector<MeshGroup>& groups, const ObjTextSink& sink) {
    TextWriter w(sink);
    const std::string header = ObjHeaderLine();  // a few dozen bytes
    char* p = w.Line(header.size() + 4);
    std::memcpy(p, header.data(), header.size());
    w.Commit(PutLineEnd(PutLineEnd(p + header.size())));

    // A "%.8f" float is at most 1 + 39 + 1 + 8 characters.
    constexpr std::size_t kVertexLine = 3 + 3 * 50 + 2 + 2;
    constexpr std::size_t kNumberLine = 64;
    std::uint64_t g = 1;
    for (const MeshGroup& group : groups) {
        if (!w.ok()) return false;
        for (const auto& v : group.vertices) {
            p = w.Line(kVertexLine);
            p = PutText(p, "v  ");
            p = PutFixed8(p, v[0]);
            *p++ = ' ';
            p = PutFixed8(p, v[1]);
            *p++ = ' ';
            p = PutFixed8(p, v[2]);
            w.Commit(PutLineEnd(p));
        }
        p = w.Line(3 * kNumberLine);
        p = PutText(p, "# ");
        p = PutUnsigned(p, group.vertexCount);
        p = PutLineEnd(PutText(p, " vertices"));
        p = PutLineEnd(p);
        p = PutText(p, "g ");
        w.Commit(PutLineEnd(PutGroupNumber(p, g)));
        for (const auto& t : group.triangles) {
            p = w.Line(kNumberLine);
            p = PutText(p, "f ");
            p = PutUnsigned(p, t[0]);
            *p++ = ' ';
            p = PutUnsigned(p, t[1]);
            *p++ = ' ';
            p = PutUnsigned(p, t[2]);
            w.Commit(PutLineEnd(p));
        }
        p = w.Line(kNumberLine);
        p = PutText(p, "# ");
        p = PutUnsigned(p, group.triangleCount);
        w.Commit(PutLineEnd(PutText(p, " faces")));
        ++g;
    }
    return w.Flush();
}

std::string FormatModelObj(const std::vector<MeshGroup>& groups) {
    std::string text;
    FormatModelObj(groups, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}


}  // namespace vantrel
