/*
 * Works out from the clock whether a sound clip is active, loading its sound when first needed.
 * Each update may call loadSound, which sets the duration that the same update then uses for the
 * end of play. Setting url through setField drops the sound and allows another try. The
 * constructor, addToScene and the destructor keep the scene's list of clips in step.
 */
#include "orrery/nodes/VrmlNodeAudioClip.h"

#include "orrery/media/MediaSound.h"
#include "orrery/nodes/SceneKindList.h"
#include "orrery/node/Doc.h"

#include <cstring>
#include <ostream>

namespace orrery {

namespace {

// The pair of scene methods that addToScene gives to moveToScene for this kind of node.
constexpr SceneKindList kAudioClips{&VrmlScene::registerAudioClip, &VrmlScene::unregisterAudioClip};

}  // namespace

const VrmlFieldTable& VrmlNodeAudioClip::fieldTable()
{
    using Self = VrmlNodeAudioClip;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::description_>("description", R::notNull()),
        vrmlExposedField<&Self::loop_>("loop", R::exact(0)),
        vrmlExposedField<&Self::pitch_>("pitch", R::near(1)),
        vrmlExposedField<&Self::startTime_>("startTime", R::near(0)),
        vrmlExposedField<&Self::stopTime_>("stopTime", R::near(0)),
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
        vrmlEventOutMember<&Self::duration_>("duration_changed"),
        vrmlEventOutMember<&Self::isActive_>("isActive"),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeAudioClip::VrmlNodeAudioClip(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerAudioClip(this);
}

// Field values and the base url are copied; the loaded sound belongs to the original.
VrmlNodeAudioClip::VrmlNodeAudioClip(const VrmlNodeAudioClip& other)
    : VrmlNodeOf(other),
      description_(other.description_),
      loop_(other.loop_),
      pitch_(other.pitch_),
      startTime_(other.startTime_),
      stopTime_(other.stopTime_),
      url_(other.url_),
      duration_(other.duration_),
      isActive_(other.isActive_),
      baseUrl_(other.baseUrl_)
{
}

VrmlNodeAudioClip::~VrmlNodeAudioClip()
{
    if (scene_) scene_->unregisterAudioClip(this);
}

void VrmlNodeAudioClip::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    moveToScene(this, scene_, scene, kAudioClips);
    baseUrl_.set(relativeUrl);
}

void VrmlNodeAudioClip::setField(const char* fieldName, const VrmlField& value)
{
    // Names that are not in this table go to the base class.
    if (!fieldTable().setField(*this, fieldName, value)) {
        VrmlNode::setField(fieldName, value);
        return;
    }
    // A new url list names a new sound: the next update loads it.
    if (std::strcmp(fieldName, "url") == 0) {
        sound_.reset();
        loadTried_ = false;
    }
}

void VrmlNodeAudioClip::loadSound(double timeStamp)
{
    // Set before anything can fail, so that a url list that does not load is not tried again on
    // each update.
    loadTried_ = true;
    // The clip's own base url wins; the scene's url is used only when that is empty.
    const char* base = baseUrl_.str().empty() && scene_ ? scene_->urlText() : baseUrl_.get();
    const Doc baseDoc(base, nullptr);
    auto sound = std::make_unique<MediaSound>();
    if (!sound->loadFirstSound(url_, &baseDoc)) return;
    sound_ = std::move(sound);
    const int rate = sound_->samplesPerSecond();
    // 88200 frames at 44100 per second give 2 seconds; a rate of 0 gives 0 instead of a division
    // by zero.
    duration_.set(rate > 0 ? double(sound_->frameCount()) / rate : 0.0);
    emitEvent(timeStamp, "duration_changed", duration_);
}

void VrmlNodeAudioClip::update(double now)
{
    if (!sound_ && !loadTried_ && url_.size() > 0) loadSound(now);

    const double start = startTime_.get();
    const double stop = stopTime_.get();
    const float pitch = pitch_.get();
    // Pitch scales the speed: 10 seconds at pitch 2 last 5. A pitch of 0 or less gives length 0,
    // so a clip that does not loop never becomes active.
    const double length = pitch > 0.0f ? duration_.get() / pitch : 0.0;
    // A stop time at or before the start time does not count.
    const bool stopped = stop > start && now >= stop;
    const bool played = !loop_.get() && now >= start + length;
    // The start counts and the end does not: with start 100 and length 5, the clip is active at
    // 100 and no longer at 105.
    const bool active = sound_ && now >= start && !stopped && !played;
    if (active != isActive_.get()) {
        isActive_.set(active);
        emitEvent(now, "isActive", isActive_);
    }
}

}  // namespace orrery
