#include "orrery/reader/Scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "orrery/field/Fields.h"
#include "orrery/node/Diagnostics.h"
#include "orrery/node/System.h"
#include "orrery/reader/DecimalFastPath.h"
#include "orrery/reader/PagePrefault.h"
#include "orrery/reader/ProcessorCount.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orrery {

namespace {

// Size of one read from the source; the buffer holds one chunk and grows only when a
// single token does not fit in it.
constexpr std::size_t kChunkSize = std::size_t(1) << 20;

// Lists at least this long are handed to their value as they are (no copy); shorter
// ones are copied so that the scanner's list keeps its storage for the next value.
constexpr std::size_t kAdoptListSize = 4096;

// A handler that changed state without producing a token asks the dispatcher to
// run again.
constexpr int kContinue = -1;

// Byte classes.
enum : std::uint8_t {
    kSpace = 1,       // space, tab, carriage return, comma (the line feed is counted apart)
    kIdentStart = 2,  // may begin an identifier
    kIdentRest = 4,   // may continue an identifier
    kHexDigit = 8,
};

constexpr std::array<std::uint8_t, 256> makeByteClasses() {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0x21; c <= 0xFF; ++c) table[c] = kIdentStart | kIdentRest;
    for (unsigned char c : {'"', '#', '\'', ',', '.', '[', '\\', ']', '{', '}'})
        table[c] &= static_cast<std::uint8_t>(~(kIdentStart | kIdentRest));
    for (unsigned char c : {'+', '-'}) table[c] &= static_cast<std::uint8_t>(~kIdentStart);
    for (int c = '0'; c <= '9'; ++c) {
        table[c] &= static_cast<std::uint8_t>(~kIdentStart);
        table[c] |= kHexDigit;
    }
    for (int c = 'a'; c <= 'f'; ++c) table[c] |= kHexDigit;
    for (int c = 'A'; c <= 'F'; ++c) table[c] |= kHexDigit;
    for (unsigned char c : {' ', '\t', '\r', ','}) table[c] |= kSpace;
    return table;
}

constexpr std::array<std::uint8_t, 256> kByteClass = makeByteClasses();

inline bool hasClass(char c, std::uint8_t cls) {
    return (kByteClass[static_cast<unsigned char>(c)] & cls) != 0;
}
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kHeader = "#VRML V2.0 utf8";

// Keyword code of an identifier, or TOK_IDENTIFIER. Most identifiers are not
// keywords; the first byte settles that for nearly all of them.
int keywordCode(std::string_view word) {
    const auto is = [&word](std::string_view keyword) {
        return word.size() == keyword.size() && std::memcmp(word.data(), keyword.data(), keyword.size()) == 0;
    };
    switch (word[0]) {
        case 'D': return is("DEF") ? TOK_DEF : TOK_IDENTIFIER;
        case 'E': return is("EXTERNPROTO") ? TOK_EXTERNPROTO : TOK_IDENTIFIER;
        case 'I': return is("IS") ? TOK_IS : TOK_IDENTIFIER;
        case 'N': return is("NULL") ? TOK_NULL : TOK_IDENTIFIER;
        case 'P': return is("PROTO") ? TOK_PROTO : TOK_IDENTIFIER;
        case 'R': return is("ROUTE") ? TOK_ROUTE : TOK_IDENTIFIER;
        case 'T': return is("TO") ? TOK_TO : TOK_IDENTIFIER;
        case 'U': return is("USE") ? TOK_USE : TOK_IDENTIFIER;
        case 'e':
            if (is("eventIn")) return TOK_EVENTIN;
            if (is("eventOut")) return TOK_EVENTOUT;
            if (is("exposedField")) return TOK_EXPOSEDFIELD;
            return TOK_IDENTIFIER;
        case 'f': return is("field") ? TOK_FIELD : TOK_IDENTIFIER;
        default: return TOK_IDENTIFIER;
    }
}

// Float of a text that the float grammar accepted but that lies outside the range of
// a double: infinity when its magnitude is large, zero when it is tiny (what the C
// library's conversion gives).
double outOfRangeFloat(const char* p, const char* end) {
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long magnitude = 0;  // decimal exponent of the first non-zero digit, plus one
    bool seenNonZero = false;
    long long position = 0;   // digits before the point, counted so far
    bool afterPoint = false;
    long long fractionZeros = 0;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') { afterPoint = true; continue; }
        if (!seenNonZero) {
            if (*p != '0') {
                seenNonZero = true;
                magnitude = afterPoint ? -fractionZeros : 1;
            } else if (afterPoint) {
                ++fractionZeros;
            }
        } else if (!afterPoint) {
            ++position;
        }
    }
    magnitude += position;
    if (p < end) {  // exponent
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        long long exponent = 0;
        for (; p < end; ++p) exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1LL << 40);
        magnitude += negativeExponent ? -exponent : exponent;
    }
    const double value = (seenNonZero && magnitude > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// A float text already accepted by the grammar.
double convertFloat(const char* p, const char* end) {
    double value = 0.0;
    if (decimalFastPath(p, end, value)) return value;
    const char* start = p;
    if (*p == '+') ++p;
    const auto result = std::from_chars(p, end, value);
    if (result.ec == std::errc::result_out_of_range) return outOfRangeFloat(start, end);
    return value;
}

// An integer text already accepted by the grammar: decimal with an optional sign, or
// "0x" and hexadecimal digits. Clamped to the 32-bit range.
std::int32_t convertInteger(const char* p, const char* end) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        if (p == end) return 0;
        std::int32_t value = 0;
        const auto result = std::from_chars(p, end, value, 16);
        return result.ec == std::errc::result_out_of_range ? kMax : value;
    }
    // Decimal: the magnitude saturates far above the 32-bit range, then clamps.
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
    std::uint64_t magnitude = 0;
    for (; p < end; ++p) magnitude = std::min(magnitude * 10 + static_cast<unsigned>(*p - '0'), kSaturated);
    if (negative) return magnitude > std::uint64_t{1} << 31 ? kMin : static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    return magnitude > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int32_t>(magnitude);
}

// A pixel: the integer taken as an unsigned 32-bit number; a decimal with a minus
// sign gives its two's complement.
std::uint32_t convertPixel(const char* p, const char* end) {
    int base = 10;
    bool negative = false;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
        if (p == end) return 0;
    } else if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t value = 0;
    const auto result = std::from_chars(p, end, value, base);
    if (result.ec == std::errc::result_out_of_range) return 0xFFFFFFFFu;
    if (negative) value = ~value + 1;
    return static_cast<std::uint32_t>(value);
}

// Skips what may stand between two numbers of a list: blanks, commas, line feeds (counted in
// `lines`) and comments. A comment whose line feed is not below `limit` ends the skip at
// `limit`; the buffer's NUL there stops everything else.
inline const char* skipListSeparators(const char* p, const char* limit, int& lines) {
    for (;;) {
        const char c = *p;
        if (hasClass(c, kSpace)) {
            ++p;
        } else if (c == '\n') {
            ++lines;
            ++p;
        } else if (c == '#') {
            const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(limit - p));
            p = nl ? static_cast<const char*>(nl) : limit;
        } else {
            return p;
        }
    }
}

template <typename Number>
Number convertNumber(const char* p, const char* end);
template <>
float convertNumber<float>(const char* p, const char* end) {
    return static_cast<float>(convertFloat(p, end));
}
template <>
double convertNumber<double>(const char* p, const char* end) {
    return convertFloat(p, end);
}
template <>
std::int32_t convertNumber<std::int32_t>(const char* p, const char* end) {
    return convertInteger(p, end);
}

}  // namespace

int tokenForFieldType(int fieldType) {
    switch (fieldType) {
        case VrmlField::SFBOOL: return TOK_SFBOOL;
        case VrmlField::SFCOLOR: return TOK_SFCOLOR;
        case VrmlField::SFFLOAT: return TOK_SFFLOAT;
        case VrmlField::SFINT32: return TOK_SFINT32;
        case VrmlField::SFROTATION: return TOK_SFROTATION;
        case VrmlField::SFTIME: return TOK_SFTIME;
        case VrmlField::SFVEC2F: return TOK_SFVEC2F;
        case VrmlField::SFVEC3F: return TOK_SFVEC3F;
        case VrmlField::SFIMAGE: return TOK_SFIMAGE;
        case VrmlField::SFSTRING: return TOK_SFSTRING;
        case VrmlField::MFCOLOR: return TOK_MFCOLOR;
        case VrmlField::MFFLOAT: return TOK_MFFLOAT;
        case VrmlField::MFINT32: return TOK_MFINT32;
        case VrmlField::MFROTATION: return TOK_MFROTATION;
        case VrmlField::MFSTRING: return TOK_MFSTRING;
        case VrmlField::MFVEC2F: return TOK_MFVEC2F;
        case VrmlField::MFVEC3F: return TOK_MFVEC3F;
        case VrmlField::SFNODE: return TOK_SFNODE;
        case VrmlField::MFNODE: return TOK_MFNODE;
        default: return 0;
    }
}

VrmlScanner::VrmlScanner() { reset(ST_INITIAL); }
VrmlScanner::~VrmlScanner() {
    endReadAhead();
    reportOutOfRange();
}

void VrmlScanner::noteOutOfRange(int line, double value) {
    if (outOfRange_.count++ > 0) return;
    outOfRange_.line = line;
    outOfRange_.value = value;
}

void VrmlScanner::reportOutOfRange() {
    if (outOfRange_.count == 0) return;
    char text[160];
    if (outOfRange_.count == 1)
        std::snprintf(text, sizeof text, "number out of range; read as %g", outOfRange_.value);
    else
        std::snprintf(text, sizeof text, "number out of range; read as %g (%llu numbers of this value out of range)",
                      outOfRange_.value, static_cast<unsigned long long>(outOfRange_.count));
    systemServices->report(Diagnostic{Severity::Warning, {}, outOfRange_.line, 0, text},
                           "line " + std::to_string(outOfRange_.line) + ": " + std::string(text) + "\n");
    outOfRange_ = OutOfRange{};
}

void VrmlScanner::reset(State start) {
    endReadAhead();
    reportOutOfRange();
    listCheckpoint_ = kNoCheckpoint;
    // A buffer that grew for one huge token goes back to its usual size.
    // Not zeroed: only the bytes actually read are ever touched, so a small Inline
    // file costs a page or two, not the whole buffer.
    if (bufferSize_ != kChunkSize + 1) {
        buffer_.reset(new char[kChunkSize + 1]);
        bufferSize_ = kChunkSize + 1;
    }
    cursor_ = limit_ = buffer_.get();
    bytesDropped_ = 0;
    buffer_[0] = '\0';
    eof_ = (source_ == nullptr);
    reportedReadFailure_ = false;
    state_ = start;
    atFileStart_ = true;
    expectToken_ = 0;
    lineNumber_ = 1;
    inBrackets_ = false;
    clearLists();
    stringBuffer_.clear();
    imagePixels_.clear();
    havePeeked_ = false;
    peeked_ = VrmlToken{};
}

void VrmlScanner::scanFile(std::FILE* file) {
    scanSource(std::make_unique<FileInputSource>(file));
}

void VrmlScanner::scanText(std::string_view text) {
    source_ = std::make_unique<TextInputSource>(text);
    reset(ST_NODE);
}

void VrmlScanner::scanSource(std::unique_ptr<InputSource> source) {
    source_ = std::move(source);
    reset(ST_INITIAL);
}

VrmlToken VrmlScanner::next() {
    if (havePeeked_) {
        havePeeked_ = false;
        return std::move(peeked_);
    }
    VrmlToken token;
    token.code = scan(token);
    return token;
}

const VrmlToken& VrmlScanner::peek() {
    if (!havePeeked_) {
        peeked_ = VrmlToken{};
        peeked_.code = scan(peeked_);
        havePeeked_ = true;
    }
    return peeked_;
}

void VrmlScanner::expectFieldType(int fieldType) {
    reportOutOfRange();
    expectToken_ = tokenForFieldType(fieldType);
}

void VrmlScanner::reportParseError(std::string_view message) {
    reportOutOfRange();
    systemServices->report(Diagnostic{Severity::Error, {}, lineNumber_, currentColumn(), std::string(message)},
                           "Error near line " + std::to_string(lineNumber_) + ": " + std::string(message) + "\n");
    expectToken_ = 0;
}

int VrmlScanner::currentColumn() const {
    // The line's start is still in the buffer unless a refill dropped it.
    const char* base = buffer_.get();
    const char* lineStart = cursor_;
    while (lineStart > base && lineStart[-1] != '\n') --lineStart;
    if (lineStart == base && bytesDropped_ > 0) return 0;
    return static_cast<int>(cursor_ - lineStart) + 1;
}

// ---------------------------------------------------------------------------------
// Input buffer

bool VrmlScanner::fill() {
    if (eof_) return false;
    endReadAhead();  // the worker may be reading the bytes about to move
    char* base = buffer_.get();
    const std::size_t kept = static_cast<std::size_t>(limit_ - cursor_);
    bytesDropped_ += static_cast<std::uint64_t>(cursor_ - base);
    if (kept > 0 && cursor_ != base) std::memmove(base, cursor_, kept);
    std::size_t capacity = bufferSize_ - 1;
    if (kept == capacity) {
        // A single token fills the whole buffer: make room for more of it.
        std::unique_ptr<char[]> bigger(new char[capacity * 2 + 1]);
        std::memcpy(bigger.get(), base, kept);
        buffer_ = std::move(bigger);
        bufferSize_ = capacity * 2 + 1;
        base = buffer_.get();
        capacity = bufferSize_ - 1;
    }
    const std::size_t got = source_->read(base + kept, capacity - kept);
    cursor_ = base;
    limit_ = base + kept + got;
    base[kept + got] = '\0';
    listCheckpoint_ = reinterpret_cast<std::uintptr_t>(base);  // a list may read ahead in the new bytes
    if (got == 0) {
        eof_ = true;
        if (source_->failed() && !reportedReadFailure_) {
            // A read error ends the input; what was read so far is kept. The text is
            // the one users and their scripts have always seen for this, so it stays.
            reportedReadFailure_ = true;
            systemServices->error("input in flex scanner failed\n");
            if (DiagnosticLog* log = DiagnosticLog::inForce()) log->markIncomplete();
        }
        return false;
    }
    return true;
}

bool VrmlScanner::needMore(const char* lookahead) {
    if (lookahead <= limit_ || eof_) return false;
    fill();
    return true;
}

bool VrmlScanner::skipSeparators() {
    bool inComment = false;
    for (;;) {
        const char* p = cursor_;
        int lines = 0;
        for (;;) {
            if (inComment) {
                const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(limit_ - p));
                if (!nl) {
                    p = limit_;
                    break;
                }
                p = static_cast<const char*>(nl);
                inComment = false;
            }
            const char c = *p;
            if (c == ' ') {
                // Indentation comes in long runs of blanks: take them eight at a time.
                ++p;
                std::uint64_t word;
                while (limit_ - p >= 8 && (std::memcpy(&word, p, 8), word == 0x2020202020202020ULL)) p += 8;
            } else if (hasClass(c, kSpace)) {
                ++p;
            } else if (c == '\n') {
                ++lines;
                ++p;
            } else if (c == '#') {
                inComment = true;
                ++p;
            } else {
                break;
            }
        }
        cursor_ = p;
        lineNumber_ += lines;
        if (p < limit_) return true;
        if (!fill()) return false;
    }
}

int VrmlScanner::endOfInput() {
    reportOutOfRange();
    state_ = ST_INITIAL;
    return TOK_END;
}

int VrmlScanner::returnChar(VrmlToken&) {
    return static_cast<unsigned char>(*cursor_++);
}

int VrmlScanner::finishValue(int code) {
    reportOutOfRange();
    state_ = ST_NODE;
    expectToken_ = 0;
    return code;
}

// ---------------------------------------------------------------------------------
// Dispatch

int VrmlScanner::scan(VrmlToken& token) {
    if (expectToken_ != 0) {
        static constexpr State kValueStates[] = {
            ST_SFBOOL,  ST_SFCOLOR,  ST_SFFLOAT,  ST_SFINT32,    ST_SFROTATION, ST_SFTIME,
            ST_SFIMAGE, ST_SFSTRING, ST_SFVEC2F,  ST_SFVEC3F,    ST_MFCOLOR,    ST_MFFLOAT,
            ST_MFINT32, ST_MFROTATION, ST_MFSTRING, ST_MFVEC2F,  ST_MFVEC3F,
        };
        if (expectToken_ >= TOK_SFBOOL && expectToken_ <= TOK_MFVEC3F) {
            state_ = kValueStates[expectToken_ - TOK_SFBOOL];
        } else if (expectToken_ == TOK_SFNODE || expectToken_ == TOK_MFNODE) {
            const int code = expectToken_;
            expectToken_ = 0;
            return code;
        } else {
            reportParseError("ACK: Bad expectToken");
        }
    }
    for (;;) {
        int code;
        switch (state_) {
            case ST_INITIAL: code = scanInitial(token); break;
            case ST_NODE: code = scanNode(token); break;
            case ST_SFSTRING_BODY:
            case ST_MFSTRING_BODY: code = scanStringBody(token); break;
            case ST_SFIMAGE_PIXELS: code = scanImagePixels(token); break;
            default: code = scanValue(token); break;
        }
        if (code != kContinue) return code;
    }
}

// ---------------------------------------------------------------------------------
// Start of a file: the header line "#VRML V2.0 utf8", the rest of its line and its
// line feed switch to node syntax at line 2. Whitespace, line feeds and comments are
// skipped; any other byte comes back as a single character.
int VrmlScanner::scanInitial(VrmlToken& token) {
    for (;;) {
        const char* p = cursor_;
        while (hasClass(*p, kSpace) || *p == '\n') {
            if (*p == '\n') ++lineNumber_;
            ++p;
            atFileStart_ = false;
        }
        cursor_ = p;
        if (p == limit_) {
            if (!fill()) return endOfInput();
            continue;
        }
        if (*p != '#') {
            atFileStart_ = false;
            return returnChar(token);
        }
        if (needMore(p + kHeader.size())) continue;
        // Only the very first bytes of a file can be the header; later it is a comment.
        const bool header = atFileStart_ && static_cast<std::size_t>(limit_ - p) >= kHeader.size() &&
                            std::memcmp(p, kHeader.data(), kHeader.size()) == 0;
        atFileStart_ = false;
        // Skip to the line feed, which stays unread, across refills if need be.
        for (;;) {
            const void* nl = std::memchr(cursor_, '\n', static_cast<std::size_t>(limit_ - cursor_));
            if (nl) {
                cursor_ = static_cast<const char*>(nl);
                break;
            }
            cursor_ = limit_;
            if (!fill()) break;
        }
        if (header && cursor_ < limit_) {
            ++cursor_;  // the header's own line feed
            lineNumber_ = 2;
            state_ = ST_NODE;
            return kContinue;
        }
    }
}

// ---------------------------------------------------------------------------------
// Node syntax: keywords, identifiers, and single characters.
//   identifier := identStart identRest*
int VrmlScanner::scanNode(VrmlToken& token) {
    for (;;) {
        if (!skipSeparators()) return endOfInput();
        const char* p = cursor_;
        if (!hasClass(*p, kIdentStart)) return returnChar(token);
        const char* end = p + 1;
        while (hasClass(*end, kIdentRest)) ++end;
        if (needMore(end + 1)) continue;
        const std::string_view word(p, static_cast<std::size_t>(end - p));
        cursor_ = end;
        const int code = keywordCode(word);
        if (code == TOK_IDENTIFIER) token.text.assign(word);
        return code;
    }
}

// ---------------------------------------------------------------------------------
// Number grammars.
//   integer := [+-]? digit+ | "0" [xX] hexdigit*
std::size_t VrmlScanner::matchInteger(const char* s) {
    std::size_t hexLength = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const char* p = s + 2;
        while (hasClass(*p, kHexDigit)) ++p;
        hexLength = static_cast<std::size_t>(p - s);
    }
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (isDigit(*p)) ++p;
    const std::size_t decimalLength = p > digits ? static_cast<std::size_t>(p - s) : 0;
    return std::max(hexLength, decimalLength);
}

//   float := [+-]? ( digit+ ( "." digit* )? | "." digit+ ) ( [eE] [+-]? digit+ )?
// A point needs no digits after it, also before an exponent: "1.e5" is one number.
std::size_t VrmlScanner::matchFloat(const char* s) {
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (isDigit(*p)) ++p;
    const bool haveDigits = p > digits;
    std::size_t best = 0;
    if (haveDigits) best = static_cast<std::size_t>(p - s) + (*p == '.' ? 1 : 0);
    const char* mantissaEnd = nullptr;
    if (*p == '.' && isDigit(p[1])) {
        mantissaEnd = p + 1;
        while (isDigit(*mantissaEnd)) ++mantissaEnd;
    } else if (haveDigits) {
        mantissaEnd = *p == '.' ? p + 1 : p;
    }
    if (mantissaEnd) {
        const char* end = mantissaEnd;
        if (*end == 'e' || *end == 'E') {
            const char* e = end + 1;
            if (*e == '+' || *e == '-') ++e;
            if (isDigit(*e)) {
                while (isDigit(*e)) ++e;
                end = e;
            }
        }
        best = std::max(best, static_cast<std::size_t>(end - s));
    }
    return best;
}

// Reads `count` numbers separated by separators (whitespace, line feeds, comments)
// as one match: either all of them are consumed, with their line feeds counted, or
// nothing is.
template <typename Number>
bool VrmlScanner::readTuple(int count, Number* out) {
    constexpr bool kInteger = std::is_integral_v<Number>;
    for (;;) {
        const char* p = cursor_;
        int lines = 0;
        bool refilled = false;
        int clamped[4] = {-1, -1, -1, -1};  // line offset of each value clamped to the finite range
        int i = 0;
        for (; i < count; ++i) {
            if (i > 0) {
                const char* separatorStart = p;
                p = skipListSeparators(p, limit_, lines);
                if (needMore(p + 1)) {
                    refilled = true;
                    break;
                }
                if (p == separatorStart) return false;
            }
            const std::size_t length = kInteger ? matchInteger(p) : matchFloat(p);
            if (needMore(p + length + 3)) {
                refilled = true;
                break;
            }
            if (length == 0) return false;
            out[i] = convertNumber<Number>(p, p + length);
            if constexpr (!kInteger) {
                // Beyond the type's range: the largest finite value of that sign, so that
                // no infinity reaches the scene file or the dump.
                if (std::isinf(out[i])) {
                    out[i] = std::copysign(std::numeric_limits<Number>::max(), out[i]);
                    if (i < 4) clamped[i] = lines;
                }
            }
            p += length;
        }
        if (refilled) continue;
        for (int j = 0; j < count && j < 4; ++j)
            if (clamped[j] >= 0) noteOutOfRange(lineNumber_ + clamped[j], static_cast<double>(out[j]));
        cursor_ = p;
        lineNumber_ += lines;
        return true;
    }
}

// ---------------------------------------------------------------------------------
// Value states: one value of the expected type, or "[" elements "]" for lists.
int VrmlScanner::scanValue(VrmlToken& token) {
    for (;;) {
        if (!skipSeparators()) return endOfInput();
        const char* p = cursor_;
        const bool stringState = state_ == ST_SFSTRING || state_ == ST_MFSTRING;

        // "IS" goes back to node syntax and is read again as a keyword. In the string
        // states a longer run of bytes (ISx) is a missing open-quote instead.
        if (p[0] == 'I') {
            if (needMore(p + 3)) continue;
            if (p[1] == 'S') {
                bool isKeyword = true;
                if (stringState && p + 2 < limit_) {
                    const char c = p[2];
                    const bool stops = hasClass(c, kSpace) || c == '\n' || c == '"' ||
                                       (state_ == ST_MFSTRING && (c == '[' || c == ']'));
                    isKeyword = stops;
                }
                if (isKeyword) {
                    state_ = ST_NODE;
                    expectToken_ = 0;
                    return kContinue;
                }
            }
        }

        switch (state_) {
            case ST_SFBOOL: {
                if (needMore(p + 5)) continue;
                const std::size_t available = static_cast<std::size_t>(limit_ - p);
                if (available >= 4 && std::memcmp(p, "TRUE", 4) == 0) {
                    cursor_ = p + 4;
                    token.value = std::make_unique<VrmlSFBool>(true);
                    return finishValue(TOK_SFBOOL);
                }
                if (available >= 5 && std::memcmp(p, "FALSE", 5) == 0) {
                    cursor_ = p + 5;
                    token.value = std::make_unique<VrmlSFBool>(false);
                    return finishValue(TOK_SFBOOL);
                }
                return returnChar(token);
            }
            case ST_SFINT32: {
                std::int32_t v;
                if (!readTuple(1, &v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFInt>(v);
                return finishValue(TOK_SFINT32);
            }
            case ST_SFFLOAT: {
                float v;
                if (!readTuple(1, &v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFFloat>(v);
                return finishValue(TOK_SFFLOAT);
            }
            case ST_SFTIME: {
                double v;
                if (!readTuple(1, &v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFTime>(v);
                return finishValue(TOK_SFTIME);
            }
            case ST_SFVEC2F: {
                float v[2];
                if (!readTuple(2, v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFVec2f>(v[0], v[1]);
                return finishValue(TOK_SFVEC2F);
            }
            case ST_SFVEC3F: {
                float v[3];
                if (!readTuple(3, v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFVec3f>(v[0], v[1], v[2]);
                return finishValue(TOK_SFVEC3F);
            }
            case ST_SFCOLOR: {
                float v[3];
                if (!readTuple(3, v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFColor>(v[0], v[1], v[2]);
                return finishValue(TOK_SFCOLOR);
            }
            case ST_SFROTATION: {
                float v[4];
                if (!readTuple(4, v)) return returnChar(token);
                token.value = std::make_unique<VrmlSFRotation>(v[0], v[1], v[2], v[3]);
                return finishValue(TOK_SFROTATION);
            }
            case ST_SFIMAGE:
                return scanImageHeader(token);
            case ST_SFSTRING:
                if (*p == '"') {
                    ++cursor_;
                    stringBuffer_.clear();
                    state_ = ST_SFSTRING_BODY;
                    return kContinue;
                }
                return missingOpenQuote(token, false);
            case ST_MFSTRING:
                if (*p == '"') {
                    ++cursor_;
                    stringBuffer_.clear();
                    state_ = ST_MFSTRING_BODY;
                    return kContinue;
                }
                if (*p != '[' && *p != ']') return missingOpenQuote(token, true);
                [[fallthrough]];
            default: {
                if (*p == '[') {
                    if (inBrackets_) reportParseError("Double [");
                    ++cursor_;
                    inBrackets_ = true;
                    clearLists();
                    continue;
                }
                if (*p == ']') return closeBracket(token);
                const int code = scanListElement(token);
                if (code != kContinue) return code;
                continue;
            }
        }
    }
}

// One element of a numeric list: the whole value without brackets; inside brackets
// the elements are appended to the list, as many as follow each other.
int VrmlScanner::scanListElement(VrmlToken& token) {
    float v[4];
    std::int32_t n;
    switch (state_) {
        case ST_MFINT32:
            if (inBrackets_) return appendElements<std::int32_t, 1>(intList_, token);
            if (!readTuple(1, &n)) return returnChar(token);
            token.value = std::make_unique<VrmlMFInt>(n);
            return finishValue(TOK_MFINT32);
        case ST_MFFLOAT:
            if (inBrackets_) return appendElements<float, 1>(floatList_, token);
            if (!readTuple(1, v)) return returnChar(token);
            token.value = std::make_unique<VrmlMFFloat>(v[0]);
            return finishValue(TOK_MFFLOAT);
        case ST_MFVEC2F:
            if (inBrackets_) return appendElements<float, 2>(floatList_, token);
            if (!readTuple(2, v)) return returnChar(token);
            token.value = std::make_unique<VrmlMFVec2f>(v[0], v[1]);
            return finishValue(TOK_MFVEC2F);
        case ST_MFVEC3F:
            if (inBrackets_) return appendElements<float, 3>(floatList_, token);
            if (!readTuple(3, v)) return returnChar(token);
            token.value = std::make_unique<VrmlMFVec3f>(v[0], v[1], v[2]);
            return finishValue(TOK_MFVEC3F);
        case ST_MFCOLOR:
            if (inBrackets_) return appendElements<float, 3>(floatList_, token);
            if (!readTuple(3, v)) return returnChar(token);
            token.value = std::make_unique<VrmlMFColor>(v[0], v[1], v[2]);
            return finishValue(TOK_MFCOLOR);
        case ST_MFROTATION:
            if (inBrackets_) return appendElements<float, 4>(floatList_, token);
            if (!readTuple(4, v)) return returnChar(token);
            token.value = std::make_unique<VrmlMFRotation>(v[0], v[1], v[2], v[3]);
            return finishValue(TOK_MFROTATION);
        default:
            return returnChar(token);
    }
}

// The hot loop of every large world: elements of `Width` numbers appended to a list
// until something other than a number follows (a "]", a comment, an error).
template <typename T, int Width>
int VrmlScanner::appendElements(std::vector<T>& list, VrmlToken& token) {
    for (;;) {
        T v[Width];
        if (!readTuple(Width, v)) return returnChar(token);
        if (list.size() + Width > listLimit_) makeListRoom(list);
        for (int i = 0; i < Width; ++i) list.push_back(v[i]);
        // Separators between elements: plain whitespace inline, the rest the long way.
        const char* p = cursor_;
        int lines = 0;
        for (;; ++p) {
            if (hasClass(*p, kSpace)) continue;
            if (*p != '\n') break;
            ++lines;
        }
        cursor_ = p;
        lineNumber_ += lines;
        if (reinterpret_cast<std::uintptr_t>(p) >= listCheckpoint_) [[unlikely]] {
            atListCheckpoint<T, Width>(list);
            p = cursor_;
        }
        if ((p == limit_ || *p == '#') && !skipSeparators()) return kContinue;
        if (!isListNumberStart(*cursor_)) return kContinue;
    }
}

// Gives back the whole pages of [data + fromByte, data + toByte), whose contents are no
// longer needed: the part of a large list's storage beyond its last entry (prefaulting ran
// ahead of the list, and with huge pages a touched page is 2 MB, so that otherwise each large
// list would keep up to a few megabytes that it never uses), or the part of a list's old
// storage that has been copied while it grows.
static void releasePages(void* data, std::size_t fromByte, std::size_t toByte) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + fromByte + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + toByte) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)data;
    (void)fromByte;
    (void)toByte;
#endif
}

// Slow path of appending to the list being read: grows it (a large list is expected
// to be about as large as the previous large one) and prefaults the next stretch of a
// large list's storage. Afterwards at least four more scalars fit below listLimit_.
template <typename T>
void VrmlScanner::makeListRoom(std::vector<T>& list) {
    constexpr std::size_t kPrefaultMin = (std::size_t(256) << 10) / sizeof(T);
    constexpr std::size_t kPrefaultStep = (std::size_t(1) << 20) / sizeof(T);
    const std::size_t size = list.size();
    if (list.capacity() < size + 4) {
        std::size_t capacity = std::max<std::size_t>(list.capacity() * 2, 1024);
        if (capacity >= kAdoptListSize) capacity = std::max(capacity, largeListHint_);
        std::vector<T> grown;
        grown.reserve(capacity);
        const bool prefault = capacity >= kPrefaultMin;
        // The old storage is copied and given back a piece at a time, so that a large list
        // never holds two whole copies (its growing is the largest moment of reading a mesh).
        constexpr std::size_t kCopyStep = (std::size_t(2) << 20) / sizeof(T);
        for (std::size_t from = 0; from < size; from += kCopyStep) {
            const std::size_t to = std::min(size, from + kCopyStep);
            if (prefault) prefaultPages(grown.data() + from, (to - from) * sizeof(T));
            grown.insert(grown.end(), list.begin() + static_cast<std::ptrdiff_t>(from),
                         list.begin() + static_cast<std::ptrdiff_t>(to));
            if (to - from == kCopyStep) releasePages(list.data(), from * sizeof(T), to * sizeof(T));
        }
        listPrefaulted_ = 0;
        if (prefault) {
            listPrefaulted_ = std::min(capacity, size + kPrefaultStep);
            prefaultPages(grown.data() + size, (listPrefaulted_ - size) * sizeof(T));
        }
        list.swap(grown);
    } else if (list.capacity() >= kPrefaultMin && listPrefaulted_ < size + 4) {
        const std::size_t from = std::min(listPrefaulted_, size);
        listPrefaulted_ = std::min(list.capacity(), size + kPrefaultStep);
        prefaultPages(list.data() + from, (listPrefaulted_ - from) * sizeof(T));
    }
    listLimit_ = list.capacity() >= kPrefaultMin ? std::min(list.capacity(), listPrefaulted_) : list.capacity();
}

// ---------------------------------------------------------------------------------
// Reading ahead in large lists.

namespace {

// Buffered list text below this is read by the scanner alone: handing it over would cost
// more than it saves.
constexpr std::size_t kReadAheadMin = std::size_t(128) << 10;
// Lists are read ahead once they have this many numbers: a short list is over before the
// worker would have started.
constexpr std::size_t kReadAheadListMin = 4096;
// The worker checks for a cancel this often (in numbers).
constexpr std::size_t kCancelCheck = 4096;

}  // namespace

template <typename Number>
void VrmlScanner::readNumberRun(const char* from, const char* limit, NumberRun<Number>& run,
                                const std::atomic<bool>& cancel) {
    constexpr bool kInteger = std::is_integral_v<Number>;
    run.clear();
    const char* p = from;
    int lines = 0;
    bool separated = true;  // `from` follows a line feed
    for (std::size_t count = 0;; ++count) {
        const char* separatorStart = p;
        p = skipListSeparators(p, limit, lines);
        separated = separated || p != separatorStart;
        // Ends at a comment that goes on past the buffered bytes too. The same lookahead as
        // readTuple's, so that no number here could read otherwise with more input behind it.
        if (p >= limit) return;
        const std::size_t length = kInteger ? matchInteger(p) : matchFloat(p);
        if (length == 0 || p + length + 3 > limit) return;
        Number value = convertNumber<Number>(p, p + length);
        if constexpr (!kInteger) {
            if (std::isinf(value)) {
                value = std::copysign(std::numeric_limits<Number>::max(), value);
                run.clamped.push_back({run.values.size(), static_cast<std::uint32_t>(lines)});
            }
        }
        run.values.push_back(value);
        run.starts.push_back(static_cast<std::uint32_t>(p - from) | (separated ? 0 : NumberRun<Number>::kGlued));
        p += length;
        run.end = static_cast<std::uint32_t>(p - from);
        run.endLines = static_cast<std::uint32_t>(lines);
        separated = false;
        if (count % kCancelCheck == 0 && cancel.load(std::memory_order_relaxed)) return;
    }
}

void VrmlScanner::endReadAhead() {
    if (!readAhead_.pending) return;
    readAhead_.cancel.store(true, std::memory_order_relaxed);
    worker_->wait();
    readAhead_.pending = false;
}

template <typename T, int Width>
void VrmlScanner::atListCheckpoint(std::vector<T>& list) {
    constexpr bool kIntegers = std::is_integral_v<T>;
    ReadAhead& ahead = readAhead_;
    listCheckpoint_ = kNoCheckpoint;
    if (ahead.pending) {
        if (ahead.generation != listGeneration_ || ahead.integers != kIntegers) {
            endReadAhead();  // started for another list
            return;
        }
        // The worker's share adapts: larger when it was done first, smaller when not.
        const bool workerFirst = worker_->finished();
        worker_->wait();
        ahead.pending = false;
        ahead.share = std::clamp(ahead.share + (workerFirst ? 0.05 : -0.05), 0.2, 0.8);
        if constexpr (kIntegers) {
            takeReadAhead<T, Width>(list, ahead.ints);
        } else {
            takeReadAhead<T, Width>(list, ahead.floats);
        }
        listCheckpoint_ = reinterpret_cast<std::uintptr_t>(cursor_);  // more may follow in this buffer
        return;
    }
    const std::size_t buffered = static_cast<std::size_t>(limit_ - cursor_);
    if (buffered < kReadAheadMin || buffered >= NumberRun<T>::kGlued || !twoCoresFree()) return;
    if (list.size() < kReadAheadListMin) {
        // Most lists are short: look again a little further on, in case this one is not.
        listCheckpoint_ = reinterpret_cast<std::uintptr_t>(cursor_ + kReadAheadMin / 4);
        return;
    }
    // The worker starts after a line feed (outside any comment) in the back part.
    const char* from = limit_ - static_cast<std::size_t>(static_cast<double>(buffered) * ahead.share);
    const void* nl = std::memchr(from, '\n', static_cast<std::size_t>(limit_ - from));
    if (!nl) return;
    const char* start = static_cast<const char*>(nl) + 1;
    if (static_cast<std::size_t>(limit_ - start) < kReadAheadMin / 4) return;
    if (!worker_) {
        try {
            worker_ = std::make_unique<BackgroundWorker>();
        } catch (const std::system_error&) {
            return;  // no thread to be had (a process limit): the scanner reads on alone
        }
    }
    ahead.pending = true;
    ahead.integers = kIntegers;
    ahead.generation = listGeneration_;
    ahead.start = start;
    ahead.cancel.store(false, std::memory_order_relaxed);
    NumberRun<T>* run;
    if constexpr (kIntegers) {
        run = &ahead.ints;
    } else {
        run = &ahead.floats;
    }
    const char* limit = limit_;
    worker_->start([start, limit, run, &cancel = ahead.cancel] {
        try {
            readNumberRun(start, limit, *run, cancel);
        } catch (...) {
            run->failed = true;
        }
    });
    listCheckpoint_ = reinterpret_cast<std::uintptr_t>(start);
}

// Takes the whole elements of the run from the scanner's position on, exactly as the list
// loop would have read them: an element may not have a glued number inside it. What is left
// (a part element, a glued one, the text after the run) the list loop reads itself.
template <typename T, int Width>
void VrmlScanner::takeReadAhead(std::vector<T>& list, const NumberRun<T>& run) {
    if (run.failed) return;
    const char* start = readAhead_.start;
    const std::size_t count = run.values.size();
    const std::uint32_t at = static_cast<std::uint32_t>(cursor_ - start);
    std::size_t first = 0;
    while (first < count && run.start(first) < at) ++first;
    if (first == count || run.start(first) != at) return;
    std::size_t end = first;
    while (end + Width <= count) {
        bool glued = false;
        for (int i = 1; i < Width; ++i) glued = glued || run.glued(end + static_cast<std::size_t>(i));
        if (glued) break;
        end += Width;
    }
    if (end == first) return;

    const int linesBefore = static_cast<int>(std::count(start, cursor_, '\n'));  // a line or two
    const int lineAtStart = lineNumber_ - linesBefore;
    for (const auto& clamped : run.clamped)
        if (clamped.index >= first && clamped.index < end)
            noteOutOfRange(lineAtStart + static_cast<int>(clamped.lines), static_cast<double>(run.values[clamped.index]));
    for (std::size_t i = first; i < end;) {
        if (list.size() + Width > listLimit_) makeListRoom(list);
        const std::size_t room = (listLimit_ - list.size()) / Width * Width;
        const std::size_t n = std::min(end - i, room);
        list.insert(list.end(), run.values.begin() + static_cast<std::ptrdiff_t>(i),
                    run.values.begin() + static_cast<std::ptrdiff_t>(i + n));
        i += n;
    }
    if (end == count) {
        lineNumber_ = lineAtStart + static_cast<int>(run.endLines);
        cursor_ = start + run.end;
    } else {
        const char* next = start + run.start(end);
        lineNumber_ += static_cast<int>(std::count(cursor_, next, '\n'));
        cursor_ = next;
    }
}

bool VrmlScanner::isListNumberStart(char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '.';
}

// The finished list as a value. Large lists hand over their storage; small ones are
// copied so that the scanner's list keeps its storage for the next value.
template <typename List, typename Scalar>
std::unique_ptr<List> VrmlScanner::takeList(std::vector<Scalar>& scalars, std::size_t width) {
    std::unique_ptr<List> list;
    if (scalars.size() >= kAdoptListSize) {
        largeListHint_ = scalars.size();
        releasePages(scalars.data(), scalars.size() * sizeof(Scalar), scalars.capacity() * sizeof(Scalar));
        list = std::make_unique<List>(std::move(scalars));
        scalars = std::vector<Scalar>();
    } else {
        list = std::make_unique<List>(scalars.size() / width, scalars.data());
    }
    return list;
}

void VrmlScanner::clearLists() {
    ++listGeneration_;
    floatList_.clear();
    intList_.clear();
    textList_.clear();
    listLimit_ = 0;
    listPrefaulted_ = 0;
}

// "]": builds the list value named by the expected token from the elements read.
int VrmlScanner::closeBracket(VrmlToken& token) {
    if (!inBrackets_) reportParseError("Unmatched ]");
    ++cursor_;
    const int code = expectToken_;
    switch (code) {
        case TOK_MFCOLOR: token.value = takeList<VrmlMFColor>(floatList_, 3); break;
        case TOK_MFFLOAT: token.value = takeList<VrmlMFFloat>(floatList_, 1); break;
        case TOK_MFROTATION: token.value = takeList<VrmlMFRotation>(floatList_, 4); break;
        case TOK_MFVEC2F: token.value = takeList<VrmlMFVec2f>(floatList_, 2); break;
        case TOK_MFVEC3F: token.value = takeList<VrmlMFVec3f>(floatList_, 3); break;
        case TOK_MFINT32:
            // A face list always ends with a face terminator.
            if (isCoordIndex_ && !intList_.empty() && intList_.back() != -1) intList_.push_back(-1);
            token.value = takeList<VrmlMFInt>(intList_, 1);
            break;
        case TOK_MFSTRING:
            token.value = std::make_unique<VrmlMFString>(std::move(textList_));
            textList_ = std::vector<std::string>();
            break;
        default:
            break;  // the expectation was cleared by an error: no value, end of input
    }
    state_ = ST_NODE;
    inBrackets_ = false;
    expectToken_ = 0;
    clearLists();
    return code;
}

// A string value without its opening quote: the run of bytes up to whitespace, a
// line feed or a quote (or a bracket in a list) is dropped and the value is null.
int VrmlScanner::missingOpenQuote(VrmlToken&, bool multi) {
    reportParseError(multi ? "MFString missing open-quote" : "SFString missing open-quote");
    for (;;) {
        const char* p = cursor_;
        while (p < limit_) {
            const char c = *p;
            if (hasClass(c, kSpace) || c == '\n' || c == '"' || (multi && (c == '[' || c == ']'))) break;
            ++p;
        }
        cursor_ = p;
        if (p < limit_ || !fill()) break;
    }
    state_ = ST_NODE;
    return multi ? TOK_MFSTRING : TOK_SFSTRING;
}

// Inside quotes: \" is a quote, \\ a backslash, \n stays as the two characters; any
// other backslash is handed to the parser as a single character.
int VrmlScanner::scanStringBody(VrmlToken& token) {
    for (;;) {
        const char* p = cursor_;
        const char* run = p;
        while (p < limit_ && *p != '"' && *p != '\\' && *p != '\n') ++p;
        stringBuffer_.append(run, static_cast<std::size_t>(p - run));
        cursor_ = p;
        if (p == limit_) {
            if (!fill()) return endOfInput();
            continue;
        }
        if (*p == '\n') {
            stringBuffer_.push_back('\n');
            ++lineNumber_;
            ++cursor_;
            continue;
        }
        if (*p == '\\') {
            if (needMore(p + 2)) continue;
            const char next = p + 1 < limit_ ? p[1] : '\0';
            if (p + 1 < limit_ && (next == '"' || next == '\\')) {
                stringBuffer_.push_back(next);
            } else if (p + 1 < limit_ && next == 'n') {
                stringBuffer_.append("\\n");
            } else {
                return returnChar(token);
            }
            cursor_ = p + 2;
            continue;
        }
        // The closing quote.
        ++cursor_;
        if (state_ == ST_SFSTRING_BODY) {
            token.value = std::make_unique<VrmlSFString>(stringBuffer_);
            return finishValue(TOK_SFSTRING);
        }
        if (inBrackets_) {
            textList_.push_back(stringBuffer_);
            state_ = ST_MFSTRING;
            return kContinue;
        }
        token.value = std::make_unique<VrmlMFString>(std::vector<std::string>{stringBuffer_});
        return finishValue(TOK_MFSTRING);
    }
}

// Image header: width, height and components per pixel. Sizes whose pixel array
// could not sensibly exist are refused before anything is allocated for them.
int VrmlScanner::scanImageHeader(VrmlToken& token) {
    std::int32_t header[3];
    if (!readTuple(3, header)) return returnChar(token);
    const std::int32_t width = header[0];
    const std::int32_t height = header[1];
    const std::int32_t components = header[2];
    const std::int64_t pixels = std::int64_t(width) * height;
    if (width < 0 || height < 0 || components < 0 || components > 4 || pixels > kMaxImageBytes ||
        pixels * components > kMaxImageBytes) {
        reportParseError("SFImage size " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                         std::to_string(components) + " is invalid or too large");
        state_ = ST_NODE;
        return TOK_END;
    }
    if (pixels < 1) {
        token.value = std::make_unique<VrmlSFImage>(width, height, components);
        return finishValue(TOK_SFIMAGE);
    }
    imageWidth_ = width;
    imageHeight_ = height;
    imageComponents_ = components;
    imagePixelCount_ = pixels;
    imagePixelsRead_ = 0;
    imagePixels_.clear();
    state_ = ST_SFIMAGE_PIXELS;
    return kContinue;
}

// Pixels: one integer each, its low bytes giving the components, most significant
// first. The array grows only as pixels are actually read.
int VrmlScanner::scanImagePixels(VrmlToken& token) {
    while (imagePixelsRead_ < imagePixelCount_) {
        if (!skipSeparators()) return endOfInput();
        const std::size_t length = matchInteger(cursor_);
        if (needMore(cursor_ + length + 3)) continue;
        if (length == 0) return returnChar(token);
        const std::uint32_t value = convertPixel(cursor_, cursor_ + length);
        cursor_ += length;
        for (int i = 0; i < imageComponents_; ++i)
            imagePixels_.push_back(static_cast<unsigned char>(value >> (8 * (imageComponents_ - 1 - i))));
        ++imagePixelsRead_;
    }
    token.value = std::make_unique<VrmlSFImage>(imageWidth_, imageHeight_, imageComponents_,
                                                std::move(imagePixels_));
    imagePixels_ = std::vector<unsigned char>();
    return finishValue(TOK_SFIMAGE);
}

}  // namespace orrery
