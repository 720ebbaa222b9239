#include "codecs/obj_reader.hpp"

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

namespace vantrel {

namespace {

// ---- reading text ----

enum class LineKind { Vertex, Face, Other };

LineKind KindOf(const char* line, const char* end) {
    if (line == end) return LineKind::Other;
    if (*line == 'v') return LineKind::Vertex;
    if (*line == 'f') return LineKind::Face;
    return LineKind::Other;
}

// A group as found in the text: where its vertex run starts and how long its
// runs are.
struct TextGroup {
    std::uint64_t firstByte = 0;
    std::uint64_t firstLine = 0;  // 1-based
    std::uint64_t vertexCount = 0;
    std::uint64_t triangleCount = 0;
};

// One way of cutting the text into groups, fed line by line. With
// `vertexRunsOpenGroups` false a group is a vertex run, then everything up to
// the first face line, then the face run. With it true a vertex run met before
// the group's face run closes the group (without faces) and opens the next.
// Groups beyond `limit` are not kept; `overflow` tells that there were more.
class Grouping {
public:
    Grouping(bool vertexRunsOpenGroups, std::size_t limit) : runsOpen_(vertexRunsOpenGroups), limit_(limit) {}

    void Line(LineKind kind, std::uint64_t start, std::uint64_t lineNumber, bool lastLine) {
        for (;;) {
            switch (state_) {
                case State::SeekVertex:
                    if (kind != LineKind::Vertex) return;
                    // A vertex run that begins on the last line opens no group.
                    if (lastLine) {
                        state_ = State::Done;
                        return;
                    }
                    current_ = TextGroup{start, lineNumber, 1, 0};
                    state_ = State::InVertices;
                    return;
                case State::InVertices:
                    if (kind == LineKind::Vertex) {
                        ++current_.vertexCount;
                        return;
                    }
                    state_ = State::SeekFace;
                    continue;
                case State::SeekFace:
                    if (kind == LineKind::Face) {
                        current_.triangleCount = 1;
                        state_ = State::InFaces;
                        return;
                    }
                    if (kind == LineKind::Vertex && runsOpen_) {
                        Close();
                        continue;
                    }
                    return;
                case State::InFaces:
                    if (kind == LineKind::Face) {
                        ++current_.triangleCount;
                        return;
                    }
                    Close();
                    continue;
                case State::Done:
                    return;
            }
        }
    }

    void Finish() {
        if (state_ == State::InVertices || state_ == State::SeekFace || state_ == State::InFaces) Close();
        state_ = State::Done;
    }

    // True when the groups are, in order, one for each of the given buffers
    // (by number) with that buffer's vertex count.
    bool Fits(const std::vector<VertexBufferBlock>& buffers, const std::vector<std::size_t>& which) const {
        if (overflow_ || groups_.size() != which.size()) return false;
        for (std::size_t k = 0; k < which.size(); ++k)
            if (groups_[k].vertexCount != buffers[which[k]].vertexCount) return false;
        return true;
    }
    bool Overflowed() const { return overflow_; }
    const std::vector<TextGroup>& groups() const { return groups_; }

private:
    enum class State { SeekVertex, InVertices, SeekFace, InFaces, Done };

    void Close() {
        if (groups_.size() < limit_)
            groups_.push_back(current_);
        else
            overflow_ = true;
        state_ = overflow_ ? State::Done : State::SeekVertex;
    }

    bool runsOpen_;
    std::size_t limit_;
    State state_ = State::SeekVertex;
    TextGroup current_;
    std::vector<TextGroup> groups_;
    bool overflow_ = false;
};

// Rounds to the nearest float as the hardware would, without the undefined
// conversion of a double beyond the float range.
float ToFloat(double value) {
    // Half an ulp above the largest float: from here on the nearest float is infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (value >= kOverflow) return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest leading decimal number of a field: optional sign, digits,
// optional fraction, optional exponent. Gives where the number ends (`begin`
// when the field forms none).
const char* ParseNumber(const char* begin, const char* end, float& out) {
    out = 0.0f;
    const char* p = begin;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Only decimal forms count (no "inf", "nan" or a second sign).
    if (p == end || !(IsDigit(*p) || (*p == '.' && p + 1 < end && IsDigit(p[1])))) return begin;
    double value = 0.0;
    const auto [stop, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return begin;
    if (ec == std::errc::result_out_of_range) {
        // Beyond the double range: tiny when the exponent is negative, huge
        // otherwise (a field of at most 31 characters cannot overflow or
        // underflow without an exponent).
        const char* e = std::find_if(p, stop, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = e != stop && e + 1 < stop && e[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    out = ToFloat(negative ? -value : value);
    return stop;
}

// The next line feed in [p, end), or null.
const char* FindLineFeed(const char* p, const char* end) {
    return p == end ? nullptr : static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

enum class VertexLine { Ok, NumberTooLong, NotNumbers };

// Reads the three numbers of the vertex line [line, end). Fields are separated
// by spaces (0x20) only and never reach past the line; the third ends at a
// carriage return too, and whatever follows it is not read. Each of the three
// fields must be there and be one decimal number as a whole (optional sign,
// digits, fraction, exponent) of at most kMaxObjNumberText characters.
VertexLine ParseVertexLine(const char* line, const char* end, std::array<float, 3>& out) {
    const char* p = line + 1;  // past the leading v
    for (int field = 0; field < 3; ++field) {
        while (p < end && *p == ' ') ++p;
        const char* start = p;
        if (field < 2) {
            while (p < end && *p != ' ') ++p;
        } else {
            while (p < end && *p != ' ' && *p != '\r') ++p;
        }
        if (static_cast<std::size_t>(p - start) > kMaxObjNumberText) return VertexLine::NumberTooLong;
        if (start == p || ParseNumber(start, p, out[static_cast<std::size_t>(field)]) != p)
            return VertexLine::NotNumbers;
    }
    return VertexLine::Ok;
}

// The model coordinate for a coordinate read from the text: the stored one
// when the text gives back what the export writes for it (the vertex was not
// moved; dividing by 1000 could be off by a rounding), else text / 1000.
float Unscaled(float stored, float text) {
    return stored * 1000.0f == text ? stored : text / 1000.0f;
}

// A position line of OBJ: "v" followed by a blank (vt, vn and vp lines are not
// positions).
bool IsPositionLine(const char* line, const char* end) {
    return end - line >= 2 && line[0] == 'v' && (line[1] == ' ' || line[1] == '\t');
}

// The three coordinates of a position line [line, end): fields separated by
// spaces or tabs, each wholly a decimal number of at most kMaxObjNumberText
// characters; further fields (a weight, a colour) are ignored, a carriage
// return ends the line. False when the line does not hold three numbers.
bool ParsePositionLine(const char* line, const char* end, std::array<float, 3>& out) {
    if (end > line && end[-1] == '\r') --end;
    const char* p = line + 1;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (std::size_t field = 0; field < 3; ++field) {
        while (p < end && blank(*p)) ++p;
        const char* start = p;
        while (p < end && !blank(*p)) ++p;
        const auto length = static_cast<std::size_t>(p - start);
        if (length == 0 || length > kMaxObjNumberText) return false;
        // Wholly a number: optional sign, digits with an optional fraction, optional exponent.
        const char* q = start;
        if (*q == '+' || *q == '-') ++q;
        const char* digits = q;
        while (q < p && IsDigit(*q)) ++q;
        bool any = q > digits;
        if (q < p && *q == '.') {
            ++q;
            const char* fraction = q;
            while (q < p && IsDigit(*q)) ++q;
            any = any || q > fraction;
        }
        if (!any) return false;
        if (q < p && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < p && (*q == '+' || *q == '-')) ++q;
            const char* exponent = q;
            while (q < p && IsDigit(*q)) ++q;
            if (q == exponent) return false;
        }
        if (q != p || ParseNumber(start, p, out[field]) != p) return false;
    }
    return true;
}

}  // namespace

namespace {

// The third way of reading a text: its position lines alone, in order.
Outcome ReadPositionLines(std::span<const std::uint8_t> text, const std::vector<VertexBufferBlock>& buffers,
                          std::vector<MeshGroup>& groups) {
    std::uint64_t expected = 0;
    for (const VertexBufferBlock& b : buffers) expected += b.vertexCount;
    const char* const begin = reinterpret_cast<const char*>(text.data());
    const char* const end = begin + text.size();
    // First count, so that a file of another model is told by its count.
    std::uint64_t found = 0;
    for (const char* line = begin;;) {
        const char* feed = FindLineFeed(line, end);
        if (IsPositionLine(line, feed == nullptr ? end : feed)) ++found;
        if (feed == nullptr) break;
        line = feed + 1;
    }
    if (found != expected)
        return Outcome::Fail(Msg::ObjVertexCountMismatch, {std::to_string(expected), std::to_string(found)});

    std::vector<MeshGroup> read(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        read[i].vertexCount = buffers[i].vertexCount;
        read[i].vertices.resize(buffers[i].vertexCount);
    }
    std::size_t buffer = 0;
    std::uint32_t j = 0;
    std::uint64_t lineNumber = 1;
    for (const char* line = begin;; ++lineNumber) {
        const char* feed = FindLineFeed(line, end);
        const char* lineEnd = feed == nullptr ? end : feed;
        if (IsPositionLine(line, lineEnd)) {
            while (buffer < read.size() && j == read[buffer].vertexCount) ++buffer, j = 0;
            if (!ParsePositionLine(line, lineEnd, read[buffer].vertices[j]))
                return Outcome::Fail(Msg::ObjBadPositionLine, {std::to_string(lineNumber)});
            ++j;
        }
        if (feed == nullptr) break;
        line = feed + 1;
    }
    groups = std::move(read);
    return Outcome::Ok();
}

}  // namespace

Outcome ReadObjGroups(std::span<const std::uint8_t> text, const std::vector<VertexBufferBlock>& buffers,
                      std::vector<MeshGroup>& groups) {
    const char* const begin = reinterpret_cast<const char*>(text.data());
    const char* const end = begin + text.size();
    std::vector<std::size_t> all(buffers.size()), filled;
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        all[i] = i;
        if (buffers[i].vertexCount > 0) filled.push_back(i);
    }
    // Both ways of grouping at once. The strict one must give a group for
    // every buffer. Where every vertex run opens a group, the buffers without
    // vertices (which the export writes without vertex lines) take none.
    Grouping strict(false, all.size());
    Grouping byRuns(true, filled.size());
    const char* line = begin;
    for (std::uint64_t lineNumber = 1;; ++lineNumber) {
        const char* feed = FindLineFeed(line, end);
        const bool last = feed == nullptr;
        const char* lineEnd = last ? end : feed;
        const LineKind kind = KindOf(line, lineEnd);
        const auto start = static_cast<std::uint64_t>(line - begin);
        strict.Line(kind, start, lineNumber, last);
        byRuns.Line(kind, start, lineNumber, last);
        if (last || (strict.Overflowed() && byRuns.Overflowed())) break;
        line = feed + 1;
    }
    strict.Finish();
    byRuns.Finish();
    const Grouping* chosen = nullptr;
    const std::vector<std::size_t>* target = nullptr;
    if (strict.Fits(buffers, all)) {
        chosen = &strict;
        target = &all;
    } else if (byRuns.Fits(buffers, filled)) {
        chosen = &byRuns;
        target = &filled;
    } else {
        return ReadPositionLines(text, buffers, groups);
    }

    std::vector<MeshGroup> read(buffers.size());
    for (std::size_t k = 0; k < target->size(); ++k) {
        const TextGroup& tg = chosen->groups()[k];
        MeshGroup& g = read[(*target)[k]];
        g.vertexCount = buffers[(*target)[k]].vertexCount;
        g.triangleCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(tg.triangleCount, 0xFFFFFFFFu));
        g.vertices.resize(g.vertexCount);
        const char* p = begin + tg.firstByte;
        for (std::uint32_t j = 0; j < g.vertexCount; ++j) {
            const char* feed = FindLineFeed(p, end);
            switch (ParseVertexLine(p, feed == nullptr ? end : feed, g.vertices[j])) {
                case VertexLine::Ok: break;
                case VertexLine::NumberTooLong: return Outcome::Fail(Msg::ImportFailed);
                case VertexLine::NotNumbers:
                    return Outcome::Fail(Msg::ObjVertexNotNumbers, {std::to_string(tg.firstLine + j)});
            }
            p = feed == nullptr ? end : feed + 1;
        }
    }
    groups = std::move(read);
    return Outcome::Ok();
}

Outcome ApplyModelObj(std::span<std::uint8_t> entry, std::span<const std::uint8_t> text) {
    const auto sections = LocateGeometrySections(entry.data(), entry.size());
    if (!sections) return Outcome::Fail(Msg::ModelDamagedImport);
    const auto buffers = ReadVertexBuffers(entry.data(), entry.size(), *sections);
    if (!buffers) return Outcome::Fail(Msg::ModelDamagedImport);
    std::vector<MeshGroup> groups;
    if (Outcome read = ReadObjGroups(text, *buffers, groups); !read) return read;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const VertexBufferBlock& vb = (*buffers)[i];
        for (std::uint32_t j = 0; j < vb.vertexCount; ++j) {
            const auto& v = groups[i].vertices[j];
            std::uint8_t* p = entry.data() + vb.vertexOffset(j);
            StoreFloat(p, Unscaled(LoadFloat(p), v[0]));
            StoreFloat(p + 4, Unscaled(LoadFloat(p + 4), v[2]));
            StoreFloat(p + 8, Unscaled(LoadFloat(p + 8), v[1]));
        }
    }
    return Outcome::Ok();
}

}  // namespace vantrel
