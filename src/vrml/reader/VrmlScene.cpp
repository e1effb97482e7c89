/*
 * Runs a VRML world from reading to teardown. loadWorld() parses a file into nodes and a scope,
 * and replaceWorld() puts them in the place of the old world; Inlines come back through
 * readFirstUrl(), which checks each document against a process-wide record of the running load.
 * update() drives the world: time-dependent nodes first, then queued events, and last a world
 * change asked for by scheduleLoad() or scheduleReplace(), so that a request made by a running
 * node waits until the nodes are done. Bind stacks and cycle anchors hold counted references,
 * while the event queue takes none on its targets.
 */
#include "vrml/reader/VrmlScene.h"

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include <sys/stat.h>

#include "vrml/field/VrmlMFNode.h"
#include "vrml/field/VrmlMFString.h"
#include "vrml/field/VrmlSFBool.h"
#include "vrml/field/VrmlSFNode.h"
#include "vrml/field/VrmlSFString.h"
#include "vrml/node/Limits.h"
#include "vrml/node/System.h"
#include "vrml/node/VrmlNode.h"
#include "vrml/node/VrmlNodeDecl.h"
#include "vrml/node/VrmlNodeGroup.h"
#include "vrml/node/VrmlNodeProto.h"
#include "vrml/node/VrmlScope.h"
#include "vrml/nodes/Bindables.h"
#include "vrml/nodes/VrmlNodeAnchor.h"
#include "vrml/nodes/VrmlNodeAudioClip.h"
#include "vrml/nodes/VrmlNodeMovieTexture.h"
#include "vrml/nodes/VrmlNodeScript.h"
#include "vrml/nodes/VrmlNodeTimeSensor.h"
#include "vrml/reader/Doc.h"
#include "vrml/reader/OutputFile.h"
#include "vrml/reader/GzipInputSource.h"
#include "vrml/reader/InputSource.h"
#include "vrml/reader/Parser.h"
#include "vrml/reader/Scanner.h"

namespace {

// Inline documents met during the current world's load: for each document, the document
// that first included it. A document whose load would put it inside itself (directly or
// through a chain of Inlines) is refused, and the total number of Inline documents is
// bounded, so that a hostile world cannot make loading endless.
struct InlineLoads {
    static constexpr std::size_t kMaxDocuments = limits::kMaxInlineDocuments;
    std::unordered_map<std::string, std::string> includedBy;
    std::size_t count = 0;
    // The worlds read so far, by resolved url; kept only while the load runs.
    std::unordered_map<std::string, VrmlScene::InlineWorld> read;

    void reset()
    {
        includedBy.clear();
        count = 0;
        read.clear();
    }

    // True when `url` may be read as an Inline of the document `base`.
    bool admit(const std::string& url, const std::string& base)
    {
        // Climbs from the including document through its recorded includers. If a.wrl includes
        // b.wrl and b.wrl names a.wrl, the walk starts at b.wrl, steps to a.wrl, finds it equal to
        // the url and refuses.
        std::string walk = base;
        // The step limit ends the walk even if the recorded links form a ring: with n entries, a
        // chain without repeats visits at most n + 1 documents.
        for (std::size_t steps = 0; steps <= includedBy.size(); ++steps) {
            if (walk == url) {
                systemServices->error("Error: Inline '%s' includes itself; not loaded.\n", url.c_str());
                return false;
            }
            auto parent = includedBy.find(walk);
            if (parent == includedBy.end()) break;
            walk = parent->second;
        }
        if (++count > kMaxDocuments) {
            // Only the first refusal over the limit prints; the count keeps rising, so later ones
            // are refused silently.
            if (count == kMaxDocuments + 1)
                systemServices->error("Error: more than %zu Inline documents; '%s' and later ones not loaded.\n",
                                      kMaxDocuments, url.c_str());
            return false;
        }
        includedBy.emplace(url, base);
        return true;
    }
};

// One record serves every scene, because readFirstUrl() is called without a scene object.
// loadWorld() must reset it before it reads a world.
InlineLoads& inlineLoads()
{
    static InlineLoads loads;
    return loads;
}


// Passing a null pointer for %s is undefined, so debug messages go through this.
const char* orNull(const char* text) { return text ? text : "<null>"; }

bool startsWith(const char* text, std::string_view prefix)
{
    return text && std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size is compared first, since the unsigned subtraction would wrap round for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether an url names a world file by its extension: the part after the last
// backslash, up to its first "#".
bool namesWorldFile(const char* url)
{
    // The url must not be null. "dir\world.wrl#Top" is cut to "world.wrl" and accepted. The length
    // tests ask for at least one character before the extension, so a bare ".wrl" is refused, and
    // so is mixed case such as ".Wrl".
    std::string_view name(url);
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t hash = name.find('#');
    if (hash != std::string_view::npos) name = name.substr(0, hash);
    if (name.size() >= 5 && (endsWith(name, ".wrl") || endsWith(name, ".wrz") ||
                             endsWith(name, ".WRL") || endsWith(name, ".WRZ")))
        return true;
    return name.size() >= 8 && endsWith(name, ".wrl.gz");
}

// Cycle anchors noted by parses and not yet taken by a scene (counted).
std::vector<VrmlNode*>& pendingCycleAnchors()
{
    static std::vector<VrmlNode*> anchors;
    return anchors;
}

// Empties every node-valued field of the node, which breaks the cycles it is part of.
void clearNodeFields(VrmlNode* node)
{
    const VrmlSFNode noNode;
    const VrmlMFNode noNodes;
    if (const VrmlNodeDecl* decl = node->nodeDecl()) {
        for (const VrmlInterfaceEntry& entry : decl->fields()) {
            if (entry.type == VrmlField::SFNODE) node->setField(entry.name.c_str(), noNode);
            if (entry.type == VrmlField::MFNODE) node->setField(entry.name.c_str(), noNodes);
        }
    }
    // A PROTO instance and a Script can hold nodes outside the fields of their type's declaration,
    // so each needs a step of its own.
    if (VrmlNodeProto* proto = node->asProto()) proto->dropInstance();
    if (VrmlNodeScript* script = node->asScript()) {
        for (const VrmlNodeScript::Declaration& declaration : script->fields()) {
            if (declaration.type == VrmlField::SFNODE) node->setField(declaration.name.c_str(), noNode);
            if (declaration.type == VrmlField::MFNODE) node->setField(declaration.name.c_str(), noNodes);
        }
    }
}

// Empties the anchors' node-valued fields, then gives up the references held on them.
void breakAnchoredCycles(const std::vector<VrmlNode*>& anchors)
{
    // All fields are emptied while each anchor still has the reference noteCycleAnchor() took. An
    // anchor whose other holders vanish in this loop therefore still exists when its own turn
    // comes.
    for (VrmlNode* node : anchors) clearNodeFields(node);
    for (VrmlNode* node : anchors) node->release();
}

}  // namespace

void VrmlScene::noteCycleAnchor(VrmlNode* node)
{
    // The reference taken here is given back by breakAnchoredCycles(). A node noted twice is held
    // twice and released twice, so the counts still agree.
    if (node) pendingCycleAnchors().push_back(node->retain());
}

void VrmlScene::breakCycles()
{
    std::vector<VrmlNode*> anchors;
    // The member list is emptied before any node is touched, so a second call, even one made while
    // nodes are being destroyed, finds nothing to release again.
    anchors.swap(cycleAnchors_);
    breakAnchoredCycles(anchors);
}

void VrmlScene::breakPendingCycles()
{
    std::vector<VrmlNode*> anchors;
    anchors.swap(pendingCycleAnchors());
    breakAnchoredCycles(anchors);
}

// A null url gives an empty scene. When loading fails the scene is still usable, with a root that
// has no children; the outcome is kept in loadSucceeded_ and loadFailure_.
VrmlScene::VrmlScene(const char* url, const char* localCopy)
    : root_(new VrmlNodeGroup(nullptr)), eventQueue_(kEventQueueSize)
{
    // The root is part of the scene: the scene's own reference keeps it alive.
    root_->retain();
    root_->addToScene(this, url);
    if (url) {
        loadSucceeded_ = loadWorld(url, localCopy);
        if (!loadSucceeded_) systemServices->error("Couldn't load '%s': %s.\n", url, loadFailure_.c_str());
    }
}

VrmlScene::~VrmlScene()
{
    // Detach the world first, so that nodes destroyed below no longer reach back into
    // the scene's lists and scope while those are being taken apart.
    tearingDown_ = true;
    // Order matters from here on: the nodes leave the scene, then the children, the cycles and the
    // bind stacks give up their references, and the scope and the root go last.
    root_->addToScene(nullptr, nullptr);
    root_->removeAllChildren();
    breakCycles();
    clearBindStacks();
    clearEventQueue();
    // removeFrom() does nothing during teardown, so these lists may still name nodes already
    // destroyed. They are cleared without looking at the entries.
    for (NodeList* list : {&backgrounds_, &fogs_, &navigationInfos_, &viewpoints_, &scopedLights_,
                           &scripts_, &timeSensors_, &audioClips_, &movies_})
        list->clear();
    urlDoc_.reset();
    localDoc_.reset();
    pendingUrls_.reset();
    pendingParameters_.reset();
    pendingNodes_.reset();
    pendingScope_.reset();
    // Moving the scope out first leaves scope_ null while the scope is being destroyed, so nothing
    // can look up a name in a half-destroyed scope.
    std::unique_ptr<VrmlScope> scope = std::move(scope_);
    scope.reset();
    worldCallbacks_.clear();
    root_->release();
    root_ = nullptr;
}

const char* VrmlScene::libraryName() { return "Orrery"; }

const char* VrmlScene::libraryVersion()
{
    // The text is "0.7.9". It lies in a static buffer, so the pointer stays valid and must not be
    // freed.
    static char version[32];
    std::snprintf(version, sizeof version, "%d.%d.%d", 0, 7, 9);
    return version;
}

const char* VrmlScene::urlText() const
{
    // Gives an empty text and never null, also for a world that came from nodes and has no url.
    const char* url = urlDoc_ ? urlDoc_->urlText() : nullptr;
    return url ? url : "";
}

// ---------------------------------------------------------------------------------
// Loading

bool VrmlScene::loadWorld(const char* url, const char* localCopy)
{
    // A url such as "#Top" stays in the current world and binds the node called Top. It counts as
    // loaded even when no node has that name.
    if (url && url[0] == '#') {
        bindByName(url + 1);
        modified_ = true;
        return true;
    }

    // A local copy is what gets read, while the url remains the world's name. Without a copy the
    // url is resolved against the current world's document, so a relative link works.
    auto document = localCopy ? std::make_unique<Doc>(localCopy, nullptr)
                              : std::make_unique<Doc>(url, urlDoc_.get());
    // Both counts start afresh before the first read and cover the whole load, including the
    // Inlines that are read while replaceWorld() adds the nodes.
    inlineLoads().reset();
    LoadBudget::reset();
    // The worlds Inlines share are held by the Inlines once the load is over, also when it
    // ends early, so nothing of this scene outlives it in the record of the load.
    struct ForgetReadWorlds {
        ~ForgetReadWorlds() { inlineLoads().read.clear(); }
    } forgetReadWorlds;
    auto scope = std::make_unique<VrmlScope>(nullptr);
    std::unique_ptr<VrmlMFNode> nodes = readWRL(document.get(), scope.get(), &loadFailure_);
    // Nothing of the scene has been changed yet, so a failed load leaves the old world in place.
    if (!nodes) return false;

    std::unique_ptr<Doc> urlDocument;
    std::unique_ptr<Doc> localDocument;
    if (localCopy) {
        urlDocument = std::make_unique<Doc>(url, nullptr);
        localDocument = std::move(document);
    } else {
        urlDocument = std::move(document);
    }
    // After this call the scene owns the documents: urlDoc_ names the world, and localDoc_ is set
    // only when a local copy was read.
    replaceWorld(*nodes, std::move(scope), std::move(urlDocument), std::move(localDocument));
    nodes.reset();

    // This has to follow replaceWorld(), which binds the first viewpoint: the node named by the
    // fragment is bound after it and so comes out on top. The + 1 skips the "#".
    const std::string fragment = urlDoc_ ? urlDoc_->fragmentPart() : std::string();
    if (!fragment.empty()) bindByName(fragment.c_str() + 1);
    return true;
}

// Returns the parsed top-level nodes, or null with the reason in failure. The names go into the
// caller's scope, or into a temporary one that ends with the call. The document's file is closed
// on every path that opened it.
std::unique_ptr<VrmlMFNode> VrmlScene::readWRL(Doc* doc, VrmlScope* scope, std::string* failure)
{
    systemServices->debug("readWRL %s\n", orNull(doc ? doc->urlText() : nullptr));
    if (!doc) return nullptr;
    // errno is cleared so that a failure which sets none, such as a url that is no local file, is
    // not reported with the text of some earlier error.
    errno = 0;
    std::FILE* file = doc->fopen("rb");
    if (!file) {
        if (failure) *failure = errno != 0 ? std::strerror(errno) : "not a local file";
        return nullptr;
    }
    struct stat status {};
    // Opening a directory for reading can succeed on POSIX systems and fail only at the first
    // read, so it is tested here to give a clear reason.
    if (::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        if (failure) *failure = std::strerror(EISDIR);
        doc->closeFile();
        return nullptr;
    }

    std::unique_ptr<VrmlScope> temporaryScope;
    if (!scope) {
        temporaryScope = std::make_unique<VrmlScope>(nullptr);
        scope = temporaryScope.get();
    }

    std::unique_ptr<VrmlMFNode> nodes;
    {
        // The inner block ends the parser and the scanner before closeFile() closes the file under
        // them. The scanner is declared first because the parser refers to it and must go before
        // it.
        auto scanner = std::make_unique<VrmlScanner>();
        const char* url = doc->urlText();
        scanner->scanSource(openWorldInput(std::make_unique<FileInputSource>(file), url ? url : ""));
        VrmlParser parser(*scanner, scope, doc);
        parser.parseWorld();
        nodes = parser.takeResult();
    }
    doc->closeFile();
    if (!nodes && failure) *failure = "no nodes in the file";
    return nodes;
}

namespace {

// Why an Inline or EXTERNPROTO url cannot be read ("" when it can): only regular files
// are, since a FIFO or a device would block or never end, and "-" is no standard input
// here (that is for the main world alone).
std::string unreadableReference(Doc& document)
{
    std::string name;
    if (!document.localFileName(name)) return "not a local file";
    // Tested before stat(), which would otherwise look for a file that is really called "-".
    if (name == "-") return "standard input is read only as the main world";
    struct stat status {};
    // The kind of file is checked by name, before anything is opened, since opening a FIFO can
    // already block.
    if (::stat(name.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return {};
}

}  // namespace

// Tries the urls in order and returns the first world that has nodes. If the first of two urls
// cannot be read, it is reported and the second is tried; if the second fails too, its reason is
// not printed here, and VrmlNodeInline::loadInline() gives the closing warning.
std::optional<VrmlScene::InlineWorld> VrmlScene::readFirstUrl(const VrmlMFString& urls, const Doc* base,
                                                               const char* failureFormat,
                                                               const std::function<void(const char*)>& trace)
{
    Doc document;
    const std::size_t count = urls.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char* url = urls.get(i);
        if (!url) continue;
        if (trace) trace(url);
        document.assignUrl(url, base);
        const std::string resolved = document.urlText() ? document.urlText() : "";
        const std::string including = base && base->urlText() ? base->urlText() : "";
        InlineLoads& loads = inlineLoads();
        // A refusal ends the whole list; later urls are not tried as substitutes. The check comes
        // before the lookup of earlier worlds, so that a document already read is still tested for
        // lying inside itself.
        if (!loads.admit(resolved, including)) return std::nullopt;
        if (auto earlier = loads.read.find(resolved); earlier != loads.read.end()) return earlier->second;
        std::string failure = unreadableReference(document);
        // Each attempt gets its own scope, so names from a document that failed do not mix with
        // those of the next.
        auto scope = std::make_shared<VrmlScope>();
        std::unique_ptr<VrmlMFNode> nodes = failure.empty() ? readWRL(&document, scope.get(), &failure) : nullptr;
        if (nodes) {
            InlineWorld world{std::move(scope), std::move(nodes), document.urlText() ? document.urlText() : ""};
            // The record and the caller share the same nodes and scope. Once loadWorld() clears
            // the record, the Inlines that took them keep them alive.
            loads.read.emplace(resolved, world);
            return world;
        }
        if (i + 1 < count && !startsWith(url, "urn:"))
            systemServices->warning(failureFormat, url, failure.c_str());
    }
    return std::nullopt;
}

// Finds a declaration and not nodes: each file is parsed into the local scope, which is then
// searched. For "lib.wrl#Gear" the name Gear is looked up; without a "#" the first declaration
// made in the scope is taken. The loop stops at the first hit, and a null list gives null.
VrmlNodeDecl* VrmlScene::readPROTO(const VrmlMFString* urls, const Doc* base)
{
    VrmlScope scope(nullptr);
    Doc document;
    systemServices->debug("readPROTO\n");
    VrmlNodeDecl* found = nullptr;
    const std::size_t count = urls ? urls->size() : 0;
    for (std::size_t i = 0; i < count && !found; ++i) {
        const char* url = urls->get(i);
        if (!url) continue;
        document.assignUrl(url, base);
        std::string failure = unreadableReference(document);
        if (failure.empty()) readWRL(&document, &scope, &failure);  // the nodes of the file are not wanted

        const char* hash = std::strrchr(url, '#');
        if (hash) {
            found = scope.findDecl(hash + 1);
            if (found) found->retain();
        } else {
            found = scope.firstLocalDecl();
        }
        if (found) {
            found->setLoadedUrl(document.urlText());
        } else if (i + 1 < count && !startsWith(url, "urn:")) {
            // A library file often holds declarations and no nodes, so "no nodes in the file" is
            // not the real reason here; the missing PROTO is.
            if (failure.empty() || failure == "no nodes in the file") failure = "no such PROTO in the file";
            systemServices->warning("Couldn't read EXTERNPROTO url '%s': %s\n", url, failure.c_str());
        }
    }
    return found;
}

bool VrmlScene::loadFirstUrl(const VrmlMFString* urls, const VrmlMFString* parameters)
{
    if (!urls) return false;
    // The browser hook wants plain text pointers.
    std::vector<std::string> parameterTexts;
    std::vector<char*> parameterPointers;
    if (parameters) {
        for (std::size_t i = 0; i < parameters->size(); ++i)
            parameterTexts.emplace_back(parameters->get(i) ? parameters->get(i) : "");
        // The pointers are taken only after every text has been added, because a growing vector
        // moves its strings and would leave earlier pointers dangling. They are valid only during
        // this call.
        for (std::string& text : parameterTexts) parameterPointers.push_back(text.data());
    }
    for (std::size_t i = 0; i < urls->size(); ++i) {
        const char* url = urls->get(i);
        if (!url) continue;
        bool done;
        // Names inside the world and world files are loaded here, and other urls go to the
        // browser. If one fails, the next is tried.
        if (url[0] == '#' || namesWorldFile(url))
            done = loadWorld(url, nullptr);
        else
            done = systemServices->openInBrowser(url, static_cast<int>(parameterPointers.size()),
                                                 parameterPointers.data());
        if (done) return true;
    }
    return false;
}

void VrmlScene::replaceWorld(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope,
                             std::unique_ptr<Doc> urlDocument, std::unique_ptr<Doc> localDocument)
{
    systemServices->debug("replaceWorld( url %s )\n",
                          orNull(urlDocument ? urlDocument->urlText() : nullptr));

    // The new scope is in place before the old one goes, so that nodes of the old world
    // destroyed now look their names up in a scope that does not hold them.
    std::unique_ptr<VrmlScope> oldScope = std::move(scope_);
    // The scope must be the new one before oldScope is reset, as node destructors may run there.
    scope_ = std::move(scope);
    oldScope.reset();
    urlDoc_ = std::move(urlDocument);
    localDoc_ = std::move(localDocument);

    clearBindStacks();
    // Queued events hold no reference on their targets, so they have to go before the old nodes
    // do.
    clearEventQueue();

    root_->removeAllChildren();
    // cycleAnchors_ still belongs to the old world here, while the new world's anchors wait in the
    // pending list. Emptying the member first means that the swap below leaves the pending list
    // empty as well.
    breakCycles();
    const char* url = urlDoc_ ? urlDoc_->urlText() : nullptr;
    // The root learns the new document's url before it gets the new children, so that their
    // relative urls have the right base.
    root_->addToScene(this, url);
    root_->addChildren(nodes);
    // The new world's cycles, its Inline files' and its EXTERNPROTO files' included.
    cycleAnchors_.swap(pendingCycleAnchors());

    // Bind the first node of each bindable kind.
    for (const NodeList* list : {&backgrounds_, &fogs_, &navigationInfos_, &viewpoints_})
        if (!list->empty()) sendBind(list->front());

    // Observers are told once the nodes are in place and the first ones bound. A callback must not
    // add or remove observers, since this loop walks the same vector.
    for (const WorldCallback& callback : worldCallbacks_) callback(1);
    modified_ = true;
}

void VrmlScene::bindByName(const char* name)
{
    // An unknown name, or a scene without a scope, changes nothing.
    VrmlNode* node = scope_ ? scope_->findNode(name) : nullptr;
    if (node) sendBind(node);
}

void VrmlScene::sendBind(VrmlNode* node)
{
    const VrmlSFBool flag(true);
    // The event goes straight to the node and not through the queue, so the binding is done on
    // return. The flag lives only for this call.
    node->eventIn(systemServices->now(), "set_bind", &flag);
}

bool VrmlScene::save(const char* fileName)
{
    if (!fileName) return false;
    OutputFile file;
    if (!file.open(fileName)) {
        systemServices->error("Error: could not create '%s': %s\n", fileName, file.errorText().c_str());
        return false;
    }
    bool overLimit = false;
    int writeError = 0;
    {
        // The buffer caps the dump at the budget. Its state is read after the flush, since output
        // still held back could yet hit the limit or fail to be written.
        BoundedFileBuffer buffer(file.stream(), budgets().dumpBytes);
        std::ostream out(&buffer);
        out << "#VRML V2.0 utf8\n";
        root_->print(out, 0);
        out.flush();
        overLimit = buffer.overLimit();
        writeError = buffer.writeError();
    }
    if (overLimit)
        systemServices->error("Error: the dump '%s' is larger than %llu bytes (the dump budget); the rest is "
                              "not written.\n",
                              fileName, static_cast<unsigned long long>(budgets().dumpBytes));
    // A dump cut off at the limit is still committed, but the method returns false for it.
    if (!file.commit(writeError)) {
        systemServices->error("Error: could not write '%s': %s\n", fileName, file.errorText().c_str());
        return false;
    }
    return !overLimit;
}

// ---------------------------------------------------------------------------------
// Kind lists and bind stacks

void VrmlScene::removeFrom(NodeList& list, VrmlNode* node)
{
    if (tearingDown_) return;
    // A node is on a list once at most. A world is taken apart from its last child, so the
    // nodes leave mostly from the back: searching from there keeps tearing down a world
    // of many sensors linear.
    const auto found = std::find(list.rbegin(), list.rend(), node);
    // A reverse iterator's base() is one place further on. In {A, B, C} with B found, found.base()
    // is C, and next(found).base() is B, the one to erase.
    if (found != list.rend()) list.erase(std::next(found).base());
}

// The front of a stack is the bound node, and each entry holds one reference. Pushing B on {A, B}
// gives {B, A} with no change to the counts; pushing C then gives {C, B, A} and retains C.
void VrmlScene::pushBound(BindStack& stack, VrmlNode* node)
{
    if (!node) return;
    auto found = std::find(stack.begin(), stack.end(), node);
    if (found != stack.end())
        stack.erase(found);  // the entry's reference moves to the front
    else
        node->retain();
    stack.insert(stack.begin(), node);
    modified_ = true;
    if (&stack == &viewpointStack_) newView_ = true;
}

void VrmlScene::dropBound(BindStack& stack, VrmlNode* node)
{
    auto found = std::find(stack.begin(), stack.end(), node);
    if (found != stack.end()) {
        // The entry goes before the reference, because release() may destroy the node. The node
        // below it, if there is one, becomes the front.
        stack.erase(found);
        node->release();
    }
    modified_ = true;
    if (&stack == &viewpointStack_) newView_ = true;
}

// This and the three methods after it read the front of their stack and give null when nothing is
// bound. The caller gets no reference of its own.
VrmlNodeBackground* VrmlScene::boundBackground()
{
    return backgroundStack_.empty() ? nullptr : backgroundStack_.front()->asBackground();
}

VrmlNodeFog* VrmlScene::boundFog()
{
    return fogStack_.empty() ? nullptr : fogStack_.front()->asFog();
}

VrmlNodeNavigationInfo* VrmlScene::boundNavigationInfo()
{
    return navigationInfoStack_.empty() ? nullptr : navigationInfoStack_.front()->asNavigationInfo();
}

VrmlNodeViewpoint* VrmlScene::boundViewpoint()
{
    return viewpointStack_.empty() ? nullptr : viewpointStack_.front()->asViewpoint();
}

void VrmlScene::clearBindStacks()
{
    for (BindStack* stack : {&backgroundStack_, &fogStack_, &navigationInfoStack_, &viewpointStack_}) {
        BindStack nodes;
        // Swapped into a local list first: a node destroyed by release() may call back into
        // dropBound(), which then finds an empty stack and leaves this loop's list alone.
        nodes.swap(*stack);
        for (VrmlNode* node : nodes) node->release();
    }
}

// ---------------------------------------------------------------------------------
// Events and time

void VrmlScene::postEvent(double timeStamp, VrmlField* value, VrmlNode* target, const char* eventInName)
{
    // Takes ownership of the value but no reference on the target. One slot of the ring stays
    // empty, so that head equal to tail can only mean an empty queue. With four slots, head 0 and
    // tail 3, a new event fills slot 3 and moves the tail to 0; the event in slot 0 is dropped,
    // the head moves to 1, and three events remain.
    QueuedEvent& entry = eventQueue_[eventTail_];
    entry.timeStamp = timeStamp;
    entry.value.reset(value);
    entry.target = target;
    entry.eventIn = eventInName ? eventInName : "";
    eventTail_ = (eventTail_ + 1) % kEventQueueSize;
    if (eventTail_ == eventHead_) {
        // Full: the oldest event is dropped.
        eventQueue_[eventHead_].value.reset();
        eventHead_ = (eventHead_ + 1) % kEventQueueSize;
    }
}

int VrmlScene::pendingEventCount() const
{
    // The added size gives the right count when the tail has wrapped: with four slots, tail 1 and
    // head 3 give (1 - 3 + 4) % 4 = 2.
    return (eventTail_ - eventHead_ + kEventQueueSize) % kEventQueueSize;
}

void VrmlScene::clearEventQueue()
{
    for (QueuedEvent& entry : eventQueue_) entry.value.reset();
    eventHead_ = eventTail_ = 0;
}

bool VrmlScene::update(double time)
{
    // A time of zero or less means the current time.
    if (time <= 0.0) time = systemServices->now();
    // The wait until the next update starts again at half a second; nodes updated below may
    // shorten it through requestUpdateWithin().
    delta_ = 0.5;

    // Time-dependent nodes first. The lists are copied: an update may register or
    // unregister nodes.
    for (VrmlNode* node : NodeList(timeSensors_))
        if (VrmlNodeTimeSensor* sensor = node->asTimeSensor()) sensor->update(time);
    for (VrmlNode* node : NodeList(audioClips_))
        if (VrmlNodeAudioClip* clip = node->asAudioClip()) clip->update(time);
    for (VrmlNode* node : NodeList(scripts_))
        if (VrmlNodeScript* script = node->asScript()) script->update(time);
    for (VrmlNode* node : NodeList(movies_))
        if (VrmlNodeMovieTexture* movie = node->asMovieTexture()) movie->update(time);

    // Events posted by a handler are delivered in this same loop. It stops as soon as replacement
    // nodes are pending, because replaceWorld() discards the remaining events anyway.
    while (eventHead_ != eventTail_ && !pendingNodes_) {
        QueuedEvent& entry = eventQueue_[eventHead_];
        // The slot is given up and its contents are moved out before eventIn() runs, since a
        // handler may post events that reuse it.
        eventHead_ = (eventHead_ + 1) % kEventQueueSize;
        const double timeStamp = entry.timeStamp;
        std::unique_ptr<VrmlField> value = std::move(entry.value);
        VrmlNode* target = entry.target;
        const std::string eventIn = std::move(entry.eventIn);
        if (!target) continue;
        if (target->scene() != this) {
            systemServices->debug("VrmlScene::update: %s::%s is not in the scene graph yet.\n",
                                  target->typeName(), target->name());
            // A node made at run time may get an event before it has joined the scene, so it is
            // added first.
            target->addToScene(this, urlDoc_ ? urlDoc_->urlText() : nullptr);
        }
        target->eventIn(timeStamp, eventIn.c_str(), value.get());
    }

    if (pendingNodes_) {
        // The request is moved out before it is carried out, so that one scheduled during the
        // change is accepted and waits for the next update. Nodes put in this way have no
        // document, so urlText() is then empty.
        std::unique_ptr<VrmlMFNode> nodes = std::move(pendingNodes_);
        std::unique_ptr<VrmlScope> scope = std::move(pendingScope_);
        replaceWorld(*nodes, std::move(scope), nullptr, nullptr);
    } else if (pendingUrls_) {
        std::unique_ptr<VrmlMFString> urls = std::move(pendingUrls_);
        std::unique_ptr<VrmlMFString> parameters = std::move(pendingParameters_);
        loadFirstUrl(urls.get(), parameters.get());
    }
    return modified_;
}

void VrmlScene::requestUpdateWithin(double seconds)
{
    // Only shortens the wait: after the reset to 0.5, requests for 2, 0.2 and 0.1 leave 0.1.
    if (seconds < delta_) delta_ = seconds;
}

void VrmlScene::scheduleLoad(const VrmlMFString& urls, const VrmlMFString* parameters)
{
    // The first request wins; later ones are ignored until update() has taken it. The urls are
    // copied because the caller's list may be gone by then.
    if (pendingNodes_ || pendingUrls_) return;
    pendingUrls_ = std::make_unique<VrmlMFString>(urls);
    pendingParameters_ = parameters ? std::make_unique<VrmlMFString>(*parameters) : nullptr;
}

void VrmlScene::scheduleReplace(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope)
{
    // When the request is ignored, the scope passed in is destroyed on return.
    if (pendingNodes_ || pendingUrls_) return;
    pendingNodes_ = std::make_unique<VrmlMFNode>(nodes);
    pendingScope_ = std::move(scope);
}

void VrmlScene::addWorldObserver(WorldCallback callback)
{
    worldCallbacks_.push_back(std::move(callback));
}

// Removes every observer, not a single one.
void VrmlScene::removeWorldObserver() { worldCallbacks_.clear(); }

// ---------------------------------------------------------------------------------
// Viewer side

void VrmlScene::pointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3])
{
    if (!node) return;
    // Anchors are handled first and never reach the group case. A click activates the anchor, and
    // merely pointing at it shows its text in the status line.
    if (VrmlNodeAnchor* anchor = node->asAnchor()) {
        if (isActive && isOver) {
            anchor->activate();
        } else if (isOver) {
            const char* description = anchor->getDescription().get();
            // An empty description counts as missing. "Home" with "home.wrl" shows "Home
            // (home.wrl)"; with only one of them, that one is shown alone.
            if (description && !*description) description = nullptr;
            const char* url = anchor->getUrl().size() > 0 ? anchor->getUrl().get(0) : nullptr;
            if (description && url)
                systemServices->status("%s (%s)", description, url);
            else if (description || url)
                systemServices->status("%s", description ? description : url);
        }
        return;
    }
    if (VrmlNodeGroup* group = node->asGroup()) {
        group->activate(time, isOver, isActive, point);
        modified_ = true;
    }
}

void VrmlScene::viewpointInfo(int index, std::string* name, std::string* description) const
{
    // The outputs are cleared before the range check, so a bad index gives empty texts. Either
    // pointer may be null.
    if (name) name->clear();
    if (description) description->clear();
    if (index < 0 || index >= viewpointCount()) return;
    VrmlNode* node = viewpoints_[static_cast<std::size_t>(index)];
    if (name) *name = node->name();
    if (description)
        if (VrmlNodeViewpoint* viewpoint = node->asViewpoint()) *description = viewpoint->getDescription().str();
}

void VrmlScene::bindViewpoint(int index)
{
    if (index < 0 || index >= viewpointCount()) return;
    sendBind(viewpoints_[static_cast<std::size_t>(index)]);
}

void VrmlScene::bindViewpoint(const char* name, const char* description)
{
    for (int i = 0; i < viewpointCount(); ++i) {
        std::string nodeName, nodeDescription;
        viewpointInfo(i, &nodeName, &nodeDescription);
        // The first match wins. A null description matches any, while a null name matches nothing
        // and leaves the binding as it is.
        if (name && nodeName == name && (!description || nodeDescription == description)) {
            bindViewpoint(i);
            return;
        }
    }
}

void VrmlScene::bindNextViewpoint()
{
    if (viewpoints_.empty()) return;
    VrmlNode* bound = viewpointStack_.empty() ? nullptr : viewpointStack_.front();
    auto at = std::find(viewpoints_.begin(), viewpoints_.end(), bound);
    // Wraps at the end: with three viewpoints, index 2 is followed by 0. If nothing is bound, or
    // the bound node is not on the list, the first one is taken.
    const std::size_t next = at == viewpoints_.end() ? 0 : (at - viewpoints_.begin() + 1) % viewpoints_.size();
    sendBind(viewpoints_[next]);
}

void VrmlScene::bindPreviousViewpoint()
{
    if (viewpoints_.empty()) return;
    VrmlNode* bound = viewpointStack_.empty() ? nullptr : viewpointStack_.front();
    auto at = std::find(viewpoints_.begin(), viewpoints_.end(), bound);
    const std::size_t size = viewpoints_.size();
    // Adding the size keeps the step back from going below zero: with three viewpoints, index 0
    // gives (0 + 3 - 1) % 3 = 2. With no match the last one is taken.
    const std::size_t previous = at == viewpoints_.end() ? size - 1 : (at - viewpoints_.begin() + size - 1) % size;
    sendBind(viewpoints_[previous]);
}

bool VrmlScene::headlightWanted()
{
    VrmlNodeNavigationInfo* info = boundNavigationInfo();
    // Without a bound NavigationInfo the headlight is on, as is VRML's default.
    return info ? info->getHeadlight() : true;
}
