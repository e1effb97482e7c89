/*
 * Holds one VRML world at a time and runs it: loading, replacing, delivering events, binding
 * viewpoints and other bindables, and dumping to text. A load runs from loadWorld() through
 * WorldLoader to replaceWorld(), which exchanges scope, documents, children and cycle anchors in a
 * fixed order. update() drives the world: time-dependent nodes first, then the ring of queued
 * events, then a load or replacement scheduled in the meantime. Such requests wait for the end of
 * update(), so that a world is not taken apart while its own nodes are running. Bind stacks and
 * cycle anchors hold counted references, so each retain() here is paired with a later release().
 */
#include "orrery/reader/VrmlScene.h"

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include <sys/stat.h>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/Limits.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/VrmlNodeAnchor.h"
#include "orrery/nodes/VrmlNodeAudioClip.h"
#include "orrery/nodes/VrmlNodeMovieTexture.h"
#include "orrery/nodes/VrmlNodeScript.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "orrery/reader/Doc.h"
#include "orrery/reader/GzipInputSource.h"
#include "orrery/reader/InputSource.h"
#include "orrery/reader/OutputFile.h"
#include "orrery/reader/Parser.h"
#include "orrery/reader/Scanner.h"
#include "orrery/reader/WorldLoader.h"

namespace {

// Log formats use "%s", which must not be handed a null pointer.
const char* orNull(const char* text) { return text ? text : "<null>"; }

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test has to come first: with a shorter text the subtraction would wrap round and
    // substr() would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether an url names a world file by its extension: the part after the last
// backslash, up to its first "#".
bool namesWorldFile(const char* url)
{
    std::string_view name(url);
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // The fragment is cut off before the extension is compared, so "city.wrl#Roof" is tested as
    // "city.wrl".
    const std::size_t hash = name.find('#');
    if (hash != std::string_view::npos) name = name.substr(0, hash);
    // The sizes ask for at least one character in front of the extension: ".wrl" alone has 4 and
    // is turned down, "a.wrl" has 5 and passes.
    if (name.size() >= 5 && (endsWith(name, ".wrl") || endsWith(name, ".wrz") ||
                             endsWith(name, ".WRL") || endsWith(name, ".WRZ")))
        return true;
    return name.size() >= 8 && endsWith(name, ".wrl.gz");
}

// Cycle anchors noted by parses and not yet taken by a scene (counted).
std::vector<VrmlNode*>& pendingCycleAnchors()
{
    // One list for the whole process, made on first use. A parse has no scene to give its anchors
    // to, so they wait here until replaceWorld() or breakPendingCycles() takes them.
    static std::vector<VrmlNode*> anchors;
    return anchors;
}

// Empties every node-valued field of the node, which breaks the cycles it is part of.
void clearNodeFields(VrmlNode* node)
{
    const VrmlSFNode noNode;
    const VrmlMFNode noNodes;
    // Only fields that can hold nodes are emptied; other values cannot keep a node alive. The two
    // empty values above serve as the replacement for every such field.
    if (const VrmlNodeDecl* decl = node->nodeDecl()) {
        for (const VrmlInterfaceEntry& entry : decl->fields()) {
            if (entry.type == VrmlField::SFNODE) node->setField(entry.name.c_str(), noNode);
            if (entry.type == VrmlField::MFNODE) node->setField(entry.name.c_str(), noNodes);
        }
    }
    if (VrmlNodeProto* proto = node->asProto()) proto->dropInstance();
    // A script declares fields of its own besides those of its node type, so its list is walked as
    // well; a script that refers to itself through such a field would otherwise never be freed.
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
    // Two passes are needed. Emptying one anchor can drop the last other reference to a later one,
    // and the reference held by the list keeps that one alive until its turn has come.
    for (VrmlNode* node : anchors) clearNodeFields(node);
    for (VrmlNode* node : anchors) node->release();
}

}  // namespace

void VrmlScene::noteCycleAnchor(VrmlNode* node)
{
    // The list owns a reference from here on, given back by breakAnchoredCycles(). A null node is
    // ignored.
    if (node) pendingCycleAnchors().push_back(node->retain());
}

void VrmlScene::breakCycles()
{
    std::vector<VrmlNode*> anchors;
    // The list is emptied before any node is touched, so that nodes destroyed on the way find no
    // half-processed list, and a second call has nothing to release twice.
    anchors.swap(cycleAnchors_);
    breakAnchoredCycles(anchors);
}

// Does for the anchors no scene has taken over what breakCycles() does for the scene's own.
void VrmlScene::breakPendingCycles()
{
    std::vector<VrmlNode*> anchors;
    anchors.swap(pendingCycleAnchors());
    breakAnchoredCycles(anchors);
}

VrmlScene::VrmlScene(const char* url, const char* localCopy)
    : root_(new VrmlNodeGroup(nullptr)), loader_(std::make_unique<WorldLoader>()), eventQueue_(kEventQueueSize)
{
    // The root is part of the scene: the scene's own reference keeps it alive.
    root_->retain();
    root_->addToScene(this, url);
    // Without an url the scene starts with an empty root and nothing is loaded. A failed load is
    // reported but still leaves a usable, empty scene.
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
    root_->addToScene(nullptr, nullptr);
    // The children go before the cycles are broken: what is not part of a cycle is freed by its
    // count here, and breakCycles() then frees the rest.
    root_->removeAllChildren();
    breakCycles();
    clearBindStacks();
    clearEventQueue();
    // While tearingDown_ is set, removeFrom() leaves these lists alone, so they still hold
    // pointers to nodes already gone. They are emptied in one go and not read.
    for (NodeList* list : {&backgrounds_, &fogs_, &navigationInfos_, &viewpoints_, &scopedLights_,
                           &scripts_, &timeSensors_, &audioClips_, &movies_})
        list->clear();
    urlDoc_.reset();
    localDoc_.reset();
    pendingUrls_.reset();
    pendingParameters_.reset();
    pendingNodes_.reset();
    pendingScope_.reset();
    // Moving the scope out first makes scope_ null while the scope is destroyed, so that code
    // reached from there sees no scope instead of a half-destroyed one.
    std::unique_ptr<VrmlScope> scope = std::move(scope_);
    scope.reset();
    worldCallbacks_.clear();
    // Gives back the reference taken in the constructor; the root has to outlast all the steps
    // above that still use it.
    root_->release();
    root_ = nullptr;
}

const char* VrmlScene::libraryName() { return "Orrery"; }

const char* VrmlScene::libraryVersion()
{
    // The buffer is static, so the returned pointer stays valid after the call; each call writes
    // the same text, "0.7.9", again.
    static char version[32];
    std::snprintf(version, sizeof version, "%d.%d.%d", 0, 7, 9);
    return version;
}

const char* VrmlScene::urlText() const
{
    // Callers get an empty string, not null, when there is no document, as after a replacement
    // from nodes, which passes replaceWorld() no documents.
    const char* url = urlDoc_ ? urlDoc_->urlText() : nullptr;
    return url ? url : "";
}

// ---------------------------------------------------------------------------------
// Loading

bool VrmlScene::loadWorld(const char* url, const char* localCopy)
{
    // An url that is only a fragment stays in the current world: "#Roof" binds the node named Roof
    // and reads no file. It counts as a success even when no node has that name.
    if (url && url[0] == '#') {
        bindByName(url + 1);
        modified_ = true;
        return true;
    }

    // With a local copy the bytes come from that file, while url is kept below as the world's
    // address. Without one, url is resolved against the current world's document, which is why
    // urlDoc_ must not be replaced before this point.
    auto document = localCopy ? std::make_unique<Doc>(localCopy, nullptr)
                              : std::make_unique<Doc>(url, urlDoc_.get());
    loader_ = std::make_unique<WorldLoader>();
    LoadBudget::reset();
    // The worlds Inlines share are held by the Inlines once the load is over, also when it
    // ends early.
    struct ForgetReadWorlds {
        WorldLoader& loader;
        ~ForgetReadWorlds() { loader.forgetReadWorlds(); }
    } forgetReadWorlds{*loader_};
    auto scope = std::make_unique<VrmlScope>(nullptr);
    std::unique_ptr<VrmlMFNode> nodes = WorldLoader::readWorld(document.get(), scope.get(), &loadFailure_);
    // Leaving here keeps the current world as it was, since nothing of the scene's contents has
    // been exchanged yet; loadFailure_ tells the reason.
    if (!nodes) return false;

    std::unique_ptr<Doc> urlDocument;
    std::unique_ptr<Doc> localDocument;
    if (localCopy) {
        urlDocument = std::make_unique<Doc>(url, nullptr);
        localDocument = std::move(document);
    } else {
        urlDocument = std::move(document);
    }
    replaceWorld(*nodes, std::move(scope), std::move(urlDocument), std::move(localDocument));
    nodes.reset();

    // The fragment is read from the document now in place and starts with "#", which the + 1
    // skips: "city.wrl#Roof" gives "#Roof" and binds Roof. This comes after replaceWorld(), so it
    // overrides the viewpoint bound there by default.
    const std::string fragment = urlDoc_ ? urlDoc_->fragmentPart() : std::string();
    if (!fragment.empty()) bindByName(fragment.c_str() + 1);
    return true;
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
        // Pointers are taken only once all texts are stored. A growing vector moves its strings,
        // and the characters of short ones move with them, which would leave earlier pointers
        // dangling.
        for (std::string& text : parameterTexts) parameterPointers.push_back(text.data());
    }
    for (std::size_t i = 0; i < urls->size(); ++i) {
        const char* url = urls->get(i);
        if (!url) continue;
        bool done;
        // World files and fragments are opened in this scene; everything else is handed to the
        // browser hook. The first url that works ends the search, so the order of the list is the
        // order of preference.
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
    // From here on scope_ is the new scope, or null if none was given.
    scope_ = std::move(scope);
    oldScope.reset();
    urlDoc_ = std::move(urlDocument);
    localDoc_ = std::move(localDocument);

    // The stacks hold references to nodes of the old world, and queued events name such nodes as
    // targets. Both are emptied before the old children are removed, so that no event reaches the
    // next world from this one.
    clearBindStacks();
    clearEventQueue();

    root_->removeAllChildren();
    // Has to run before the swap below: it leaves cycleAnchors_ empty, so the swap fills it with
    // the new anchors and leaves the pending list empty for the next load.
    breakCycles();
    const char* url = urlDoc_ ? urlDoc_->urlText() : nullptr;
    // The root gets the new url before the new children are added to it.
    root_->addToScene(this, url);
    root_->addChildren(nodes);
    // The new world's cycles, its Inline files' and its EXTERNPROTO files' included.
    cycleAnchors_.swap(pendingCycleAnchors());

    // Bind the first node of each bindable kind.
    for (const NodeList* list : {&backgrounds_, &fogs_, &navigationInfos_, &viewpoints_})
        if (!list->empty()) sendBind(list->front());

    // Observers are called when the new world is complete and its first nodes have been sent their
    // bind event.
    for (const WorldCallback& callback : worldCallbacks_) callback(1);
    modified_ = true;
}

void VrmlScene::bindByName(const char* name)
{
    VrmlNode* node = scope_ ? scope_->findNode(name) : nullptr;
    if (node) sendBind(node);
}

void VrmlScene::sendBind(VrmlNode* node)
{
    // Binding goes through the node's own "set_bind" event, not straight to the stacks, so the
    // node takes part just as if a route had sent it.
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
    bool overLimit = false;
    int writeError = 0;
    {
        BoundedFileBuffer buffer(file.stream(), budgets().dumpBytes);
        std::ostream out(&buffer);
        out << "#VRML V2.0 utf8\n";
        root_->print(out, 0);
        // The flush pushes the last characters into the buffer; only after it are the limit flag
        // and the write error final. The block then ends the stream and its buffer before the file
        // is committed.
        out.flush();
        overLimit = buffer.overLimit();
        writeError = buffer.writeError();
    }
    if (overLimit)
        systemServices->error("Error: the dump '%s' is larger than %llu bytes (the dump budget); the rest is "
                              "not written.\n",
                              fileName, static_cast<unsigned long long>(budgets().dumpBytes));
    if (!file.commit(writeError)) {
        systemServices->error("Error: could not write '%s': %s\n", fileName, file.errorText().c_str());
        return false;
    }
    // A dump cut off at the budget is still committed, but the caller is told false, because the
    // file does not hold the whole world.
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
    // A reverse iterator's base() is one place further on than its element, hence the next(). In
    // A, B, C a search for B has a base() at C, and next(found).base() is at B, the one to erase.
    if (found != list.rend()) list.erase(std::next(found).base());
}

// Puts the node on top of the stack, where the bound functions look for it. Each node is there
// once and holds one reference: pushing B on A, B gives B, A without a further retain().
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
        // The entry goes before the reference: release() may destroy the node, and the stack must
        // not name it by then.
        stack.erase(found);
        node->release();
    }
    modified_ = true;
    if (&stack == &viewpointStack_) newView_ = true;
}

// The bound node of a kind is the front of its stack. This and the three functions below return
// null when nothing of the kind is bound.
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
        // The stack is already empty while its nodes are released, so a node destroyed here cannot
        // find or change the entries being walked.
        nodes.swap(*stack);
        for (VrmlNode* node : nodes) node->release();
    }
}

// ---------------------------------------------------------------------------------
// Events and time

void VrmlScene::postEvent(double timeStamp, VrmlField* value, VrmlNode* target, const char* eventInName)
{
    QueuedEvent& entry = eventQueue_[eventTail_];
    entry.timeStamp = timeStamp;
    // The queue takes ownership of the value and frees it when the event is dropped, cleared or
    // delivered. The name is copied, so the caller's text need not outlive the call.
    entry.value.reset(value);
    entry.target = target;
    entry.eventIn = eventInName ? eventInName : "";
    eventTail_ = (eventTail_ + 1) % kEventQueueSize;
    // Equal indices mean an empty queue, so one slot stays unused and at most kEventQueueSize - 1
    // events wait. Moving the head on as well keeps a full queue from looking empty.
    if (eventTail_ == eventHead_) {
        // Full: the oldest event is dropped.
        eventQueue_[eventHead_].value.reset();
        eventHead_ = (eventHead_ + 1) % kEventQueueSize;
    }
}

int VrmlScene::pendingEventCount() const
{
    // The added size keeps the difference from going negative once the tail has wrapped. In a ring
    // of 8, head 6 and tail 2 give (2 - 6 + 8) % 8 = 4 events: slots 6, 7, 0 and 1.
    return (eventTail_ - eventHead_ + kEventQueueSize) % kEventQueueSize;
}

void VrmlScene::clearEventQueue()
{
    for (QueuedEvent& entry : eventQueue_) entry.value.reset();
    eventHead_ = eventTail_ = 0;
}

bool VrmlScene::update(double time)
{
    if (time <= 0.0) time = systemServices->now();
    // Starts each round at half a second; nodes updated below can lower it through
    // requestUpdateWithin(), which never raises it.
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

    // A scheduled replacement stops delivery at once; the events left over are thrown away by
    // replaceWorld(). A scheduled url load does not stop it, since that load may fail and leave
    // this world running.
    while (eventHead_ != eventTail_ && !pendingNodes_) {
        QueuedEvent& entry = eventQueue_[eventHead_];
        // The slot is given up and its contents moved out before the event is delivered, because
        // eventIn() may post new events, which can reuse this slot. Those new events are handled
        // in this same loop.
        eventHead_ = (eventHead_ + 1) % kEventQueueSize;
        const double timeStamp = entry.timeStamp;
        std::unique_ptr<VrmlField> value = std::move(entry.value);
        VrmlNode* target = entry.target;
        const std::string eventIn = std::move(entry.eventIn);
        if (!target) continue;
        // A node can receive events before it has been placed in the world, for instance one newly
        // made by a script; it is attached first, so that it has a scene when the event arrives.
        if (target->scene() != this) {
            systemServices->debug("VrmlScene::update: %s::%s is not in the scene graph yet.\n",
                                  target->typeName(), target->name());
            target->addToScene(this, urlDoc_ ? urlDoc_->urlText() : nullptr);
        }
        target->eventIn(timeStamp, eventIn.c_str(), value.get());
    }

    if (pendingNodes_) {
        // Taken out of the members first, so that an observer called during the replacement can
        // schedule the next one instead of being turned away.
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
    if (seconds < delta_) delta_ = seconds;
}

void VrmlScene::scheduleLoad(const VrmlMFString& urls, const VrmlMFString* parameters)
{
    // The first request wins, whether a load or a replacement; later ones are ignored until
    // update() has carried it out. The lists are copied, so the caller's may change or go.
    if (pendingNodes_ || pendingUrls_) return;
    pendingUrls_ = std::make_unique<VrmlMFString>(urls);
    pendingParameters_ = parameters ? std::make_unique<VrmlMFString>(*parameters) : nullptr;
}

void VrmlScene::scheduleReplace(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope)
{
    // Follows the same first-come rule as scheduleLoad(). The scope is handed over in either case,
    // so with an ignored request it is destroyed on return.
    if (pendingNodes_ || pendingUrls_) return;
    pendingNodes_ = std::make_unique<VrmlMFNode>(nodes);
    pendingScope_ = std::move(scope);
}

void VrmlScene::addWorldObserver(WorldCallback callback)
{
    worldCallbacks_.push_back(std::move(callback));
}

void VrmlScene::removeWorldObserver() { worldCallbacks_.clear(); }

// ---------------------------------------------------------------------------------
// Viewer side

void VrmlScene::pointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3])
{
    if (!node) return;
    if (VrmlNodeAnchor* anchor = node->asAnchor()) {
        if (isActive && isOver) {
            anchor->activate();
        } else if (isOver) {
            const char* description = anchor->getDescription().get();
            // An empty description counts as none, so the status line shows the url alone and not
            // " (url)".
            if (description && !*description) description = nullptr;
            const char* url = anchor->getUrl().size() > 0 ? anchor->getUrl().get(0) : nullptr;
            if (description && url)
                systemServices->status("%s (%s)", description, url);
            else if (description || url)
                systemServices->status("%s", description ? description : url);
        }
        // An anchor is handled completely here and is not passed on to the group branch, even when
        // there was nothing to show.
        return;
    }
    if (VrmlNodeGroup* group = node->asGroup()) {
        group->activate(time, isOver, isActive, point);
        modified_ = true;
    }
}

void VrmlScene::viewpointInfo(int index, std::string* name, std::string* description) const
{
    // Cleared before the index is checked, so a bad index yields empty strings and not what the
    // caller had in them. Either pointer may be null.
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
        // The first match in list order is bound. A null description matches any, while a null
        // name matches nothing.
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
    // With nothing bound, or a bound node that is not listed, this starts at the first viewpoint.
    // The remainder wraps round: of 3, index 2 leads to (2 + 1) % 3 = 0.
    const std::size_t next = at == viewpoints_.end() ? 0 : (at - viewpoints_.begin() + 1) % viewpoints_.size();
    sendBind(viewpoints_[next]);
}

void VrmlScene::bindPreviousViewpoint()
{
    if (viewpoints_.empty()) return;
    VrmlNode* bound = viewpointStack_.empty() ? nullptr : viewpointStack_.front();
    auto at = std::find(viewpoints_.begin(), viewpoints_.end(), bound);
    const std::size_t size = viewpoints_.size();
    // The size is added before 1 is taken off, because these values are unsigned: of 3, index 0
    // leads to (0 + 3 - 1) % 3 = 2. Without a listed bound node it starts from the last.
    const std::size_t previous = at == viewpoints_.end() ? size - 1 : (at - viewpoints_.begin() + size - 1) % size;
    sendBind(viewpoints_[previous]);
}

bool VrmlScene::headlightWanted()
{
    VrmlNodeNavigationInfo* info = boundNavigationInfo();
    // The headlight is on unless a bound NavigationInfo says otherwise.
    return info ? info->getHeadlight() : true;
}
