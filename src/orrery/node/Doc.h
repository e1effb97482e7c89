/// @file
/// A document named by an url: resolves relative urls against the document that
/// mentions them, maps the url to a local file name, and opens the file for reading or
/// an output stream for writing. Every file the library touches goes through a Doc.
///
/// Both "\" and "/" separate directories; an url is absolute when, after its scheme is
/// stripped, it begins with either separator or has a drive colon as second character.
/// Remote urls can be read only through systemServices->fetchRemote.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace orrery {

class Doc {
public:
    /// An url resolved against a base document (either may be null).
    explicit Doc(const char* url = nullptr, const Doc* base = nullptr);
    /// A document with the other's url and no base (empty when other is null).
    explicit Doc(const Doc* other);
    Doc(const Doc& other);
    Doc& operator=(const Doc&) = delete;
    /// Removes a temporary copy. An open C stream is not closed: call closeFile first.
    ~Doc();

    /// Replaces the url: relative urls get the base's directory in front, unchanged
    /// otherwise (no normalisation, no decoding). A null url leaves the Doc without one.
    void assignUrl(const char* url, const Doc* base = nullptr);

    /// The url, fragment included, or null when there is none.
    const char* urlText() const { return url_ ? url_->c_str() : nullptr; }
    /// The url up to and including its last separator; "" when it has none.
    std::string directoryPart() const;
    /// The scheme in lower case: "file" for drive paths, plain names and no url.
    std::string schemeWord() const;
    /// From the last "#" on, "#" included; "" when there is none.
    std::string fragmentPart() const;
    /// The local file for the url (scheme and fragment stripped; for "http" a copy
    /// fetched through the system services). False when there is no such name.
    bool localFileName(std::string& name);

    /// Opens the local file with a C library mode; "-" is standard input ("r...") or
    /// standard output. Null when there is no local name or opening failed (errno
    /// then holds the reason).
    std::FILE* fopen(const char* mode);
    /// Closes the stream (standard streams stay open) and removes a temporary copy.
    void closeFile();
    std::FILE* file() const { return file_; }

    /// Opens an output file stream on the url with its scheme stripped; the Doc owns
    /// it. Null when the file cannot be opened.
    std::ostream* openOutput();

private:
    std::optional<std::string> url_;
    std::unique_ptr<std::ostream> output_;
    std::FILE* file_ = nullptr;
    std::optional<std::string> temporaryCopy_;
};

}  // namespace orrery
