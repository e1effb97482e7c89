// The VRML97 scanner: splits the text of a world into tokens for the parser.
//
// Outside field values the scanner knows identifiers, twelve keywords and single
// characters. Field values are read whole: before asking for the token after a field
// name, the parser announces the field's type (expectFieldType), and the scanner then
// reads the complete value (three floats, a bracketed list, a quoted string, an image)
// and returns one value token carrying a ready field value object.
//
// Input comes from an InputSource through one reused buffer refilled in large chunks;
// the buffer grows only when a single token does not fit, so memory holds the parsed
// world and not the file. On a machine with two free cores, the back half of a large
// numeric list's buffered text is read on a worker thread while the scanner reads the front.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orrery/field/VrmlField.h"
#include "orrery/node/Limits.h"
#include "orrery/reader/BackgroundWorker.h"
#include "orrery/reader/InputSource.h"
#include "orrery/reader/NumberRun.h"

namespace orrery {

// Token codes: 0 is the end of input, 1 to 255 a single character (its byte value),
// and from 258 on the named tokens below.
enum VrmlTokenCode : int {
    TOK_END = 0,
    TOK_IDENTIFIER = 258,
    TOK_DEF = 259,
    TOK_USE = 260,
    TOK_PROTO = 261,
    TOK_EXTERNPROTO = 262,
    TOK_TO = 263,
    TOK_IS = 264,
    TOK_ROUTE = 265,
    TOK_NULL = 266,
    TOK_EVENTIN = 267,
    TOK_EVENTOUT = 268,
    TOK_FIELD = 269,
    TOK_EXPOSEDFIELD = 270,
    TOK_SFBOOL = 271,
    TOK_SFCOLOR = 272,
    TOK_SFFLOAT = 273,
    TOK_SFINT32 = 274,
    TOK_SFROTATION = 275,
    TOK_SFTIME = 276,
    TOK_SFIMAGE = 277,
    TOK_SFSTRING = 278,
    TOK_SFVEC2F = 279,
    TOK_SFVEC3F = 280,
    TOK_MFCOLOR = 281,
    TOK_MFFLOAT = 282,
    TOK_MFINT32 = 283,
    TOK_MFROTATION = 284,
    TOK_MFSTRING = 285,
    TOK_MFVEC2F = 286,
    TOK_MFVEC3F = 287,
    TOK_SFNODE = 288,
    TOK_MFNODE = 289,
};

struct VrmlToken {
    int code = TOK_END;
    // TOK_IDENTIFIER: the identifier's text. Empty for every other token.
    std::string text;
    // Value tokens TOK_SFBOOL to TOK_MFVEC3F: the value, owned by whoever takes it.
    // Null after a quoting error ("SFString missing open-quote"). Null otherwise.
    std::unique_ptr<VrmlField> value;
};

// The token code that a value of the given field type arrives as (TOK_SFBOOL to
// TOK_MFNODE), or 0 for a type outside SFBool..MFNode.
int tokenForFieldType(int fieldType);

class VrmlScanner {
public:
    VrmlScanner();
    ~VrmlScanner();
    VrmlScanner(const VrmlScanner&) = delete;
    VrmlScanner& operator=(const VrmlScanner&) = delete;

    // Starting a scan. Each resets the whole state: buffer emptied, line 1, no
    // expected token, no open bracket, element lists emptied, no peeked token.
    // A file must begin with the header line; the stream is not closed here.
    void scanFile(std::FILE* file);
    // A text in memory (up to its first NUL) needs no header. The text is not copied
    // and must outlive the scan.
    void scanText(std::string_view text);
    // Any byte source, read as a file (header required).
    void scanSource(std::unique_ptr<InputSource> source);

    // The next token. When a token has been peeked, that one is returned.
    VrmlToken next();
    // The next token without consuming it. Never peek past a field name: the expected
    // field type must be set before the value's token is scanned.
    const VrmlToken& peek();

    // Announces the type of the field whose value comes next (a VrmlFieldType);
    // types outside SFBool..MFNode clear the expectation.
    void expectFieldType(int fieldType);
    void setExpectToken(int tokenCode) { expectToken_ = tokenCode; }
    int expectToken() const { return expectToken_; }
    // Set while the value being read is a node's "coordIndex": a bracketed MFInt32
    // list then always ends with -1.
    void setCoordIndex(bool isCoordIndex) { isCoordIndex_ = isCoordIndex; }
    bool isCoordIndex() const { return isCoordIndex_; }

    int lineNumber() const { return lineNumber_; }

    // Writes "Error near line %d: %s\n" through the error channel of systemServices (the
    // record carries the line and the column the scanner stands at) and clears the
    // expected token.
    void reportParseError(std::string_view message);
    // The column (byte from 1) the scanner stands at, or 0 when a refill dropped the
    // line's start.
    int currentColumn() const;

    // Largest pixel array an SFImage may ask for.
    static constexpr std::int64_t kMaxImageBytes = limits::kMaxImageBytes;

private:
    enum State : std::uint8_t {
        ST_INITIAL,
        ST_NODE,
        ST_SFBOOL,
        ST_SFCOLOR,
        ST_SFFLOAT,
        ST_SFIMAGE,
        ST_SFINT32,
        ST_SFROTATION,
        ST_SFSTRING,
        ST_SFTIME,
        ST_SFVEC2F,
        ST_SFVEC3F,
        ST_MFCOLOR,
        ST_MFFLOAT,
        ST_MFINT32,
        ST_MFROTATION,
        ST_MFSTRING,
        ST_MFVEC2F,
        ST_MFVEC3F,
        ST_SFSTRING_BODY,
        ST_MFSTRING_BODY,
        ST_SFIMAGE_PIXELS,
    };

    void reset(State start);
    int scan(VrmlToken& token);

    // Input buffer. [cursor_, limit_) holds unread bytes; a NUL always follows
    // limit_ so that matchers stop there without a bounds test.
    bool fill();
    // True when a match whose decision looked at bytes up to `lookahead` may change
    // with more input: it reached the end of the buffered bytes and the source is not
    // exhausted. Fills the buffer (keeping the token's bytes) when so.
    bool needMore(const char* lookahead);

    // One function per state family.
    int scanInitial(VrmlToken& token);
    int scanNode(VrmlToken& token);
    int scanValue(VrmlToken& token);
    int scanStringBody(VrmlToken& token);
    int scanImagePixels(VrmlToken& token);

    // Skips whitespace, line feeds and comments. False at the end of input.
    bool skipSeparators();
    // Matchers: length of the longest match at p (0 for none).
    static std::size_t matchInteger(const char* p);
    static std::size_t matchFloat(const char* p);
    // Reads `count` numbers (floats, or integers for std::int32_t) separated by
    // separators, as one match: on success all are consumed and their line feeds
    // counted; on failure nothing is consumed. May refill the buffer.
    template <typename Number>
    bool readTuple(int count, Number* out);
    static bool isListNumberStart(char c);

    int returnChar(VrmlToken& token);
    int finishValue(int code);
    int endOfInput();
    int scanImageHeader(VrmlToken& token);
    int closeBracket(VrmlToken& token);
    int scanListElement(VrmlToken& token);
    template <typename T, int Width>
    int appendElements(std::vector<T>& list, VrmlToken& token);
    // Reading ahead in a large list: at the list checkpoint the scanner either hands the back
    // part of the buffered list to the worker thread, or takes the elements the worker read.
    template <typename T, int Width>
    void atListCheckpoint(std::vector<T>& list);
    template <typename T, int Width>
    void takeReadAhead(std::vector<T>& list, const NumberRun<T>& run);
    // Stops a read-ahead that is still going, and forgets it (before the buffer changes).
    void endReadAhead();
    // Reads numbers from `from` (just after a line feed) as long as the list grammar takes
    // them and they lie wholly below `limit`; stops early when `cancel` is set.
    template <typename Number>
    static void readNumberRun(const char* from, const char* limit, NumberRun<Number>& run,
                              const std::atomic<bool>& cancel);
    template <typename T>
    void makeListRoom(std::vector<T>& list);
    template <typename List, typename Scalar>
    std::unique_ptr<List> takeList(std::vector<Scalar>& scalars, std::size_t width);
    void clearLists();
    int missingOpenQuote(VrmlToken& token, bool multi);

    std::unique_ptr<InputSource> source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;  // bytes of buffer_, the sentinel included
    const char* cursor_ = nullptr;
    const char* limit_ = nullptr;
    std::uint64_t bytesDropped_ = 0;  // input bytes consumed and dropped by refills
    bool eof_ = true;
    bool reportedReadFailure_ = false;

    State state_ = ST_INITIAL;
    bool atFileStart_ = true;  // nothing read yet: the header may still come
    int expectToken_ = 0;
    int lineNumber_ = 1;
    bool inBrackets_ = false;
    bool isCoordIndex_ = false;

    // Elements of the bracketed list being read. Appends stay below listLimit_ on the
    // fast path; makeListRoom moves the limit.
    std::vector<float> floatList_;
    std::vector<std::int32_t> intList_;
    std::size_t listLimit_ = 0;
    std::size_t listPrefaulted_ = 0;  // scalars of the list's storage already mapped
    std::size_t largeListHint_ = 0;   // size of the last list that was handed over whole
    std::vector<std::string> textList_;
    std::string stringBuffer_;

    std::int32_t imageWidth_ = 0;
    std::int32_t imageHeight_ = 0;
    std::int32_t imageComponents_ = 0;
    std::int64_t imagePixelCount_ = 0;
    std::int64_t imagePixelsRead_ = 0;
    std::vector<unsigned char> imagePixels_;

    bool havePeeked_ = false;
    VrmlToken peeked_;

    // Numbers of the value being read that lay beyond the float range: one warning per
    // value (the first number's line and clamped value, and how many there were), written
    // when the value ends, so that a list of millions of them costs one line.
    struct OutOfRange {
        int line = 0;
        double value = 0;
        std::uint64_t count = 0;
    };
    OutOfRange outOfRange_;
    void noteOutOfRange(int line, double value);
    void reportOutOfRange();

    // Read-ahead of large lists. The checkpoint is the buffer address from which the list loop
    // looks at it (kNoCheckpoint: not before the next fill).
    static constexpr std::uintptr_t kNoCheckpoint = UINTPTR_MAX;
    std::uintptr_t listCheckpoint_ = kNoCheckpoint;
    unsigned listGeneration_ = 0;  // counts lists, so that a read-ahead knows its own
    struct ReadAhead {
        bool pending = false;
        bool integers = false;
        unsigned generation = 0;
        const char* start = nullptr;
        double share = 0.5;  // of the buffered list given to the worker; adapts to its speed
        std::atomic<bool> cancel = false;
        NumberRun<float> floats;
        NumberRun<std::int32_t> ints;
    };
    ReadAhead readAhead_;
    // Last member: destroyed first, so its job never outlives the buffer it reads.
    std::unique_ptr<BackgroundWorker> worker_;
};

}  // namespace orrery
