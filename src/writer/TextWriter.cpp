// Text to mesh: the library lays the strings out and cuts the letters into triangles; the
// mesh goes through the face-set writer like any other polygons, its outline edges hard.
#include <string>

#include "orrery/geometry/FontCatalog.h"
#include "orrery/geometry/TextLayout.h"
#include "orrery/node/Limits.h"
#include "orrery/nodes/VrmlNodeText.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

bool SceneWriter::textIsWritable(VrmlNodeText& text, TextPolygons& polygons)
{
    if (!fonts_) fonts_ = std::make_unique<FontCatalog>();
    const std::uint64_t budget = budgets().textLetters;
    const std::uint64_t left = lettersSet_ < budget ? budget - lettersSet_ : 0;
    polygons = textPolygons(text, *fonts_, static_cast<std::size_t>(left));
    if (!polygons.fontFound) {
        warnOnce(warnedNoFont_, "Sorry, no font was found for Text nodes; they are left out");
        return false;
    }
    lettersSet_ += polygons.letters + text.getString().size();
    const bool writable = polygons.mesh.faceCount() > 0;
    if (polygons.letterBudgetReached && !budgetReached_) {
        diag("Error: the scene's Text nodes hold more than " + std::to_string(budget) +
             " letters (the letters budget); the rest is not converted.\n");
        // The letters that fitted are written first (writeText ends the run after them):
        // a budget reached now would leave their mesh node empty.
        if (!writable) budgetReached_ = true;
    }
    return writable;
}

void SceneWriter::writeText(VrmlNodeText& text, const TextPolygons& polygons, bool textured)
{
    logNode(&text, "Text");
    if (verbose()) diag(" (" + std::to_string(polygons.letters) + " letters)\n");
    const PolygonMesh& mesh = polygons.mesh;
    FaceSetData data;
    data.hasCoord = true;
    data.points = mesh.points;
    data.coordIndex = mesh.coordIndex;
    data.unsharedEdgesHard = true;
    if (textured) {
        data.hasTexCoord = true;
        data.texCoords = mesh.texCoords;
        data.texCoordIndex = mesh.texCoordIndex;
    }
    writeFaceSet(data);
    if (polygons.letterBudgetReached) budgetReached_ = true;
}

}  // namespace vr2tarn
