/// @file
/// How a scene reads the documents of a world: the world file itself, the files its Inlines
/// name and the files EXTERNPROTO declarations name. The scene holds one loader and starts a
/// new load on it for every world it loads; everything the loader remembers (which documents
/// were read, nodes that hold themselves) belongs to that load. The reader supplies the
/// loader that parses VRML files (WorldLoader); the node model knows only this interface.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

class Doc;
class VrmlMFNode;
class VrmlMFString;
class VrmlNode;
class VrmlNodeDecl;
class VrmlScope;

class DocumentLoader {
public:
    /// A world read for an Inline: its top-level nodes, the names they were read with and
    /// the url it was read from.
    struct InlineWorld {
        std::shared_ptr<VrmlScope> scope;
        std::shared_ptr<const VrmlMFNode> nodes;
        std::string url;
    };

    virtual ~DocumentLoader() = default;

    /// Starts the load of a new world: nothing remembered from the previous load counts.
    virtual void beginLoad() = 0;

    /// Parses one document into the given scope (a temporary one when null). The result
    /// holds the document's top-level nodes, or is null when it has none. `failure`, when
    /// given, receives why no nodes came.
    virtual std::unique_ptr<VrmlMFNode> readWorld(Doc* doc, VrmlScope* scope, std::string* failure = nullptr) = 0;

    /// Parses a document held in memory as if it had been read from `doc`'s url, which
    /// relative urls in it are resolved against. The default reads nothing ("this loader
    /// reads no documents from memory").
    virtual std::unique_ptr<VrmlMFNode> readWorldFromMemory(std::string_view bytes, Doc* doc, VrmlScope* scope,
                                                            std::string* failure = nullptr);

    /// Reads the first url of an Inline's list (each relative to base) that yields nodes. A
    /// failing url other than the last is reported with `failureFormat` (url, reason).
    /// `trace`, when set, runs before each attempt with the url. Null when no url yields
    /// nodes or the document is refused.
    virtual std::optional<InlineWorld> readFirstUrl(const VrmlMFString& urls, const Doc* base,
                                                    const char* failureFormat,
                                                    const std::function<void(const char*)>& trace = {}) = 0;

    /// The declaration an EXTERNPROTO's url list names, relative to the base document (which
    /// may be null). The result carries one counted reference for the caller, or is null.
    virtual VrmlNodeDecl* readProto(const VrmlMFString* urls, const Doc* base) = 0;

    /// Lets go of the Inline worlds read so far (the Inlines holding them keep them).
    virtual void forgetReadWorlds() = 0;

    /// Hands over the nodes found holding themselves in the documents read so far (each
    /// counted); the taker breaks their cycles when it is done with them.
    virtual std::vector<VrmlNode*> takeCycleAnchors() = 0;

    /// The loader of the load being worked on by this thread, or null: what a PROTO instance
    /// met before it belongs to a scene (reached by a walk of the load) fetches its
    /// EXTERNPROTO through.
    static DocumentLoader* inForce();

    /// Puts a loader in force on this thread for its own lifetime (null leaves the one in
    /// force), then restores the one before.
    class InForce {
    public:
        explicit InForce(DocumentLoader* loader);
        ~InForce();
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        DocumentLoader* previous_;
    };
};

}  // namespace orrery
