// Membership of a node in one of its scene's per-kind node lists.
#pragma once

#include "orrery/node/VrmlScene.h"

namespace orrery {

// One of the scene's per-kind node lists, named by its two operations.
struct SceneKindList {
    void (VrmlScene::*add)(VrmlNode*);
    void (VrmlScene::*remove)(VrmlNode*);
};

// Keeps a node's entry in a kind list in step with the scene it belongs to: when
// the scene changes, the node leaves the old scene's list (which would otherwise
// keep a pointer to it) and joins the new one's. `scene` is the node's own member.
inline void moveToScene(VrmlNode* node, VrmlScene*& scene, VrmlScene* newScene, SceneKindList list)
{
    if (scene == newScene) return;
    if (scene) (scene->*list.remove)(node);
    scene = newScene;
    if (newScene) (newScene->*list.add)(node);
}

}  // namespace orrery
