// A loaded world: the root group under which the top-level nodes of the world file
// hang, the world's name scope, the documents it was read from, the per-kind node
// lists, the four bind stacks and the queue through which routed events travel.
// Also home of the three readers that turn url lists into parsed files (world,
// Inline, EXTERNPROTO).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // A bind stack: counted references, front = bound node.
    using BindStack = std::vector<VrmlNode*>;
    // A kind list: plain pointers in registration order.
    using NodeList = std::vector<VrmlNode*>;
    using WorldCallback = std::function<void(int reason)>;

    static constexpr int kEventQueueSize = 400;

    // Builds an empty scene and, when a url is given, loads it ("Couldn't load '%s'."
    // through the error channel when that fails). Either argument may be null.
    explicit VrmlScene(const char* url = nullptr, const char* localCopy = nullptr);
    virtual ~VrmlScene();
    VrmlScene(const VrmlScene&) = delete;
    VrmlScene& operator=(const VrmlScene&) = delete;

    virtual const char* libraryName();
    virtual const char* libraryVersion();

    // Whether the load started by the constructor succeeded.
    bool loadSucceeded() const { return loadSucceeded_; }

    // Loads a world, or binds a Viewpoint by name when the url is "#name".
    bool loadWorld(const char* url, const char* localCopy = nullptr);
    // The first url of the list that loads (used by Anchor); parameters may be null.
    bool loadFirstUrl(const VrmlMFString* urls, const VrmlMFString* parameters);
    // Installs a world: the scene takes over the scope and the documents (any may be
    // null); the nodes become the root's children.
    void replaceWorld(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope,
                      std::unique_ptr<Doc> urlDoc, std::unique_ptr<Doc> localDoc);

    // Parses one file into the given scope (a temporary one when null). The result
    // holds the file's top-level nodes, or is null when it has none.
    // `failure`, when given, receives why no nodes came (the system's text for a file
    // that cannot be opened, or "no nodes in the file").
    static std::unique_ptr<VrmlMFNode> readWRL(Doc* doc, VrmlScope* scope, std::string* failure = nullptr);
    // The EXTERNPROTO loader: the declaration named by the first url that yields one,
    // relative to the base document (which may be null). The result carries one
    // counted reference for the caller (release it, never delete it), or is null.
    static VrmlNodeDecl* readPROTO(const VrmlMFString* urls, const Doc* base);
    // A world read for an Inline: its top-level nodes, the names they were read with and
    // the url it was read from.
    struct InlineWorld {
        std::shared_ptr<VrmlScope> scope;
        std::shared_ptr<const VrmlMFNode> nodes;
        std::string url;
    };
    // Reads the first url of the list (each relative to base) that yields nodes. A failing
    // url other than the last is reported as "<failureFormat>" with the url and the reason,
    // except "urn:" urls. `trace`, when set, runs before each attempt with the url. An url
    // already read during the current load gives the world read then (shared, not read
    // again): a world that inlines one file many times holds it once. Null when no url
    // yields nodes.
    static std::optional<InlineWorld> readFirstUrl(const VrmlMFString& urls, const Doc* base,
                                                   const char* failureFormat,
                                                   const std::function<void(const char*)>& trace = {});

    // A node that holds itself through its own node-valued fields (a USE of a node
    // inside its own body). Such a cycle keeps its nodes alive for ever, so the reader
    // hands the node over here (counted); the scene that installs the next world takes
    // the nodes noted so far and breaks their cycles when that world goes.
    static void noteCycleAnchor(VrmlNode* node);
    // Breaks the cycles noted so far that no scene has taken: the clean-up for a parse
    // made without a scene, once its caller is done with the nodes.
    static void breakPendingCycles();

    // Writes the world as VRML text, whole or not at all (see OutputFile); false, reported
    // through the error channel, when the file cannot be written or the dump budget is
    // reached (the part written then stays).
    bool save(const char* fileName);

    VrmlNodeGroup* root() { return root_; }
    const VrmlNodeGroup* root() const { return root_; }
    VrmlScope* scope() { return scope_.get(); }
    Doc* urlDoc() { return urlDoc_.get(); }
    // Url of the current world ("" before a world is loaded); base for relative urls.
    const char* urlText() const;

    bool isModified() const { return modified_; }
    void setModified() { modified_ = true; }
    void clearModified() { modified_ = false; }
    bool isNewView() const { return newView_; }
    void resetNewView() { newView_ = false; }

    // Kind lists: adding appends; removing drops every entry of the node.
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

    // Bind stacks.
    BindStack& backgroundStack() { return backgroundStack_; }
    BindStack& fogStack() { return fogStack_; }
    BindStack& navigationInfoStack() { return navigationInfoStack_; }
    BindStack& viewpointStack() { return viewpointStack_; }
    // Moves the node to the front (retaining it); sets modified (and new view for Viewpoints).
    void pushBound(BindStack& stack, VrmlNode* node);
    // Removes the node's first entry and releases it; sets modified (and new view).
    void dropBound(BindStack& stack, VrmlNode* node);
    VrmlNodeBackground* boundBackground();
    VrmlNodeFog* boundFog();
    VrmlNodeNavigationInfo* boundNavigationInfo();
    VrmlNodeViewpoint* boundViewpoint();

    // Queues a routed event. The queue takes over `value`; the target is not counted.
    // When the queue is full the oldest event is dropped, so at most 399 wait.
    void postEvent(double timeStamp, VrmlField* value, VrmlNode* target, const char* eventInName);
    // Number of events waiting.
    int pendingEventCount() const;

    // Lets time-dependent nodes update, delivers queued events, then performs a
    // pending load or replacement. A time of 0 or less means now. Returns modified.
    bool update(double time = 0.0);
    // Asks for the next update within that many seconds (the smaller request wins).
    void requestUpdateWithin(double seconds);
    double updateDelta() const { return delta_; }
    void scheduleLoad(const VrmlMFString& urls, const VrmlMFString* parameters);
    // The scene takes over the scope (dropped when a replacement is already pending).
    void scheduleReplace(const VrmlMFNode& nodes, std::unique_ptr<VrmlScope> scope);

    void addWorldObserver(WorldCallback callback);
    void removeWorldObserver();  // removes every observer

    // Viewer side (not called by the converter).
    void pointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3]);
    int viewpointCount() const { return static_cast<int>(viewpoints_.size()); }
    // Name and description of the viewpoint at that index ("" for either when missing).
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

    void removeFrom(NodeList& list, VrmlNode* node);
    void breakCycles();
    void bindByName(const char* name);
    void sendBind(VrmlNode* node);
    void clearBindStacks();
    void clearEventQueue();

    std::unique_ptr<Doc> urlDoc_;
    std::unique_ptr<Doc> localDoc_;
    VrmlNodeGroup* root_ = nullptr;  // owned by the scene (one reference held)
    std::unique_ptr<VrmlScope> scope_;
    bool modified_ = false;
    // Set while the scene is taken apart: its lists are cleared whole afterwards, so nodes
    // leaving them one by one (each a search of its list) are not looked for.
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
