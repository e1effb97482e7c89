// The AudioClip node: a sound file with its timing. It registers with its scene,
// whose time update would load the sound (the media reader's MediaSound) and
// follow the clip's start and stop times; nothing in this program runs that
// update or plays sound.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/field/VrmlSFTime.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

#include <memory>

namespace orrery {

class MediaSound;

class VrmlNodeAudioClip : public VrmlNodeOf<VrmlNodeAudioClip, VrmlNode> {
public:
    static constexpr const char* kTypeName = "AudioClip";

    explicit VrmlNodeAudioClip(VrmlScene* scene = nullptr);
    ~VrmlNodeAudioClip() override;

    VrmlNodeAudioClip* asAudioClip() override { return this; }
    // Registers with the new scene and records the base url for the sound's url.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void setField(const char* fieldName, const VrmlField& value) override;

    const VrmlSFString& getDescription() const { return description_; }
    bool getLoop() const { return loop_.get(); }
    float getPitch() const { return pitch_.get(); }
    double getStartTime() const { return startTime_.get(); }
    double getStopTime() const { return stopTime_.get(); }
    const VrmlMFString& getUrl() const { return url_; }
    const VrmlSFString& getBaseUrl() const { return baseUrl_; }

    bool isActive() const { return isActive_.get(); }
    double duration() const { return duration_.get(); }
    // The loaded sound, null until the time update has loaded it.
    const MediaSound* sound() const { return sound_.get(); }

    // The scene's time update: loads the sound on first need (sending
    // duration_changed), then becomes active between startTime and the end of
    // play (stopTime, or the sound's length unless it loops) and sends isActive
    // when that changes.
    void update(double now);

private:
    friend VrmlNodeOf;
    VrmlNodeAudioClip(const VrmlNodeAudioClip& other);
    static const VrmlFieldTable& fieldTable();
    void loadSound(double timeStamp);

    VrmlSFString description_;
    VrmlSFBool loop_{false};
    VrmlSFFloat pitch_{1.0f};
    VrmlSFTime startTime_{0.0};
    VrmlSFTime stopTime_{0.0};
    VrmlMFString url_;
    VrmlSFTime duration_{0.0};  // last duration_changed
    VrmlSFBool isActive_{false};  // last isActive
    VrmlSFString baseUrl_;
    std::unique_ptr<MediaSound> sound_;  // owned; a copy starts without it
    bool loadTried_ = false;  // the current url list was tried
};

}  // namespace orrery
