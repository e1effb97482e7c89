/*
 * Keeps the process-wide limits and counts what one load uses against them. reset() starts a load
 * with fresh counts; admit() and admitInstance() then add one and return true, or refuse at the
 * limit. The first refusal prints the load's single error and sets a flag shared by both kinds of
 * count, which exhausted() reports.
 */
#include "vrml/node/Limits.h"

#include <algorithm>
#include <array>

#include "vrml/node/System.h"

namespace {

struct LoadCount {
    std::array<std::uint64_t, 8> entered{};
    std::uint64_t instances = 0;
    bool exhausted = false;
};

LoadCount& loadCount()
{
    static LoadCount count;
    return count;
}

}  // namespace

Budgets& budgets()
{
    static Budgets values;
    return values;
}

void LoadBudget::reset() { loadCount() = LoadCount{}; }

bool LoadBudget::admit(unsigned walk)
{
    LoadCount& count = loadCount();
    // The walk number wraps round the eight counters, so walks 1 and 9 share one.
    std::uint64_t& entered = count.entered[walk % count.entered.size()];
    if (entered >= budgets().nodesPerLoad) {
        if (!count.exhausted)
            systemServices->error("Error: the world needs more than %llu nodes (the nodes-per-load budget); "
                                  "the rest is not loaded.\n",
                                  static_cast<unsigned long long>(budgets().nodesPerLoad));
        count.exhausted = true;
        return false;
    }
    ++entered;
    return true;
}

bool LoadBudget::admitInstance()
{
    LoadCount& count = loadCount();
    if (count.instances >= budgets().protoInstancesPerLoad) {
        if (!count.exhausted)
            systemServices->error("Error: the world needs more than %llu PROTO instances (the PROTO-instances-per-load "
                                  "budget); the rest is not loaded.\n",
                                  static_cast<unsigned long long>(budgets().protoInstancesPerLoad));
        count.exhausted = true;
        return false;
    }
    ++count.instances;
    return true;
}

bool LoadBudget::exhausted() { return loadCount().exhausted; }

std::uint64_t LoadBudget::mostEntered()
{
    std::uint64_t most = 0;
    // Takes the largest single counter, not the sum: 3, 7 and 5 give 7.
    for (std::uint64_t entered : loadCount().entered) most = entered > most ? entered : most;
    return most;
}
