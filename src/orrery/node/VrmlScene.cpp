/*
 * Runs a world from loading to teardown. Both load paths meet in loadDocument, which reads nodes
 * into a fresh scope and hands them to replaceWorld, so a failed read leaves the shown world in
 * place. replaceWorld swaps scope and documents, empties the bind stacks and event queue, refills
 * the root group and binds the first node of each bindable kind. Bind stacks hold counted
 * references with the bound node at the front. Events wait in a fixed ring buffer, and load or
 * replace requests wait in pending members.
 */
#include "orrery/node/VrmlScene.h"

#include <stdexcept>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string_view>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/Diagnostics.h"
#include "orrery/node/Doc.h"
#include "orrery/node/Limits.h"
#include "orrery/node/OutputFile.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/OrreryVersion.h"

namespace orrery {

namespace {

// Null must not reach a %s format or a std::string constructor, so it is turned into visible text
// first.
const char* orNull(const char* text) { return text ? text : "<null>"; }

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether an url names a world file by its extension: the part after the last
// backslash, up to its first "#".
bool namesWorldFile(const char* url)
{
    // The url must not be null; loadFirstUrl skips null entries before asking.
    std::string_view name(url);
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t hash = name.find('#');
    if (hash != std::string_view::npos) name = name.substr(0, hash);
    // The minimum of 5 demands at least one character before the four-character extension, so
    // "a.wrl#Front" is cut to "a.wrl" and accepted while a bare ".wrl" is not. Only all-lower and
    // all-upper spellings match.
    if (name.size() >= 5 && (endsWith(name, ".wrl") || endsWith(name, ".wrz") ||
                             endsWith(name, ".WRL") || endsWith(name, ".WRZ")))
        return true;
    return name.size() >= 8 && endsWith(name, ".wrl.gz");
}

}  // namespace

void VrmlScene::takeCycleAnchors()
{
    for (VrmlNode* node : loader_->takeCycleAnchors()) cycleAnchors_.push_back(node);
}

VrmlScene::VrmlScene(std::unique_ptr<DocumentLoader> loader, const char* url, const char* localCopy)
    : root_(new VrmlNodeGroup(nullptr)), loader_(std::move(loader)), eventQueue_(kEventQueueSize)
{
    // The root is part of the scene: the scene's own reference keeps it alive.
    root_->retain();
    // The destructor does not run when a constructor throws, so the reference taken above has to
    // be given back here.
    if (!loader_) {
        root_->release();
        throw std::invalid_argument("VrmlScene: no document loader");
    }
    root_->addToScene(this, url);
    if (url) {
        // A failed load does not throw: the scene stays usable with an empty root, and the failure
        // is kept in loadSucceeded_ and reported once.
        loadSucceeded_ = loadWorld(url, localCopy);
        if (!loadSucceeded_) systemServices->error("Couldn't load '%s': %s.\n", url, loadFailure_.c_str());
    }
}

VrmlScene::~VrmlScene()
{
    // Detach the world first, so that nodes destroyed below no longer reach back into
    // the scene's lists and scope while those are being taken apart. The walks doing it
    // are bounded by the world's own load: one that used up its budget goes no further.
    LoadInForce load(this);
    // From here removeFrom returns at once, so nodes leaving the scene do not search the kind
    // lists one by one; the lists are cleared whole further down.
    tearingDown_ = true;
    root_->addToScene(nullptr, nullptr);
    root_->removeAllChildren();
    takeCycleAnchors();
    breakCycles();
    clearBindStacks();
    clearEventQueue();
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
    // that looks at the scene then finds a half-destroyed scope.
    std::unique_ptr<VrmlScope> scope = std::move(scope_);
    scope.reset();
    worldCallbacks_.clear();
    // Gives back the reference taken in the constructor, after everything else that may involve
    // the root is finished.
    root_->release();
    root_ = nullptr;
}

const char* VrmlScene::libraryName() { return "Orrery"; }

const char* VrmlScene::libraryVersion() { return ORRERY_VERSION_STRING; }

const char* VrmlScene::urlText() const
{
    const char* url = urlDoc_ ? urlDoc_->urlText() : nullptr;
    return url ? url : "";
}

// ---------------------------------------------------------------------------------
// Loading

bool VrmlScene::loadWorld(const char* url, const char* localCopy)
{
    // A url that is only a fragment, such as "#Front", stays in the current world and binds the
    // node of that name. It counts as success even when no node has the name.
    if (url && url[0] == '#') {
        bindByName(url + 1);
        modified_ = true;
        return true;
    }

    // A local copy is read in place of the url and gets no base document. Otherwise the current
    // world's document is passed along, which works because urlDoc_ is not replaced until the new
    // world has been read.
    auto document = localCopy ? std::make_unique<Doc>(localCopy, nullptr)
                              : std::make_unique<Doc>(url, urlDoc_.get());
    return loadDocument(std::move(document), url, localCopy != nullptr,
                        [this](Doc* doc, VrmlScope* scope) { return loader_->readWorld(doc, scope, &loadFailure_); });
}

// A null base url is treated as empty text. The read callback runs before loadDocument returns, so
// the view it captures is used only during this call.
LoadStatus VrmlScene::loadFromMemory(std::string_view bytes, const char* baseUrl)
{
    const char* url = baseUrl ? baseUrl : "";
    loadDocument(std::make_unique<Doc>(url, nullptr), url, false, [this, bytes](Doc* doc, VrmlScope* scope) {
        return loader_->readWorldFromMemory(bytes, doc, scope, &loadFailure_);
    });
    return loadStatus_;
}

bool VrmlScene::loadDocument(std::unique_ptr<Doc> document, const char* url, bool isLocalCopy,
                             const std::function<std::unique_ptr<VrmlMFNode>(Doc*, VrmlScope*)>& read)
{
    // What the loader found in the world shown so far goes with that world; then the new
    // load starts from nothing, its count and its records included.
    takeCycleAnchors();
    loader_->beginLoad();
    budget_.reset();
    diagnostics_.clear();
    diagnostics_.setWorldUrl(document->urlText() ? document->urlText() : "");
    // Set before anything can fail, so each early exit, an exception included, leaves the status
    // at Failed.
    loadStatus_ = LoadStatus::Failed;
    DiagnosticLog::InForce recording(&diagnostics_);
    LoadInForce load(this);
    // The worlds Inlines share are held by the Inlines once the load is over, also when it
    // ends early.
    struct ForgetReadWorlds {
        DocumentLoader& loader;
        ~ForgetReadWorlds() { loader.forgetReadWorlds(); }
    } forgetReadWorlds{*loader_};
    auto scope = std::make_unique<VrmlScope>(nullptr);
    // The nodes are read into a separate scope while the old world is still complete; nothing of
    // that world is removed unless this returns a list.
    std::unique_ptr<VrmlMFNode> nodes = read(document.get(), scope.get());
    if (!nodes) {
        // Only recorded: the message channel gets this text from the constructor alone.
        diagnostics_.add(Diagnostic{Severity::Error, {}, 0, 0,
                                    "Couldn't load '" + std::string(orNull(url)) + "': " + loadFailure_ + "."});
        return false;
    }

    std::unique_ptr<Doc> urlDocument;
    std::unique_ptr<Doc> localDocument;
    // With a local copy the scene keeps two documents: one named by the original url, which
    // becomes the base for the children's urls, and the one actually read.
    if (isLocalCopy) {
        urlDocument = std::make_unique<Doc>(url, nullptr);
        localDocument = std::move(document);
    } else {
        urlDocument = std::move(document);
    }
    replaceWorld(*nodes, std::move(scope), std::move(urlDocument), std::move(localDocument));
    nodes.reset();

    const std::string fragment = urlDoc_ ? urlDoc_->fragmentPart() : std::string();
    // The fragment text still carries its "#", hence the + 1: "#Front" looks up "Front". This
    // comes after replaceWorld has bound the first viewpoint, so the named node is bound last.
    if (!fragment.empty()) bindByName(fragment.c_str() + 1);
    // A world that was read but is missing parts, or whose load used up its budget, is reported as
    // Partial although the load returns true.
    loadStatus_ = diagnostics_.incomplete() || budget_.exhausted() ? LoadStatus::Partial : LoadStatus::Whole;
    return true;
}

// Tries the urls in order and stops at the first that succeeds. Fragments and world files are
// loaded into this scene, the rest go to the browser hook; the result is false when the list is
// null or no entry works.
bool VrmlScene::loadFirstUrl(const VrmlMFString* urls, const VrmlMFString* parameters)
{
    if (!urls) return false;
    // The browser hook wants plain text pointers.
    std::vector<std::string> parameterTexts;
    std::vector<char*> parameterPointers;
    if (parameters) {
        for (std::size_t i = 0; i < parameters->size(); ++i)
            parameterTexts.emplace_back(parameters->get(i) ? parameters->get(i) : "");
        // The pointers are collected only after all the texts are stored, because a growing vector
        // moves its strings and would leave earlier pointers dangling.
        for (std::string& text : parameterTexts) parameterPointers.push_back(text.data());
    }
    for (std::size_t i = 0; i < urls->size(); ++i) {
        const char* url = urls->get(i);
        if (!url) continue;
        bool done;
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
    scope_ = std::move(scope);
    oldScope.reset();
    urlDoc_ = std::move(urlDocument);
    localDoc_ = std::move(localDocument);

    // The stacks hold counted references that would keep old nodes alive, and postEvent takes no
    // reference on its targets, so both are emptied before the old children are removed.
    clearBindStacks();
    clearEventQueue();

    LoadInForce load(this);
    root_->removeAllChildren();
    breakCycles();
    const char* url = urlDoc_ ? urlDoc_->urlText() : nullptr;
    // The root needs its scene and base url before the children are added, since addChildren
    // passes the group's own on to each of them.
    root_->addToScene(this, url);
    root_->addChildren(nodes);
    // The new world's cycles, its Inline files' and its EXTERNPROTO files' included.
    takeCycleAnchors();

    // Bind the first node of each bindable kind.
    for (const NodeList* list : {&backgrounds_, &fogs_, &navigationInfos_, &viewpoints_})
        if (!list->empty()) sendBind(list->front());

    // Observers are called after the first nodes are bound, so they find the new world already in
    // place.
    for (const WorldCallback& callback : worldCallbacks_) callback(1);
    modified_ = true;
}

void VrmlScene::bindByName(const char* name)
{
    VrmlNode* node = scope_ ? scope_->findNode(name) : nullptr;
    if (node) sendBind(node);
}

// Delivers set_bind directly instead of through the event queue, so the binding takes effect
// before this returns. The value lives on the stack and is valid only during the call.
void VrmlScene::sendBind(VrmlNode* node)
{
    const VrmlSFBool flag(true);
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
    // Both results are copied out of the block because the buffer must be gone before the file is
    // committed.
    bool overLimit = false;
    int writeError = 0;
    {
        BoundedFileBuffer buffer(file.stream(), budget_.limits().dumpBytes);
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
                              fileName, static_cast<unsigned long long>(budget_.limits().dumpBytes));
    // A dump cut off at the limit is still committed, but the function then returns false; true
    // means the whole world was written.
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
    // The base of a reverse iterator points one past its element, so it is advanced first. In {a,
    // b, c} with b found, found.base() is at c and std::next(found).base() is at b.
    if (found != list.rend()) list.erase(std::next(found).base());
}

// Each node has one entry and one reference per stack. Pushing B on {A, B} removes the old entry
// and gives {B, A} with the count unchanged; only a new entry retains the node.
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
    // The stacks are told apart by address, so only a change to the viewpoint stack asks for a new
    // view.
    if (&stack == &viewpointStack_) newView_ = true;
}

void VrmlScene::dropBound(BindStack& stack, VrmlNode* node)
{
    auto found = std::find(stack.begin(), stack.end(), node);
    if (found != stack.end()) {
        // The entry goes before the reference is released, because the release may destroy the
        // node and the stack must not still point to it.
        stack.erase(found);
        node->release();
    }
    modified_ = true;
    if (&stack == &viewpointStack_) newView_ = true;
}

VrmlNodeBackground* VrmlScene::boundBackground()
{
    // The front entry is the bound one. When it is a PROTO instance, the downcast answers for its
    // first body node.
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
        // The entries are swapped into a local list first, so a node destroyed by the release
        // finds the stack already empty and cannot disturb the loop.
        nodes.swap(*stack);
        for (VrmlNode* node : nodes) node->release();
    }
}

// ---------------------------------------------------------------------------------
// Events and time

void VrmlScene::postEvent(double timeStamp, VrmlField* value, VrmlNode* target, const char* eventInName)
{
    // Takes ownership of the value. Equal head and tail mean an empty queue, so the ring holds at
    // most one event fewer than its slots. With 4 slots, head 0 and tail 3, posting moves the tail
    // to 0; the head then moves to 1 and three events remain.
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
    // Adding the size keeps the result from going negative once the tail has wrapped: with 8
    // slots, head 6 and tail 2, (2 - 6 + 8) % 8 gives 4.
    return (eventTail_ - eventHead_ + kEventQueueSize) % kEventQueueSize;
}

void VrmlScene::clearEventQueue()
{
    for (QueuedEvent& entry : eventQueue_) entry.value.reset();
    eventHead_ = eventTail_ = 0;
}


void VrmlScene::requestUpdateWithin(double seconds)
{
    // Requests can only shorten the wait, so the smallest wins: from 10, asking for 2 and then 5
    // leaves 2.
    if (seconds < delta_) delta_ = seconds;
}

void VrmlScene::scheduleLoad(const VrmlMFString& urls, const VrmlMFString* parameters)
{
    // The first request wins: while a load or a replacement is pending, further ones are dropped
    // without a message. The urls and parameters are copied, so the caller's lists need not
    // outlive the call.
    if (pendingNodes_ || pendingUrls_) return;
    pendingUrls_ = std::make_unique<VrmlMFString>(urls);
    pendingParameters_ = parameters ? std::make_unique<VrmlMFString>(*parameters) : nullptr;
}

void VrmlScene::scheduleReplace(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope)
{
    // The same rule as in scheduleLoad, so the two kinds of request are never pending together. A
    // refused scope is destroyed on return, as this function owns it.
    if (pendingNodes_ || pendingUrls_) return;
    pendingNodes_ = std::make_unique<VrmlMFNode>(nodes);
    pendingScope_ = std::move(scope);
}

void VrmlScene::addWorldObserver(WorldCallback callback)
{
    worldCallbacks_.push_back(std::move(callback));
}

// Removes all observers at once, not a single one.
void VrmlScene::removeWorldObserver() { worldCallbacks_.clear(); }

// ---------------------------------------------------------------------------------
// Viewer side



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
        // The first match in list order is bound. A null description accepts any description,
        // while a null name matches nothing.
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
    // Without a bound viewpoint on the list the search ends at end() and the first one is chosen.
    // Otherwise the index wraps: of 3 viewpoints, index 2 leads to (2 + 1) % 3 = 0. The empty
    // check above also prevents a remainder by zero.
    const std::size_t next = at == viewpoints_.end() ? 0 : (at - viewpoints_.begin() + 1) % viewpoints_.size();
    sendBind(viewpoints_[next]);
}

void VrmlScene::bindPreviousViewpoint()
{
    if (viewpoints_.empty()) return;
    VrmlNode* bound = viewpointStack_.empty() ? nullptr : viewpointStack_.front();
    auto at = std::find(viewpoints_.begin(), viewpoints_.end(), bound);
    const std::size_t size = viewpoints_.size();
    // The size is added before subtracting 1 so that the unsigned index cannot drop below zero: of
    // 3 viewpoints, index 0 leads to (0 + 3 - 1) % 3 = 2. With none bound, the last is chosen.
    const std::size_t previous = at == viewpoints_.end() ? size - 1 : (at - viewpoints_.begin() + size - 1) % size;
    sendBind(viewpoints_[previous]);
}


}  // namespace orrery
