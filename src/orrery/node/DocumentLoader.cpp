#include "orrery/node/DocumentLoader.h"

namespace orrery {

namespace {

// Only ever points at a loader while an InForce that set it lives; one per thread, so loads
// on different threads never meet.
thread_local DocumentLoader* loaderInForce = nullptr;

}  // namespace

DocumentLoader* DocumentLoader::inForce() { return loaderInForce; }

DocumentLoader::InForce::InForce(DocumentLoader* loader) : previous_(loaderInForce)
{
    if (loader) loaderInForce = loader;
}

DocumentLoader::InForce::~InForce() { loaderInForce = previous_; }

}  // namespace orrery
