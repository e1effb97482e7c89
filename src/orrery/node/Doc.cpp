/*
 * Turns an url into something the C or C++ library can open. assignUrl joins a relative url to its
 * base's directory once, and the other methods work on that stored text. Reading goes through
 * localFileName, which picks a path by scheme and may fetch a temporary copy, and then fopen;
 * closeFile ends that cycle. openOutput is a separate path with a stream of its own.
 */
#include "orrery/node/Doc.h"

#include <cctype>
#include <fstream>
#include <string_view>

#include "orrery/node/System.h"

namespace orrery {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }
// The cast matters: std::isalpha is undefined for negative values, which a plain char may hold.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A drive path: a character, a colon and a backslash.
bool isDrivePath(std::string_view text) {
    return text.size() >= 3 && text[1] == ':' && text[2] == '\\';
}

// The url without its scheme: "file:C:\a.wrl" gives "C:\a.wrl", "http://h/p" gives
// "//h/p". Drive paths and texts without a scheme are returned unchanged.
std::string_view stripScheme(std::string_view text) {
    // Tested first, or the drive letter would pass for a scheme and "C:\a.wrl" would become
    // "\a.wrl".
    if (isDrivePath(text)) return text;
    std::size_t i = 0;
    while (i < text.size() && isLetter(text[i])) ++i;
    if (i < text.size() && text[i] == ':') return text.substr(i + 1);
    return text;
}

bool isAbsolute(std::string_view url) {
    const std::string_view path = stripScheme(url);
    return (!path.empty() && isSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

// Accepts "-#..." too, because localFileName cuts the fragment and fopen then sees just "-".
bool isStandardStream(std::string_view url) {
    return url == "-" || url.substr(0, 2) == "-#";
}

}  // namespace

Doc::Doc(const char* url, const Doc* base) {
    if (url) assignUrl(url, base);
}

Doc::Doc(const Doc* other) {
    // The other's url is already resolved, so no base is needed. Streams and the temporary copy
    // stay with the other Doc, which deletes that copy itself.
    if (other && other->url_) assignUrl(other->url_->c_str(), nullptr);
}

Doc::Doc(const Doc& other) : Doc(&other) {}

Doc::~Doc() {
    output_.reset();
    if (temporaryCopy_) systemServices->deleteFile(temporaryCopy_->c_str());
}

void Doc::assignUrl(const char* url, const Doc* base) {
    // Drops the old text before `url` is read, so `url` must not point into this Doc's own
    // urlText().
    url_.reset();
    if (!url) return;
    std::string resolved;
    if (base && !isAbsolute(url)) resolved = base->directoryPart();
    resolved += url;
    url_ = std::move(resolved);
}

std::string Doc::directoryPart() const {
    if (!url_) return {};
    const std::size_t slash = url_->find_last_of("\\/");
    if (slash == std::string::npos) return {};
    return url_->substr(0, slash + 1);
}

std::string Doc::schemeWord() const {
    if (!url_ || isDrivePath(*url_)) return "file";
    std::string scheme;
    std::size_t i = 0;
    for (; i < url_->size() && i < 11 && isLetter((*url_)[i]); ++i)
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>((*url_)[i]))));
    if (i < url_->size() && (*url_)[i] == ':') return scheme;
    return "file";
}

std::string Doc::fragmentPart() const {
    if (!url_) return {};
    const std::size_t hash = url_->rfind('#');
    if (hash == std::string::npos) return {};
    return url_->substr(hash);
}

bool Doc::localFileName(std::string& name) {
    name.clear();
    if (!url_) return false;
    std::string_view path = stripScheme(*url_);
    const std::size_t hash = path.rfind('#');
    if (hash != std::string_view::npos) path = path.substr(0, hash);

    const std::string scheme = schemeWord();
    if (scheme == "http") {
        // Fetched once and reused by later calls until closeFile removes it.
        if (!temporaryCopy_) {
            std::optional<std::string> copy = systemServices->fetchRemote(url_->c_str(), scheme.c_str());
            if (!copy) return false;
            temporaryCopy_ = std::move(copy);
        }
        name = *temporaryCopy_;
    } else if (scheme == "file") {
        name.assign(path);
    } else {
        return false;
    }
    // An url that is only a fragment, such as "#V", leaves nothing to open.
    return !name.empty();
}

std::FILE* Doc::fopen(const char* mode) {
    if (file_) systemServices->error("Doc::fopen: %s is already open.\n", url_ ? url_->c_str() : "");
    std::string name;
    if (!localFileName(name)) return file_;
    if (name == "-") {
        file_ = (mode && mode[0] == 'r') ? stdin : stdout;
    } else {
        file_ = systemServices->openFile(name.c_str(), mode);
    }
    return file_;
}

void Doc::closeFile() {
    if (file_) {
        if (!(url_ && isStandardStream(*url_))) std::fclose(file_);
        file_ = nullptr;
    }
    // Deleted after the stream on it is closed; the next localFileName fetches afresh.
    if (temporaryCopy_) {
        systemServices->deleteFile(temporaryCopy_->c_str());
        temporaryCopy_.reset();
    }
}

std::ostream* Doc::openOutput() {
    // Destroys the previous stream, so a pointer returned earlier is dead even if this open fails.
    output_.reset();
    if (!url_) return nullptr;
    auto stream = std::make_unique<std::ofstream>(std::string(stripScheme(*url_)));
    if (!stream->is_open()) return nullptr;
    output_ = std::move(stream);
    return output_.get();
}

}  // namespace orrery
