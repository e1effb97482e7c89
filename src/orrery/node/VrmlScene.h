/// @file
/// The scene: the entry point of the library. A VrmlScene loads a world (from a file with
/// the constructor or loadWorld(), from bytes in memory with loadFromMemory()) and holds it:
/// the root group under which the world's top-level nodes hang, the world's DEF names
/// (scope()), the documents it was read from, the per-kind node lists, the bind stacks and
/// the queue through which routed events travel.
///
/// Ownership and lifetime: the scene owns its world. The node pointers it hands out (the
/// root, its children, the nodes of the kind lists) stay valid while the scene lives and
/// still holds them: until the scene is destroyed or loads another world. A program that
/// keeps a node longer takes a counted reference (VrmlNode::retain(), later release()).
///
/// Errors: every load keeps its errors and warnings as records (diagnostics()) and says
/// whether it read the world whole, in part or not at all (loadStatus()). The same
/// messages are also written, as text, through the process-wide channel systemServices
/// (System), which writes to standard error unless a program points it elsewhere.
///
/// Threads: loads of different scenes may run on different threads at once; one scene is
/// used by one thread at a time (it is not shared across threads while it loads or
/// updates). The process-wide settings (systemServices, budgets()) are set before loads
/// start.
///
/// Documents are read through the scene's DocumentLoader, on which every world loaded
/// starts a new load (Inlines and EXTERNPROTOs of the scene read theirs through it too);
/// the count of nodes each load sets up is the scene's, started again with every world.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orrery/node/Diagnostics.h"
#include "orrery/node/DocumentLoader.h"
#include "orrery/node/Limits.h"

namespace orrery {

class Doc;
class VrmlField;
class VrmlMFNode;
class VrmlMFString;
class VrmlNode;
class VrmlNodeBackground;
class VrmlNodeDecl;
class VrmlNodeFog;
class VrmlNodeGroup;
class VrmlNodeNavigationInfo;
class VrmlNodeViewpoint;
class VrmlScope;

class VrmlScene {
public:
    /// A bind stack: counted references, front = bound node.
    using BindStack = std::vector<VrmlNode*>;
    /// A kind list: plain pointers in registration order.
    using NodeList = std::vector<VrmlNode*>;
    using WorldCallback = std::function<void(int reason)>;

    static constexpr int kEventQueueSize = 400;

    /// Builds an empty scene that reads documents through the loader and, when a url is
    /// given, loads it ("Couldn't load '%s'." through the error channel when that fails).
    /// Either text may be null; the loader may not (std::invalid_argument).
    explicit VrmlScene(std::unique_ptr<DocumentLoader> loader, const char* url = nullptr,
                       const char* localCopy = nullptr);
    /// The same with the VRML reader (WorldLoader) as the loader.
    explicit VrmlScene(const char* url = nullptr, const char* localCopy = nullptr);
    virtual ~VrmlScene();
    VrmlScene(const VrmlScene&) = delete;
    VrmlScene& operator=(const VrmlScene&) = delete;

    virtual const char* libraryName();
    /// The library version, ORRERY_VERSION_STRING ("3.0"; orrery/OrreryVersion.h).
    virtual const char* libraryVersion();

    /// Whether the load started by the constructor succeeded.
    bool loadSucceeded() const { return loadSucceeded_; }

    /// Loads a world, or binds a Viewpoint by name when the url is "#name".
    bool loadWorld(const char* url, const char* localCopy = nullptr);
    /// Loads a world from bytes in memory (a VRML file's text, or that text gzip-compressed)
    /// as if read from `baseUrl`: relative urls of Inlines, EXTERNPROTOs and textures
    /// resolve against its directory (null or "": the current directory). The bytes are
    /// read during the call only. The result is loadStatus().
    LoadStatus loadFromMemory(std::string_view bytes, const char* baseUrl = nullptr);

    /// How much of the world the last load (loadWorld, loadFromMemory or the constructor's)
    /// read; Failed before any load. A failed load leaves the world shown before.
    LoadStatus loadStatus() const { return loadStatus_; }
    /// The errors and warnings of the last load, in the order they were written.
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_.records(); }
    /// The first url of the list that loads (used by Anchor); parameters may be null.
    bool loadFirstUrl(const VrmlMFString* urls, const VrmlMFString* parameters);
    /// Installs a world: the scene takes over the scope and the documents (any may be
    /// null); the nodes become the root's children.
    void replaceWorld(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope,
                      std::unique_ptr<Doc> urlDoc, std::unique_ptr<Doc> localDoc);

    /// Writes the world as VRML text, whole or not at all (see OutputFile); false, reported
    /// through the error channel, when the file cannot be written or the dump budget is
    /// reached (the part written then stays).
    bool save(const char* fileName);

    VrmlNodeGroup* root() { return root_; }
    const VrmlNodeGroup* root() const { return root_; }
    VrmlScope* scope() { return scope_.get(); }
    Doc* urlDoc() { return urlDoc_.get(); }
    /// The loader documents are read through; it holds the record of the current load.
    DocumentLoader& loader() { return *loader_; }
    /// The budgets this scene's loads and dumps count against: the process-wide defaults
    /// (`budgets()`) as they were when the scene was made, unless set here.
    const Budgets& budgetLimits() const { return budget_.limits(); }
    void setBudgets(const Budgets& limits) { budget_.setLimits(limits); }
    /// The count of the current load against the budgets (started again for every world).
    LoadBudget& loadBudget() { return budget_; }
    const LoadBudget& loadBudget() const { return budget_; }

    /// Puts the scene's load in force on this thread (its budget count and its loader) for
    /// its own lifetime: the work the scene's world asks for while it lasts counts against
    /// that load and reads documents through that loader.
    class LoadInForce {
    public:
        explicit LoadInForce(VrmlScene* scene)
            : budget_(scene ? &scene->budget_ : nullptr), loader_(scene ? scene->loader_.get() : nullptr)
        {
        }

    private:
        LoadBudget::InForce budget_;
        DocumentLoader::InForce loader_;
    };
    /// Url of the current world ("" before a world is loaded); base for relative urls.
    const char* urlText() const;

    bool isModified() const { return modified_; }
    void setModified() { modified_ = true; }
    void clearModified() { modified_ = false; }
    bool isNewView() const { return newView_; }
    void resetNewView() { newView_ = false; }

    /// Kind lists: adding appends; removing drops every entry of the node.
    void registerBackground(VrmlNode* node) { backgrounds_.push_back(node); }
    void unregisterBackground(VrmlNode* node) { removeFrom(backgrounds_, node); }
    void registerFog(VrmlNode* node) { fogs_.push_back(node); }
    void unregisterFog(VrmlNode* node) { removeFrom(fogs_, node); }
    void registerNavigationInfo(VrmlNode* node) { navigationInfos_.push_back(node); }
    void unregisterNavigationInfo(VrmlNode* node) { removeFrom(navigationInfos_, node); }
    void registerViewpoint(VrmlNode* node) { viewpoints_.push_back(node); }
    void unregisterViewpoint(VrmlNode* node) { removeFrom(viewpoints_, node); }
    void registerScopedLight(VrmlNode* node) { scopedLights_.push_back(node); }
    void unregisterScopedLight(VrmlNode* node) { removeFrom(scopedLights_, node); }
    void registerScript(VrmlNode* node) { scripts_.push_back(node); }
    void unregisterScript(VrmlNode* node) { removeFrom(scripts_, node); }
    void registerTimeSensor(VrmlNode* node) { timeSensors_.push_back(node); }
    void unregisterTimeSensor(VrmlNode* node) { removeFrom(timeSensors_, node); }
    void registerAudioClip(VrmlNode* node) { audioClips_.push_back(node); }
    void unregisterAudioClip(VrmlNode* node) { removeFrom(audioClips_, node); }
    void registerMovie(VrmlNode* node) { movies_.push_back(node); }
    void unregisterMovie(VrmlNode* node) { removeFrom(movies_, node); }

    const NodeList& backgrounds() const { return backgrounds_; }
    const NodeList& fogs() const { return fogs_; }
    const NodeList& navigationInfos() const { return navigationInfos_; }
    const NodeList& viewpoints() const { return viewpoints_; }
    const NodeList& scopedLights() const { return scopedLights_; }
    const NodeList& scripts() const { return scripts_; }
    const NodeList& timeSensors() const { return timeSensors_; }
    const NodeList& audioClips() const { return audioClips_; }
    const NodeList& movies() const { return movies_; }

    /// Bind stacks.
    BindStack& backgroundStack() { return backgroundStack_; }
    BindStack& fogStack() { return fogStack_; }
    BindStack& navigationInfoStack() { return navigationInfoStack_; }
    BindStack& viewpointStack() { return viewpointStack_; }
    /// Moves the node to the front (retaining it); sets modified (and new view for Viewpoints).
    void pushBound(BindStack& stack, VrmlNode* node);
    /// Removes the node's first entry and releases it; sets modified (and new view).
    void dropBound(BindStack& stack, VrmlNode* node);
    VrmlNodeBackground* boundBackground();
    VrmlNodeFog* boundFog();
    VrmlNodeNavigationInfo* boundNavigationInfo();
    VrmlNodeViewpoint* boundViewpoint();

    /// Queues a routed event. The queue takes over `value`; the target is not counted.
    /// When the queue is full the oldest event is dropped, so at most 399 wait.
    void postEvent(double timeStamp, VrmlField* value, VrmlNode* target, const char* eventInName);
    /// Number of events waiting.
    int pendingEventCount() const;

    /// Lets time-dependent nodes update, delivers queued events, then performs a
    /// pending load or replacement. A time of 0 or less means now. Returns modified.
    bool update(double time = 0.0);
    /// Asks for the next update within that many seconds (the smaller request wins).
    void requestUpdateWithin(double seconds);
    double updateDelta() const { return delta_; }
    void scheduleLoad(const VrmlMFString& urls, const VrmlMFString* parameters);
    /// The scene takes over the scope (dropped when a replacement is already pending).
    void scheduleReplace(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope);

    void addWorldObserver(WorldCallback callback);
    void removeWorldObserver();  // removes every observer

    /// Viewer side (not called by the converter).
    void pointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3]);
    int viewpointCount() const { return static_cast<int>(viewpoints_.size()); }
    /// Name and description of the viewpoint at that index ("" for either when missing).
    void viewpointInfo(int index, std::string* name, std::string* description) const;
    void bindViewpoint(int index);
    void bindViewpoint(const char* name, const char* description);
    void bindNextViewpoint();
    void bindPreviousViewpoint();
    bool headlightWanted();
    double lastFrameTime() const { return lastFrameTime_; }
    void setLastFrameTime(double time) { lastFrameTime_ = time; }

private:
    struct QueuedEvent {
        double timeStamp = 0.0;
        std::unique_ptr<VrmlField> value;
        VrmlNode* target = nullptr;
        std::string eventIn;
    };

    /// Starts a new load, reads the document through `read` and installs its world; false
    /// (the world shown stays) when it gives no nodes.
    bool loadDocument(std::unique_ptr<Doc> document, const char* url, bool isLocalCopy,
                      const std::function<std::unique_ptr<VrmlMFNode>(Doc*, VrmlScope*)>& read);
    void removeFrom(NodeList& list, VrmlNode* node);
    /// Takes the nodes the loader found holding themselves; they belong to the world shown.
    void takeCycleAnchors();
    /// Breaks the cycles of the nodes taken so far.
    void breakCycles();
    void bindByName(const char* name);
    void sendBind(VrmlNode* node);
    void clearBindStacks();
    void clearEventQueue();

    std::unique_ptr<Doc> urlDoc_;
    std::unique_ptr<Doc> localDoc_;
    VrmlNodeGroup* root_ = nullptr;  // owned by the scene (one reference held)
    std::unique_ptr<DocumentLoader> loader_;
    LoadBudget budget_;
    DiagnosticLog diagnostics_;  // the records of the last load
    LoadStatus loadStatus_ = LoadStatus::Failed;
    std::unique_ptr<VrmlScope> scope_;
    bool modified_ = false;
    /// Set while the scene is taken apart: its lists are cleared whole afterwards, so nodes
    /// leaving them one by one (each a search of its list) are not looked for.
    bool tearingDown_ = false;
    bool newView_ = false;
    double delta_ = 0.5;
    std::unique_ptr<VrmlMFString> pendingUrls_;
    std::unique_ptr<VrmlMFString> pendingParameters_;
    std::unique_ptr<VrmlMFNode> pendingNodes_;
    std::unique_ptr<VrmlScope> pendingScope_;
    std::vector<WorldCallback> worldCallbacks_;
    double lastFrameTime_ = 0.0;
    bool loadSucceeded_ = false;
    std::string loadFailure_;  // why the last loadWorld found no nodes

    NodeList backgrounds_, fogs_, navigationInfos_, viewpoints_, scopedLights_, scripts_,
        timeSensors_, audioClips_, movies_;
    BindStack backgroundStack_, fogStack_, navigationInfoStack_, viewpointStack_;
    std::vector<VrmlNode*> cycleAnchors_;  // counted

    std::vector<QueuedEvent> eventQueue_;  // ring of kEventQueueSize entries
    int eventHead_ = 0;
    int eventTail_ = 0;
};

}  // namespace orrery
