#include "orrery/node/Limits.h"

#include "orrery/node/System.h"

namespace orrery {

namespace {

// Only ever points at a count while an InForce that set it lives, so nothing of one load
// is left here for the next; one per thread, so loads on different threads never meet.
thread_local LoadBudget* budgetInForce = nullptr;

}  // namespace

Budgets& budgets()
{
    static Budgets values;
    return values;
}

LoadBudget::LoadBudget() : limits_(budgets()) {}

void LoadBudget::reset()
{
    entered_ = {};
    instances_ = 0;
    exhausted_ = false;
}

bool LoadBudget::admit(unsigned walk)
{
    std::uint64_t& entered = entered_[walk % entered_.size()];
    if (entered >= limits_.nodesPerLoad) {
        if (!exhausted_)
            systemServices->error("Error: the world needs more than %llu nodes (the nodes-per-load budget); "
                                  "the rest is not loaded.\n",
                                  static_cast<unsigned long long>(limits_.nodesPerLoad));
        exhausted_ = true;
        return false;
    }
    ++entered;
    return true;
}

bool LoadBudget::admitInstance()
{
    if (instances_ >= limits_.protoInstancesPerLoad) {
        if (!exhausted_)
            systemServices->error("Error: the world needs more than %llu PROTO instances (the PROTO-instances-per-load "
                                  "budget); the rest is not loaded.\n",
                                  static_cast<unsigned long long>(limits_.protoInstancesPerLoad));
        exhausted_ = true;
        return false;
    }
    ++instances_;
    return true;
}

std::uint64_t LoadBudget::mostEntered() const
{
    std::uint64_t most = 0;
    for (std::uint64_t entered : entered_) most = entered > most ? entered : most;
    return most;
}

LoadBudget* LoadBudget::inForce() { return budgetInForce; }

LoadBudget::InForce::InForce(LoadBudget* budget) : previous_(budgetInForce)
{
    if (budget) budgetInForce = budget;
}

LoadBudget::InForce::~InForce() { budgetInForce = previous_; }

}  // namespace orrery
