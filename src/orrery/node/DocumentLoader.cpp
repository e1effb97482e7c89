#include "orrery/node/DocumentLoader.h"

#include "orrery/field/VrmlMFNode.h"

namespace orrery {

namespace {

// Only ever points at a loader while an InForce that set it lives; one per thread, so loads
// on different threads never meet.
thread_local DocumentLoader* loaderInForce = nullptr;

}  // namespace

std::unique_ptr<VrmlMFNode> DocumentLoader::readWorldFromMemory(std::string_view, Doc*, VrmlScope*,
                                                                std::string* failure)
{
    if (failure) *failure = "this loader reads no documents from memory";
    return nullptr;
}

DocumentLoader* DocumentLoader::inForce() { return loaderInForce; }

DocumentLoader::InForce::InForce(DocumentLoader* loader) : previous_(loaderInForce)
{
    if (loader) loaderInForce = loader;
}

DocumentLoader::InForce::~InForce() { loaderInForce = previous_; }

}  // namespace orrery
