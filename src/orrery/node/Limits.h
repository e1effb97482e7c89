/// @file
/// Every bound the program sets on what one input may cost, in one place.
///
/// Fixed limits guard single structures (nesting, one image, one sound). Budgets bound
/// the total work of a run: a few kilobytes of world can ask for exponential work
/// (Groups that each USE the one before twice, PROTOs that instantiate the previous one
/// twice), so the nodes a load sets up, the nodes the converter writes and the bytes of
/// each output file are counted. Reaching a budget stops that work with one message
/// naming the budget; what was done is kept and the run ends with status 1.
///
/// The budget defaults lie far above the real worlds we know and low enough that the worst
/// ladders end within seconds. The largest figures measured: 11,015 transforms converted for
/// the largest real world we hold, 211,112 for the 100,000-object reference world (511,000
/// nodes loaded), 20,000 PROTO instances in the PROTO reference world, 148 MB of scene file and
/// 69 MB of dump for the million-triangle mesh. The fuzz targets
/// lower the budgets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orrery {

namespace limits {

/// Deepest nesting of nodes and PROTO declarations the parser accepts.
inline constexpr int kMaxNestingDepth = 30000;
/// Most bytes of one SFImage value's pixels.
inline constexpr std::int64_t kMaxImageBytes = std::int64_t{256} << 20;
/// Most bytes one decoded image (all frames together) or one sound's samples may use.
inline constexpr std::size_t kMaxMediaBytes = std::size_t{256} << 20;
/// Most frames decoded from one GIF file.
inline constexpr std::size_t kMaxGifFrames = 256;
/// The Inline limits (documents per load, depth of a chain) are WorldLoader's.

}  // namespace limits

/// The budgets of a run. Each scene keeps its own copy (VrmlScene::setBudgets); a scene
/// starts from the process-wide defaults (`budgets()`).
struct Budgets {
    /// Nodes one load sets up: every node of the world once for each place it appears in
    /// the scene graph (a node used twice counts twice), PROTO instances' bodies included.
    /// Each walk the load makes over the graph is bounded by the same number.
    std::uint64_t nodesPerLoad = 2'000'000;
    /// PROTO instances one load makes. Each copies its PROTO's body, so an instance costs
    /// far more than a node; PROTOs whose bodies instantiate the previous one twice reach
    /// this long before the node budget.
    std::uint64_t protoInstancesPerLoad = 100'000;
    /// Nodes the converter writes in one run, counted the same way.
    std::uint64_t nodesConverted = 500'000;
    /// Letters (and lines) of Text nodes the converter sets in one run: a letter costs 3 to
    /// 5 kilobytes of scene file, so this keeps a run's text near half the scene-file budget
    /// (which is looked at only between nodes, and one Text node may hold all the letters).
    std::uint64_t textLetters = 100'000;
    /// Bytes of one scene file and of one VRML dump.
    std::uint64_t sceneFileBytes = std::uint64_t{1} << 30;
    std::uint64_t dumpBytes = std::uint64_t{256} << 20;
};

/// The process-wide defaults a new scene copies, and the budgets of the converter's run.
/// A program sets them once, before it loads anything; loads on several threads only read
/// them (each scene's own copy is what its loads count against).
Budgets& budgets();

/// The count of one load against the budgets: the nodes each walk of the load entered and
/// the PROTO instances it made. Each scene keeps the count of its current load and starts it
/// again with every world it loads, so one load's count never reaches another.
//
/// The walks of the node model charge the count of the load being worked on: a scene puts
/// its count in force (InForce) on the thread doing the work while it loads, installs or
/// extends its world, and a PROTO instance while it copies its body. Work done with no
/// count in force is not counted. What is in force is the thread's own: loads on other
/// threads never see it.
class LoadBudget {
public:
    /// A count against the process-wide defaults.
    LoadBudget();
    explicit LoadBudget(const Budgets& limits) : limits_(limits) {}

    /// Starts the count of a new load (the limits stay).
    void reset();
    /// The limits counted against.
    const Budgets& limits() const { return limits_; }
    void setLimits(const Budgets& limits) { limits_ = limits; }
    /// Counts one node entered by a walk of kind `walk` (0..7); false once that walk has
    /// used up the budget (the first refusal reports it through the error channel).
    bool admit(unsigned walk);
    /// Counts one PROTO instance; false once the load has used up
    /// `limits().protoInstancesPerLoad` (the first refusal reports it).
    bool admitInstance();
    /// Whether any walk of the load ran out of budget.
    bool exhausted() const { return exhausted_; }
    /// The most nodes any one walk of the load has entered.
    std::uint64_t mostEntered() const;

    /// The count in force on this thread, or null.
    static LoadBudget* inForce();

    /// Puts a count in force for its own lifetime (a null count leaves the one in force),
    /// then restores the one before.
    class InForce {
    public:
        explicit InForce(LoadBudget* budget);
        ~InForce();
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        LoadBudget* previous_;
    };

private:
    Budgets limits_;
    std::array<std::uint64_t, 8> entered_{};
    std::uint64_t instances_ = 0;
    bool exhausted_ = false;
};

}  // namespace orrery
