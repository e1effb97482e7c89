/*
 * Reads world files and the documents they refer to, turning each into nodes and a scope of names
 * and PROTO declarations. Inline and EXTERNPROTO references both go through documentKey() and
 * admit(), which limit nesting, number and self-inclusion, before readWorld() opens the file and
 * parseDocument() parses it. Results and failures are kept by key, so repeated references share
 * one reading. beginLoad() clears these records and the include chains to start a new load. Cycle
 * anchors found by the parses gather in the loader until takeCycleAnchors() hands them over.
 */
#include "orrery/reader/WorldLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/node/Doc.h"
#include "orrery/node/Limits.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/Diagnostics.h"
#include "orrery/nodes/NodeCycles.h"
#include "orrery/reader/ByteInputSource.h"
#include "orrery/reader/GzipInputSource.h"
#include "orrery/reader/InputSource.h"
#include "orrery/reader/Parser.h"
#include "orrery/reader/Scanner.h"

namespace orrery {

namespace {

const char* orNull(const char* text) { return text ? text : "<null>"; }

bool startsWith(const char* text, std::string_view prefix)
{
    // A null text has no prefix. strncmp() stops at the end of a shorter text, so that is simply
    // no match.
    return text && std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

}  // namespace

// A scene made without a loader of its own reads its documents as VRML files.
VrmlScene::VrmlScene(const char* url, const char* localCopy)
    : VrmlScene(std::make_unique<WorldLoader>(), url, localCopy)
{
}

// Nodes in a cycle keep each other alive, so anchors nobody took must be broken here or their
// nodes would outlive the loader.
WorldLoader::~WorldLoader() { breakNodeCycles(cycleAnchors_); }

void WorldLoader::beginLoad()
{
    // Nothing found out in an earlier load is relied on: a file changed since is read afresh, and
    // one that could not be read is tried again.
    includedBy_.clear();
    documentCount_ = 0;
    read_.clear();
    unreadable_.clear();
    protoDocuments_.clear();
    breakNodeCycles(cycleAnchors_);
}

std::vector<VrmlNode*> WorldLoader::takeCycleAnchors()
{
    std::vector<VrmlNode*> anchors;
    // The loader's list is left empty, so that its destructor or the next beginLoad() does not
    // break up a world that is now in use. The caller has to break these cycles in the end.
    anchors.swap(cycleAnchors_);
    return anchors;
}

std::string WorldLoader::documentKey(const std::string& url)
{
    Doc doc(url.c_str(), nullptr);
    std::string local;
    if (!doc.localFileName(local)) return url;
    std::error_code error;
    // Makes different spellings of one file equal: "/w/a/../b.wrl" and "/w/b.wrl" get the same
    // key. The weak form also accepts paths that do not exist; an url with no local file is its
    // own key.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(local, error);
    return error ? local : canonical.string();
}

bool WorldLoader::admit(const char* kind, const std::string& url, const std::string& key, const std::string& baseKey)
{
    // The chain of documents the new one would lie in, from its includer up to the world.
    std::size_t depth = 0;
    // Follows the recorded includers upwards. If world W holds A and A holds B, a reference in B
    // walks B, A, W and stops with depth 3, as W has no includer. An empty baseKey gives depth 0.
    std::string walk = baseKey;
    // The bound on depth ends the walk even if the recorded links should form a ring.
    while (!walk.empty() && depth <= includedBy_.size()) {
        if (walk == key) {
            systemServices->error("Error: %s '%s' includes itself; not loaded.\n", kind, url.c_str());
            return false;
        }
        ++depth;
        auto parent = includedBy_.find(walk);
        if (parent == includedBy_.end()) break;
        walk = parent->second;
    }
    if (depth >= kMaxInlineDepth) {
        systemServices->error("Error: %s '%s' nested too deeply; not loaded.\n", kind, url.c_str());
        return false;
    }
    // A document met before in this load is not counted again, however it is spelt.
    if (includedBy_.count(key) != 0) return true;
    // Refused documents are counted too but not recorded, so the count runs past the limit and the
    // message appears just once, at the first document over it.
    if (++documentCount_ > kMaxInlineDocuments) {
        if (documentCount_ == kMaxInlineDocuments + 1)
            systemServices->error("Error: more than %zu Inline documents; '%s' and later ones not loaded.\n",
                                  kMaxInlineDocuments, url.c_str());
        return false;
    }
    // Only the first includer of a document is kept; later references to it return above.
    includedBy_.emplace(key, baseKey);
    return true;
}

namespace {

// Why an Inline or EXTERNPROTO url cannot be read ("" when it can): only regular files are, since a FIFO
// or a device would block or never end, and "-" is no standard input here (that is for
// the main world alone).
std::string unreadableReference(Doc& document)
{
    std::string name;
    if (!document.localFileName(name)) return "not a local file";
    if (name == "-") return "standard input is read only as the main world";
    // The type is asked for by name, before anything is opened, because opening a FIFO could
    // already block. stat() follows symbolic links, so a link to a regular file is accepted.
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return {};
}

}  // namespace

// Goes through the urls in order and returns the first world that can be read, or nothing.
// failureFormat must take two strings, the url and the reason.
std::optional<WorldLoader::InlineWorld> WorldLoader::readFirstUrl(const VrmlMFString& urls, const Doc* base,
                                                                   const char* failureFormat,
                                                                   const std::function<void(const char*)>& trace)
{
    Doc document;
    const std::string including = base && base->urlText() ? base->urlText() : "";
    const std::string baseKey = including.empty() ? std::string() : documentKey(including);
    const std::size_t count = urls.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char* url = urls.get(i);
        if (!url) continue;
        if (trace) trace(url);
        document.assignUrl(url, base);
        const std::string resolved = document.urlText() ? document.urlText() : "";
        const std::string key = documentKey(resolved);
        // A refusal ends the whole search instead of moving on to the next url; admit() has
        // already reported it.
        if (!admit("Inline", resolved, key, baseKey)) return std::nullopt;
        // Inlines naming the same document get the same scope and nodes, not a second parse.
        if (auto earlier = read_.find(key); earlier != read_.end()) return earlier->second;
        std::string failure;
        if (auto failed = unreadable_.find(key); failed != unreadable_.end()) {
            failure = failed->second;
        } else {
            failure = unreadableReference(document);
            auto scope = std::make_shared<VrmlScope>();
            std::unique_ptr<VrmlMFNode> nodes =
                failure.empty() ? readWorld(&document, scope.get(), &failure) : nullptr;
            if (nodes) {
                InlineWorld world{std::move(scope), std::move(nodes), document.urlText() ? document.urlText() : ""};
                read_.emplace(key, world);
                return world;
            }
            // The reason is remembered, so further references to a bad document repeat it without
            // trying the file again in this load.
            unreadable_.emplace(key, failure);
        }
        // Only failures with another url to follow are reported here, so of three bad urls the
        // first two give a warning. A "urn:" is a name and not a location, so failing to open it
        // is no news.
        if (i + 1 < count && !startsWith(url, "urn:"))
            systemServices->warning(failureFormat, url, failure.c_str());
    }
    return std::nullopt;
}

std::unique_ptr<VrmlMFNode> WorldLoader::readWorld(Doc* doc, VrmlScope* scope, std::string* failure)
{
    systemServices->debug("readWRL %s\n", orNull(doc ? doc->urlText() : nullptr));
    if (!doc) return nullptr;
    // Cleared so that a leftover error is not blamed: if the open fails and errno is still 0, no
    // system call failed and the url simply has no local file.
    errno = 0;
    std::FILE* file = doc->fopen("rb");
    if (!file) {
        if (failure) *failure = errno != 0 ? std::strerror(errno) : "not a local file";
        return nullptr;
    }
    struct stat status {};
    // On some systems a directory can be opened for reading and fails only at the first read, so
    // it is caught here with a clear reason.
    if (::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        if (failure) *failure = std::strerror(EISDIR);
        doc->closeFile();
        return nullptr;
    }
    std::unique_ptr<VrmlMFNode> nodes = parseDocument(std::make_unique<FileInputSource>(file), doc, scope, failure);
    // The document opened the file and closes it, after the parse has finished with it.
    doc->closeFile();
    return nodes;
}

// Parses like readWorld() but from bytes in memory, which must stay valid during the call; doc is
// still needed for the url that messages and the parser use.
std::unique_ptr<VrmlMFNode> WorldLoader::readWorldFromMemory(std::string_view bytes, Doc* doc, VrmlScope* scope,
                                                             std::string* failure)
{
    systemServices->debug("readWRL (memory) %s\n", orNull(doc ? doc->urlText() : nullptr));
    if (!doc) return nullptr;
    return parseDocument(std::make_unique<ByteInputSource>(bytes), doc, scope, failure);
}

std::unique_ptr<VrmlMFNode> WorldLoader::parseDocument(std::unique_ptr<InputSource> input, Doc* doc,
                                                       VrmlScope* scope, std::string* failure)
{
    std::unique_ptr<VrmlScope> temporaryScope;
    // A caller that does not want the names still needs a scope for the parse; this one is dropped
    // on return.
    if (!scope) {
        temporaryScope = std::make_unique<VrmlScope>(nullptr);
        scope = temporaryScope.get();
    }

    std::unique_ptr<VrmlMFNode> nodes;
    {
        // Held by pointer so that it can be ended before the reading record declared after it,
        // which plain scoping would destroy first. The record's function therefore checks for a
        // scanner that is gone.
        auto scanner = std::make_unique<VrmlScanner>();
        const char* url = doc->urlText();
        // Messages of this document that name no place of their own get its url and the
        // line the scanner is on.
        DiagnosticLog::ReadingDocument reading(url ? url : "",
                                               [&scanner] { return scanner ? scanner->lineNumber() : 0; });
        scanner->scanSource(openWorldInput(std::move(input), url ? url : ""));
        {
            VrmlParser parser(*scanner, scope, doc);
            if (chargeParsedNodes_) parser.chargeNodesTo(LoadBudget::inForce());
            // A syntax error does not discard the document: the nodes read up to then are still
            // taken below, and the log, if there is one, is marked incomplete.
            if (parser.parseWorld() != VrmlParser::kAccepted) {
                if (DiagnosticLog* log = DiagnosticLog::inForce()) log->markIncomplete();
            }
            nodes = parser.takeResult();
            // Collected even when the parse gives no nodes, since declarations and discarded nodes
            // can contain cycles as well.
            for (VrmlNode* node : parser.takeCycleAnchors()) cycleAnchors_.push_back(node);
        }
        // The warnings the scanner holds back until a value ends are written while this is
        // still the document being read.
        scanner.reset();
    }
    if (!nodes && failure) *failure = "no nodes in the file";
    return nodes;
}

// Looks through the urls for a PROTO declaration, stopping at the first found. Returns null when
// there is none or when admit() refuses a document.
VrmlNodeDecl* WorldLoader::readProto(const VrmlMFString* urls, const Doc* base)
{
    Doc document;
    systemServices->debug("readPROTO\n");
    const std::string including = base && base->urlText() ? base->urlText() : "";
    const std::string baseKey = including.empty() ? std::string() : documentKey(including);
    VrmlNodeDecl* found = nullptr;
    const std::size_t count = urls ? urls->size() : 0;
    for (std::size_t i = 0; i < count && !found; ++i) {
        const char* url = urls->get(i);
        if (!url) continue;
        document.assignUrl(url, base);
        const std::string resolved = document.urlText() ? document.urlText() : "";
        const std::string key = documentKey(resolved);
        if (!admit("EXTERNPROTO", resolved, key, baseKey)) return nullptr;

        // Each document is read once per load; its declarations serve every EXTERNPROTO
        // that names it.
        auto [entry, isNew] = protoDocuments_.try_emplace(key);
        ProtoDocument& library = entry->second;
        if (isNew) {
            library.scope = std::make_unique<VrmlScope>(nullptr);
            library.failure = unreadableReference(document);
            const LoadBudget* budget = LoadBudget::inForce();
            // With no budget left the file is not opened, and this reason is stored like any other
            // failure.
            if (library.failure.empty() && budget && budget->exhausted()) library.failure = "the load's budget is used up";
            if (library.failure.empty()) {
                struct Charging {
                    bool& flag;
                    // Saves the old setting and restores it on every way out. A PROTO file read
                    // from inside another one thus restores true, and only the outermost reading
                    // restores the value from before.
                    bool before = std::exchange(flag, true);
                    ~Charging() { flag = before; }
                } charging{chargeParsedNodes_};
                readWorld(&document, library.scope.get(), &library.failure);  // the file's nodes are not wanted
            }
        }
        // A copy, because the text may be changed for the message below while the stored reason
        // has to stay as it is.
        std::string failure = library.failure;

        // The part after the last "#" names the PROTO wanted: "lib.wrl#Door" looks for Door.
        // Without it, the first one declared in the file is used.
        const char* hash = std::strrchr(url, '#');
        if (hash) {
            found = library.scope->findDecl(hash + 1);
            if (found) found->retain();
        } else {
            found = library.scope->firstLocalDecl();
        }
        if (found) {
            found->setLoadedUrl(document.urlText());
        } else if (i + 1 < count && !startsWith(url, "urn:")) {
            // A library file may hold declarations and no nodes, so "no nodes in the file" is not
            // what went wrong here; the missing PROTO is.
            if (failure.empty() || failure == "no nodes in the file") failure = "no such PROTO in the file";
            systemServices->warning("Couldn't read EXTERNPROTO url '%s': %s\n", url, failure.c_str());
        }
    }
    return found;
}

}  // namespace orrery
