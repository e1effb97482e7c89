// Binding of Background, Fog, NavigationInfo and Viewpoint through set_bind, and
// the registration of scene-wide nodes with their scene's kind lists.
#include "orrery/field/Fields.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/Lights.h"
#include "orrery/nodes/VrmlNodeAudioClip.h"
#include "orrery/nodes/VrmlNodeScript.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "support/NodeTestSupport.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Strings = std::vector<std::string>;

// Sends set_bind to the bindable node kinds and checks the scene's stack and the isBound events
// that come out, then checks that nodes follow their scene through its per-kind lists. Both parts
// run one set of tests over a table, whose rows give a type name, a factory and a pointer to the
// scene accessor to look at. Events wait in the scene until its update delivers them to the
// probes, so a test must update before it reads them. The top of a bind stack is its first
// element.
struct BindableKind {
    const char* typeName;
    std::function<VrmlNode*(VrmlScene*)> make;
    VrmlScene::BindStack& (VrmlScene::*stack)();
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of BindableKind.
void PrintTo(const BindableKind& kind, std::ostream* out) { *out << kind.typeName; }

class BindTest : public ::testing::TestWithParam<BindableKind> {
protected:
    // No reference is taken here, so the caller must put the node in a NodeRef or retain it.
    VrmlNode* make() { return GetParam().make(&scene_); }
    VrmlScene::BindStack& stack() { return (scene_.*GetParam().stack)(); }
    void bind(VrmlNode& node, bool value, double time = 1.0)
    {
        const VrmlSFBool flag(value);
        node.eventIn(time, "set_bind", &flag);
    }

    // Declared before the probes because they take its address; members are destroyed in reverse
    // order, so it also outlives them.
    VrmlScene scene_;
    EventProbe first_{&scene_};
    EventProbe second_{&scene_};
};

TEST_P(BindTest, BindingTwiceAnnouncesOnce)
{
    NodeRef<VrmlNode> node(make());
    first_.listenTo(*node, "isBound");

    bind(*node, true);
    // The node is on top already, so this adds neither a stack entry nor an event.
    bind(*node, true);
    scene_.update(1.0);

    EXPECT_EQ(first_.events, Strings{"isBound TRUE"});
    EXPECT_EQ(stack(), VrmlScene::BindStack{node.get()});
}

TEST_P(BindTest, BindingAnotherNodeUnbindsTheTop)
{
    NodeRef<VrmlNode> a(make());
    NodeRef<VrmlNode> b(make());
    first_.listenTo(*a, "isBound");
    second_.listenTo(*b, "isBound");

    bind(*a, true);
    // b goes on top and a stays below it: a has sent TRUE and then FALSE, and the stack reads b,
    // a.
    bind(*b, true);
    scene_.update(1.0);

    EXPECT_EQ(first_.events, (Strings{"isBound TRUE", "isBound FALSE"}));
    EXPECT_EQ(second_.events, Strings{"isBound TRUE"});
    EXPECT_EQ(stack(), (VrmlScene::BindStack{b.get(), a.get()}));
}

TEST_P(BindTest, UnbindingANodeBelowTheTopOnlyRemovesIt)
{
    NodeRef<VrmlNode> a(make());
    NodeRef<VrmlNode> b(make());
    bind(*a, true);
    bind(*b, true);
    scene_.update(1.0);
    // Listening starts after the set-up, so the probes see just what the unbind causes.
    first_.listenTo(*a, "isBound");
    second_.listenTo(*b, "isBound");

    // a lost its binding when b went on top, so removing it sends no isBound event and b stays
    // bound.
    bind(*a, false);
    scene_.update(2.0);

    EXPECT_TRUE(first_.events.empty());
    EXPECT_TRUE(second_.events.empty());
    EXPECT_EQ(stack(), VrmlScene::BindStack{b.get()});
}

TEST_P(BindTest, UnbindingTheTopRebindsTheNextOne)
{
    NodeRef<VrmlNode> a(make());
    NodeRef<VrmlNode> b(make());
    bind(*a, true);
    bind(*b, true);
    scene_.update(1.0);
    first_.listenTo(*a, "isBound");
    second_.listenTo(*b, "isBound");

    // Taking b off leaves a on top, and a binds again without a set_bind of its own: b sends FALSE
    // and a sends TRUE.
    bind(*b, false);
    scene_.update(2.0);

    EXPECT_EQ(first_.events, Strings{"isBound TRUE"});
    EXPECT_EQ(second_.events, Strings{"isBound FALSE"});
    EXPECT_EQ(stack(), VrmlScene::BindStack{a.get()});
}

TEST_P(BindTest, ValueOfAnotherTypeIsReportedAndChangesNothing)
{
    NodeRef<VrmlNode> node(make());
    first_.listenTo(*node, "isBound");

    const VrmlSFFloat notABool(0.5f);
    SystemCapture capture;
    node->eventIn(1.0, "set_bind", &notABool);
    // Copied before the update, so that the text holds just what eventIn reported.
    const std::string written = capture.errors();
    scene_.update(1.0);

    EXPECT_EQ(written, std::string("Error: invalid value for ") + GetParam().typeName +
                           "::set_bind eventIn 0.5\n");
    EXPECT_TRUE(first_.events.empty());
    EXPECT_TRUE(stack().empty());
}

TEST_P(BindTest, RegistersWithItsSceneUntilDestroyed)
{
    // The addresses are taken before the node exists and read again after it is gone, so the
    // accessors must return the scene's own lists.
    const VrmlScene::NodeList* kinds[] = {&scene_.backgrounds(), &scene_.fogs(),
                                          &scene_.navigationInfos(), &scene_.viewpoints()};
    VrmlNode* node = make();
    // Held by hand rather than in a NodeRef, so that the release below destroys the node while the
    // scene can still be examined.
    node->retain();
    int listsHoldingIt = 0;
    for (const VrmlScene::NodeList* list : kinds)
        listsHoldingIt += static_cast<int>(std::count(list->begin(), list->end(), node));
    // A total of one over the four lists shows that the node joins a single list, and joins it
    // once.
    EXPECT_EQ(listsHoldingIt, 1);

    node->release();
    for (const VrmlScene::NodeList* list : kinds) { EXPECT_TRUE(list->empty()); }
}

// typeName also serves as the test name and as part of the expected error text, so it must match
// the node's type name exactly and be valid in a test name.
const BindableKind kBindables[] = {
    {"Background", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeBackground(s); },
     &VrmlScene::backgroundStack},
    {"Fog", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeFog(s); }, &VrmlScene::fogStack},
    {"NavigationInfo", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeNavigationInfo(s); },
     &VrmlScene::navigationInfoStack},
    {"Viewpoint", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeViewpoint(s); },
     &VrmlScene::viewpointStack},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BindTest, ::testing::ValuesIn(kBindables),
                         [](const auto& info) { return std::string(info.param.typeName); });

// An event other than set_bind goes to the exposed field: 25 is stored and sent on as
// visibilityRange_changed, and the bind stack stays empty.
TEST(BindableEventTest, OtherEventsReachTheExposedFields)
{
    VrmlScene scene;
    EventProbe probe(&scene);
    NodeRef<VrmlNodeFog> fog(new VrmlNodeFog(&scene));
    probe.listenTo(*fog, "visibilityRange_changed");

    const VrmlSFFloat range(25.0f);
    fog->eventIn(1.0, "set_visibilityRange", &range);
    scene.update(1.0);

    EXPECT_FLOAT_EQ(fog->getVisibilityRange(), 25.0f);
    EXPECT_EQ(probe.events, Strings{"visibilityRange_changed 25"});
    EXPECT_TRUE(scene.fogStack().empty());
}

// Nodes that the scene keeps per kind join the list of the scene they are made
// for, move with addToScene, and leave when destroyed.
struct RegisteredKind {
    const char* typeName;
    std::function<VrmlNode*(VrmlScene*)> make;
    // Kinds may share a list, as PointLight and SpotLight do with scopedLights.
    const VrmlScene::NodeList& (VrmlScene::*list)() const;
};

void PrintTo(const RegisteredKind& kind, std::ostream* out) { *out << kind.typeName; }

class SceneRegistrationTest : public ::testing::TestWithParam<RegisteredKind> {};

TEST_P(SceneRegistrationTest, FollowsTheNodesScene)
{
    const RegisteredKind& kind = GetParam();
    VrmlScene first;
    VrmlScene second;
    VrmlNode* node = kind.make(&first);
    node->retain();
    // The match is exact, so a new scene must put no node of its own in these lists.
    EXPECT_EQ((first.*kind.list)(), VrmlScene::NodeList{node});

    node->addToScene(&first, nullptr);
    EXPECT_EQ((first.*kind.list)().size(), 1u);   // same scene: not registered twice

    // One call takes the node off the first list and puts it on the second.
    node->addToScene(&second, nullptr);
    EXPECT_TRUE((first.*kind.list)().empty());
    EXPECT_EQ((second.*kind.list)(), VrmlScene::NodeList{node});

    // Drops the one reference, so the node is destroyed and must leave the list; the scene has to
    // be alive at that point.
    node->release();
    EXPECT_TRUE((second.*kind.list)().empty());
}

TEST_P(SceneRegistrationTest, CopyBelongsToNoScene)
{
    const RegisteredKind& kind = GetParam();
    VrmlScene scene;
    NodeRef<VrmlNode> node(kind.make(&scene));
    NodeRef<VrmlNode> copy(node->cloneSelf());
    // The clone does not take over the scene of its original, so the list still holds the original
    // alone.
    EXPECT_EQ(copy->scene(), nullptr);
    EXPECT_EQ((scene.*kind.list)(), VrmlScene::NodeList{node.get()});
}

const RegisteredKind kRegisteredKinds[] = {
    {"Background", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeBackground(s); },
     &VrmlScene::backgrounds},
    {"Fog", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeFog(s); }, &VrmlScene::fogs},
    {"NavigationInfo", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeNavigationInfo(s); },
     &VrmlScene::navigationInfos},
    {"Viewpoint", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeViewpoint(s); },
     &VrmlScene::viewpoints},
    {"PointLight", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodePointLight(s); },
     &VrmlScene::scopedLights},
    {"SpotLight", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeSpotLight(s); },
     &VrmlScene::scopedLights},
    {"AudioClip", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeAudioClip(s); },
     &VrmlScene::audioClips},
    {"Script", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeScript(s); }, &VrmlScene::scripts},
    {"TimeSensor", [](VrmlScene* s) -> VrmlNode* { return new VrmlNodeTimeSensor(s); },
     &VrmlScene::timeSensors},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SceneRegistrationTest, ::testing::ValuesIn(kRegisteredKinds),
                         [](const auto& info) { return std::string(info.param.typeName); });

}  // namespace
