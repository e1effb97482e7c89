// The loader that parses VRML documents, and the record of one world's load: which Inline
// documents it has read, each reached from which document, the worlds they gave and the
// nodes found holding themselves. A scene starts a new record with every world it loads,
// so nothing of one load carries over to the next or to another scene.
//
// A document is known by its file's canonical path (its url text when it is no local
// file), so that "a.wrl", "./a.wrl" and "dir/../a.wrl" are one document, read once per load
// and shared by every Inline or EXTERNPROTO naming it. Every check runs before the document
// is read or shared: a document that would come to lie inside itself, a chain of Inlines and
// EXTERNPROTOs deeper than kMaxInlineDepth, and more than kMaxInlineDocuments documents in
// one load are refused with one message each.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orrery/node/DocumentLoader.h"

namespace orrery {

class InputSource;

class WorldLoader : public DocumentLoader {
public:
    // Most Inline documents one load reads, and the deepest chain of Inlines.
    static constexpr std::size_t kMaxInlineDocuments = 10000;
    static constexpr std::size_t kMaxInlineDepth = 64;

    WorldLoader() = default;
    WorldLoader(const WorldLoader&) = delete;
    WorldLoader& operator=(const WorldLoader&) = delete;
    // Breaks the cycles of the nodes noted and not taken.
    ~WorldLoader() override;

    void beginLoad() override;

    // Parses one file into the given scope (a temporary one when null). The result
    // holds the file's top-level nodes, or is null when it has none.
    // `failure`, when given, receives why no nodes came (the system's text for a file
    // that cannot be opened, or "no nodes in the file").
    std::unique_ptr<VrmlMFNode> readWorld(Doc* doc, VrmlScope* scope, std::string* failure = nullptr) override;
    // The same for a document held in memory, gzip-compressed or not, known by `doc`'s url.
    std::unique_ptr<VrmlMFNode> readWorldFromMemory(std::string_view bytes, Doc* doc, VrmlScope* scope,
                                                    std::string* failure = nullptr) override;
    // The EXTERNPROTO loader: the declaration named by the first url that yields one,
    // relative to the base document (which may be null). The result carries one
    // counted reference for the caller (release it, never delete it), or is null.
    VrmlNodeDecl* readProto(const VrmlMFString* urls, const Doc* base) override;

    // Reads the first url of the list (each relative to base) that yields nodes. A failing
    // url other than the last is reported as "<failureFormat>" with the url and the reason,
    // except "urn:" urls. `trace`, when set, runs before each attempt with the url. An url
    // already read during this load gives the world read then (shared, not read again): a
    // world that inlines one file many times holds it once. Null when no url yields nodes
    // or the document is refused.
    std::optional<InlineWorld> readFirstUrl(const VrmlMFString& urls, const Doc* base, const char* failureFormat,
                                            const std::function<void(const char*)>& trace = {}) override;

    // Lets go of the worlds read so far (the Inlines holding them keep them); the record of
    // which documents were read stays, for Inlines that load later.
    void forgetReadWorlds() override { read_.clear(); }

    std::vector<VrmlNode*> takeCycleAnchors() override;

    // The same file reached through differently written urls gives the same key.
    static std::string documentKey(const std::string& url);

private:
    // Parses one document's bytes (a parse that stops early marks the load incomplete).
    std::unique_ptr<VrmlMFNode> parseDocument(std::unique_ptr<InputSource> input, Doc* doc, VrmlScope* scope,
                                              std::string* failure);

    // A document read for EXTERNPROTOs: the declarations it made, or why it gave none.
    struct ProtoDocument {
        std::unique_ptr<VrmlScope> scope;
        std::string failure;
    };

    // True when the document `url` (known as `key`) may be used as an Inline or EXTERNPROTO
    // (`kind`) of the document `baseKey`: it does not lie in its own chain of includers,
    // the chain is not too deep, and it is within the load's count of documents (a document
    // met before is not counted again). Refusals are reported.
    bool admit(const char* kind, const std::string& url, const std::string& key, const std::string& baseKey);

    std::unordered_map<std::string, std::string> includedBy_;  // document key -> first includer's key
    std::size_t documentCount_ = 0;
    // All by document key: a document is read once per load, however many references
    // name it and however they spell it.
    std::unordered_map<std::string, InlineWorld> read_;
    std::unordered_map<std::string, std::string> unreadable_;  // Inline documents that gave no nodes, and why
    std::unordered_map<std::string, ProtoDocument> protoDocuments_;
    std::vector<VrmlNode*> cycleAnchors_;  // counted
    // Set while an EXTERNPROTO library is read: its nodes are charged to the load's node
    // budget as they are parsed, since no walk of the scene ever enters them.
    bool chargeParsedNodes_ = false;
};

}  // namespace orrery
